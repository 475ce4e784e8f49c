#pragma once
// The figures the national readers show in their progress captions: counts with thousands
// separators, the load rate and the minutes left.

#include <cstdint>
#include <string>

namespace norvane::imports {

// Records per second over the whole seconds since the start, rounded; during the first second
// the records so far (a rate over one second), so that the figure is never blank nor absurd.
std::int64_t recordsPerSecond(std::int64_t records, double elapsedSeconds);

// The minutes the rest will take at `rate`: the records left divided by the rate, rounded to whole
// seconds, divided by 60, with thousands separators and two decimals ("1,234.50"); "--" while the
// rate is 0.
std::string minutesLeft(std::int64_t recordsLeft, std::int64_t rate);

// "Loading DNC Data - Avg/Sec: 1,234 Minutes Left: 0.50"
std::string loadingCaption(std::int64_t loaded, std::int64_t estimated, double elapsedSeconds);
// "Posting DNC Data - Avg/Sec: 1,234"
std::string postingCaption(std::int64_t posted, double elapsedSeconds);

// A progress refresh at most this many times per pass, so that a window over hundreds of millions
// of records costs nothing measurable.
inline constexpr std::int64_t kRefreshesPerPass = 1000;

// Tells when a pass over `total` items (total 0: unknown) should refresh its window: at the first
// item and then each time another thousandth of the total is done.
class RefreshStep {
  public:
    explicit RefreshStep(std::int64_t total)
        : step_(total / kRefreshesPerPass > 1 ? total / kRefreshesPerPass : 1) {}
    bool due(std::int64_t done) const { return done % step_ == 0; }

  private:
    std::int64_t step_;
};

// 0-100 for a part of a whole; 0 for an empty whole.
inline double percentOf(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<double>(part) * 100.0 / static_cast<double>(whole) : 0.0;
}

}  // namespace norvane::imports
