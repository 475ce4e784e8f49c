#pragma once
// The program's clock, a port beside the others: the present moment as local wall-clock time, to
// the second. Everything that asks "how old", "how many days left" or "what is today" (the
// compliance alerts, the statistics, the scrub's report, the lists' update dates, the reports'
// printed date) reads it here, so that a test, or norvane-cli's --now, can set the moment
// everywhere. The date arithmetic on the store's dates lives here too, once.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>

#include "store/value.h"

namespace norvane::framework {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual store::DateTime now() const = 0;
    // The present as an instant, to the second (calling hours work in instants). By default
    // now() read as this machine's local time; of an hour a daylight-saving change repeats, the
    // C library's choice.
    virtual std::chrono::sys_seconds instant() const;
};

// The machine's own clock.
class SystemClock final : public Clock {
  public:
    store::DateTime now() const override;
    std::chrono::sys_seconds instant() const override;
};

// A clock that stands still at a given moment: a local date and time, or an instant (which then
// names its local date and time exactly).
class FixedClock final : public Clock {
  public:
    explicit FixedClock(const store::DateTime& moment) : moment_(moment) {}
    explicit FixedClock(std::chrono::sys_seconds instant);
    store::DateTime now() const override { return moment_; }
    std::chrono::sys_seconds instant() const override;

  private:
    store::DateTime moment_;
    std::optional<std::chrono::sys_seconds> instant_;
};

// The process-wide clock: the system clock until another is installed. The installer keeps the
// clock alive while it is installed; null puts the system clock back.
const Clock& clock();
void installClock(const Clock* clock);

// Installs a clock for the life of the object and puts the previous one back afterwards.
class ScopedClock {
  public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    const Clock* previous_;
};

// The clock's date.
store::Date today();

// A point in time (a file's stamp, say) as the local date and time.
store::DateTime localDateTime(std::time_t time);
// A local date and time as a point in time (this machine's zone).
std::time_t localTime(const store::DateTime& moment);

// Whole days from the date `from` to the date `to` (negative when `to` is earlier).
long long daysBetween(const store::Date& from, const store::Date& to);
// Days, with fractions, from `from` to `to`: the difference in seconds divided by 86400.
double daysBetween(const store::DateTime& from, const store::DateTime& to);
// `date` moved by `days` days on the calendar (back when negative).
store::Date addDays(const store::Date& date, std::int64_t days);

}  // namespace norvane::framework
