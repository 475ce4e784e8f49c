#pragma once
// Work shared out over a bounded number of threads.
//
// A few threads help a long load; one thread per item (say, per column of a list of 35,000
// columns) exhausts the system. Here the number of threads is bounded, the calling thread is one of
// them, and a thread the system will not start leaves its share to the others, so the work is done
// in any case.

#include <cstddef>
#include <functional>

namespace norvane::platform {

// The threads worth starting for `items` items: at most `most`, at most the machine's hardware
// threads, at least 1.
unsigned workerCount(std::size_t items, unsigned most);

// Calls work(i) for every i below `count`, each exactly once, on up to workerCount(count, most)
// threads including the calling one; returns when every call has returned. When a call throws, no
// further items are taken and the first exception is rethrown here once all threads have stopped.
void forEachIndex(std::size_t count, unsigned most, const std::function<void(std::size_t)>& work);

}  // namespace norvane::platform
