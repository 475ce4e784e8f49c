#pragma once
// The program's clock: the present moment as local wall-clock time, to the second. Everything
// that asks "how old" or "how many days left" (the compliance alerts, the reports' printed date)
// reads it here, so that a test, or norvane-cli's --now, can set the moment.

#include "store/value.h"

namespace norvane::shell {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual store::DateTime now() const = 0;
};

// The machine's own clock.
class SystemClock final : public Clock {
  public:
    store::DateTime now() const override;
};

// A clock that stands still at a given moment.
class FixedClock final : public Clock {
  public:
    explicit FixedClock(const store::DateTime& moment) : moment_(moment) {}
    store::DateTime now() const override { return moment_; }

  private:
    store::DateTime moment_;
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

// Whole days from the date `from` to the date `to` (negative when `to` is earlier).
long long daysBetween(const store::Date& from, const store::Date& to);
// Days, with fractions, from `from` to `to`: the difference in seconds divided by 86400.
double daysBetween(const store::DateTime& from, const store::DateTime& to);

}  // namespace norvane::shell
