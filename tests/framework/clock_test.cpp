// The program's clock: a fixed moment given as a local time or as an instant reads the same both
// ways, in a zone with daylight saving.
#include "framework/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace norvane::framework {
namespace {

class NewYorkTime : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
    void TearDown() override {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> old_;
};

TEST_F(NewYorkTime, AFixedMomentIsTheSameLocalTimeAndInstant) {
    struct Case {
        std::int64_t seconds;
        store::DateTime local;
    };
    for (const Case& c : {
             Case{1773622799, {{2026, 3, 15}, 20, 59, 59}},  // EDT
             Case{1798761600, {{2026, 12, 31}, 19, 0, 0}},   // EST
             Case{1772953200, {{2026, 3, 8}, 3, 0, 0}},      // the first hour of EDT
             Case{1772953199, {{2026, 3, 8}, 1, 59, 59}},    // the last second of EST
         }) {
        const std::chrono::sys_seconds instant{std::chrono::seconds{c.seconds}};
        EXPECT_EQ(FixedClock(instant).now(), c.local) << c.seconds;
        EXPECT_EQ(FixedClock(instant).instant(), instant) << c.seconds;
        EXPECT_EQ(FixedClock(c.local).instant(), instant) << c.seconds;
    }
    // The machine's clock gives its instant and its local time of one moment.
    const SystemClock system;
    const auto before = system.instant();
    const store::DateTime local = system.now();
    const auto after = system.instant();
    const auto read = FixedClock(local).instant();
    EXPECT_LE(before, read);
    EXPECT_LE(read, after);
}

TEST_F(NewYorkTime, TheInstalledClockAnswersForInstantsToo) {
    const std::chrono::sys_seconds instant{std::chrono::seconds{1773622800}};
    const FixedClock fixed{instant};
    {
        ScopedClock scoped{fixed};
        EXPECT_EQ(clock().instant(), instant);
        EXPECT_EQ(today(), (store::Date{2026, 3, 15}));
    }
    EXPECT_NE(clock().instant(), instant);
}

}  // namespace
}  // namespace norvane::framework
