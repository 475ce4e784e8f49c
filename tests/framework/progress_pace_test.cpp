#include "framework/progress_pace.h"

#include <gtest/gtest.h>

namespace norvane::framework {
namespace {

using namespace std::chrono_literals;

TEST(ProgressPace, FiguresStayInTheirStepWordsDoNot) {
    struct Case {
        const char* a;
        const char* b;
        bool sameStep;
    } cases[] = {
        {"Loading DNC Data - Avg/Sec: 1,234 Minutes Left: 0.50",
         "Loading DNC Data - Avg/Sec: 98 Minutes Left: 10.00", true},
        {"Updating Area Code Stats... 201", "Updating Area Code Stats... 989", true},
        {"Loading DNC Import Data...1,000", "Loading DNC Import Data...2,000,000", true},
        {"Loading DNC Data - Avg/Sec: 1,234 Minutes Left: 0.00", "Posting DNC Data", false},
        {"Posting DNC Data", "Posting DNC Data - Avg/Sec: 5,000", false},
        {"Creating Temporary Import File...", "Loading DNC Change Data...", false},
        // Dots that end words are words.
        {"Processing...", "Processing.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressPace::words(c.a) == ProgressPace::words(c.b), c.sameStep)
            << c.a << " | " << c.b;
}

// Updates at given times (ms after opening); which of them are drawn.
TEST(ProgressPace, ANewStepIsDrawnAtOnceFiguresOncePerInterval) {
    struct Update {
        int at;
        double percent;
        const char* caption;
        bool drawn;
    };
    struct Case {
        const char* what;
        std::vector<Update> updates;
    } cases[] = {
        {"the whole list's load then its posting",
         {{1, 10, "Loading DNC Data - Avg/Sec: 10 Minutes Left: 9.00", true},
          {2, 50, "Loading DNC Data - Avg/Sec: 20 Minutes Left: 1.00", false},
          {60, 99, "Loading DNC Data - Avg/Sec: 30 Minutes Left: 0.00", true},
          {61, 0, "Posting DNC Data", true},
          {62, 100, "Posting DNC Data - Avg/Sec: 30", true}}},
        {"a change file's two steps in one moment",
         {{0, 33.33, "Creating Temporary Import File...", true},
          {0, 66.67, "Loading DNC Change Data...", true}}},
        {"a second pass under the same caption",
         {{0, 90, "Processing...", true},
          {1, 5, "Processing...", true},
          {2, 6, "Processing...", false},
          {52, 7, "Processing...", true}}},
    };
    for (const Case& c : cases) {
        ProgressPace pace(50ms);
        const auto opened = ProgressPace::Clock::now();
        pace.restart();
        pace.drawn(0, "", opened);
        for (const Update& u : c.updates)
            EXPECT_EQ(pace.due(u.percent, u.caption, opened + std::chrono::milliseconds(u.at)),
                      u.drawn)
                << c.what << ": " << u.caption << " at " << u.at;
    }
}

}  // namespace
}  // namespace norvane::framework
