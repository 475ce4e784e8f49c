#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace norvane::platform {

unsigned workerCount(std::size_t items, unsigned most) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>({items, most, hardware})));
}

void forEachIndex(std::size_t count, unsigned most, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    auto run = [&] {
        try {
            for (std::size_t i; !stop.load(std::memory_order_relaxed) && (i = next++) < count;)
                work(i);
        } catch (...) {
            std::lock_guard lock(errorMutex);
            if (!error) error = std::current_exception();
            stop = true;
        }
    };
    std::vector<std::thread> helpers;
    const unsigned threads = workerCount(count, most);
    try {
        helpers.reserve(threads - 1);
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those that run take the rest.
    } catch (const std::bad_alloc&) {
    }
    run();
    for (std::thread& helper : helpers) helper.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace norvane::platform
