#include "framework/console_ports.h"

#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "framework/error_boxes.h"
#include "framework/recording_ports.h"
#include "framework/utilities.h"

namespace norvane::framework {
namespace {

TEST(ConsolePrompter, PrintsTitleAndTextAndAnswersWithoutAsking) {
    struct Case {
        const char* type;
        bool assumeYes;
        int answer;
        bool error;
    } cases[] = {
        {"SYSINFO", false, box::kAnswerOk, false},
        {"DATAINFO", true, box::kAnswerOk, false},
        {"DATAERROR", false, box::kAnswerOk, true},
        {"FATALERROR", false, box::kAnswerOk, true},
        {"SYSERROR", true, box::kAnswerOk, true},
        {"QUESTION", false, box::kAnswerNo, false},
        {"QUESTION", true, box::kAnswerYes, false},
        {"BIGGERQUESTION", false, box::kAnswerNo, false},
        {"BIGQUESTIONCANCEL", false, box::kAnswerNo, false},
        {"BIGQUESTIONCANCEL", true, box::kAnswerYes, false},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        ConsolePrompter prompter(out, c.assumeYes);
        ScopedPorts ports{Ports{&prompter}};
        EXPECT_EQ(utilities().msgbox("Line one\rLine two\r\rLast", msgtype::fromWord(c.type)),
                  c.answer)
            << c.type;
        EXPECT_EQ(prompter.errorShown(), c.error) << c.type;
        EXPECT_NE(out.str().find(": Line one\nLine two\n\nLast\n"), std::string::npos) << out.str();
    }
}

TEST(ConsolePrompter, FormatsOneLinePerBoxAndKeepsTheErrorFlag) {
    std::ostringstream out;
    ConsolePrompter prompter(out, false);
    ScopedPorts ports{Ports{&prompter}};
    utilities u;
    u.msgbox("Bad date.", framework::msgtype::kDataError);
    u.msgbox("Done.", framework::msgtype::kSysInfo);
    errhandler(3);
    EXPECT_EQ(out.str(),
              "Data Entry Error!: Bad date.\nSystem Message...: Done.\n"
              "Application Error!: Error #:     3\n");
    EXPECT_TRUE(prompter.errorShown());
    prompter.resetErrorShown();
    EXPECT_FALSE(prompter.errorShown());
}

// What a terminal shows after `bytes`: a carriage return goes back to the line's start, where the
// characters that follow overwrite what stands there.
std::vector<std::string> screen(const std::string& bytes) {
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (char c : bytes) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column < line.size())
                line[column] = c;
            else
                line.push_back(c);
            ++column;
        }
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

// A clock the test moves.
struct FakeClock {
    ConsoleProgress::Clock::time_point now = ConsoleProgress::Clock::now();
    void advance(double seconds) {
        now += std::chrono::duration_cast<ConsoleProgress::Clock::duration>(
            std::chrono::duration<double>(seconds));
    }
};

// Two windows and the status messages around them, as an import runs them.
void runTwoWindows(ConsoleLine& line, FakeClock& clock) {
    ConsoleProgress progress(line, std::chrono::milliseconds(100));
    ConsoleStatus status(line);
    progress.setClock([&] { return clock.now; });
    status.show("Checking for valid filename...");
    status.clear();
    progress.open("Importing DNC Change File...");
    progress.update(33.33, "Creating Temporary Import File...");
    for (int k = 1; k <= 50; ++k) status.show("Adding Record " + std::to_string(k) + "K");
    status.clear();
    progress.update(100, "Updating Area Code Dates...");
    progress.complete();
    progress.close();
    progress.open("Scrubbing Call List...");
    progress.update(40, "Processing...");
    progress.close();  // cut short
}

TEST(ConsoleProgress, OffATerminalOnlyEachWindowsFinalLineIsPrinted) {
    std::ostringstream out;
    ConsoleLine line(out, false);
    FakeClock clock;
    runTwoWindows(line, clock);
    EXPECT_EQ(out.str(),
              "Importing DNC Change File... 100%: Updating Area Code Dates...\n"
              "Scrubbing Call List... 40%: Processing...\n");
}

TEST(ConsoleProgress, OnATerminalOneLineUpdatesInPlaceAndEachWindowLeavesItsFinalLine) {
    std::ostringstream out;
    ConsoleLine line(out, true);
    FakeClock clock;
    runTwoWindows(line, clock);
    EXPECT_EQ(screen(out.str()),
              (std::vector<std::string>{"Importing DNC Change File... 100%: Updating Area Code "
                                        "Dates...",
                                        "Scrubbing Call List... 40%: Processing...", ""}));
    // The command line waits for no status message to stand.
    const auto before = std::chrono::steady_clock::now();
    ConsoleStatus(line).pause(std::chrono::seconds(10));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    // Fifty status texts that differ only in their count, within the interval: drawn once.
    const std::string bytes = out.str();
    EXPECT_NE(bytes.find("Adding Record 1K"), std::string::npos);
    EXPECT_EQ(bytes.find("Adding Record 2K"), std::string::npos);
}

TEST(ConsoleProgress, TheLineShowsThePercentageTheStepsRateAndTheTimeLeft) {
    std::ostringstream out;
    ConsoleLine line(out, true, 200);
    FakeClock clock;
    ConsoleProgress progress(line, std::chrono::milliseconds(100));
    progress.setClock([&] { return clock.now; });
    auto shown = [&] { return screen(out.str()).back(); };
    progress.open("Importing DNC List File...");
    EXPECT_EQ(shown(), "  0% [....................]  Importing DNC List File...");
    progress.update(10, "Loading DNC Data - Avg/Sec: 0");
    clock.advance(5);
    progress.update(60, "Loading DNC Data - Avg/Sec: 12,000");
    // Ten points a second since the step began at 10 %: 40 points left, 4 seconds.
    EXPECT_EQ(shown(),
              " 60% [############........] 10%/s, 0:04 left  Loading DNC Data - Avg/Sec: 12,000");
    // A new step starts its own rate: none yet.
    progress.update(0, "Posting DNC Data");
    EXPECT_EQ(shown(), "  0% [....................]  Posting DNC Data");
    clock.advance(3600);
    progress.update(1, "Posting DNC Data");
    EXPECT_EQ(shown(), "  1% [....................] 0.00028%/s, 99:00:00 left  Posting DNC Data");
    progress.complete();
    EXPECT_EQ(shown(), "100% [####################] done  Posting DNC Data");
    progress.close();
    EXPECT_EQ(screen(out.str()),
              (std::vector<std::string>{"Importing DNC List File... 100%: Posting DNC Data", ""}));
}

TEST(ConsoleProgress, ClampsPercentagesAndKeepsTheLineWithinTheWidth) {
    std::ostringstream out;
    ConsoleLine line(out, true, 40);
    ConsoleProgress progress(line, std::chrono::milliseconds(0));
    progress.open("T");
    progress.update(250, std::string(200, 'c') + "\n\x1b[2J");
    EXPECT_EQ(screen(out.str()).back(), "100% [####################] done  cccccc");
    progress.update(-3, "short");
    EXPECT_EQ(screen(out.str()).back(), "  0% [....................]  short");
    EXPECT_EQ(out.str().find('\n'), std::string::npos);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
}

TEST(ConsolePrompter, PrintsAboveTheLineAndDrawsItAgain) {
    std::ostringstream out;
    ConsoleLine line(out, true);
    ConsolePrompter prompter(out, false, &line);
    ConsoleProgress progress(line);
    ScopedPorts ports{Ports{&prompter, &progress}};
    progress.open("Importing");
    progress.update(50, "half");
    utilities().msgbox("Line 12 is bad.", framework::msgtype::kSysInfo);
    EXPECT_EQ(screen(out.str()), (std::vector<std::string>{"System Message...: Line 12 is bad.",
                                                           " 50% [##########..........]  half"}));
}

TEST(Ports, SilentDefaultsAnswerNoAndShowNothing) {
    ScopedPorts ports{Ports{}};
    utilities u;
    EXPECT_EQ(u.msgbox("Overwrite?", framework::msgtype::kQuestion), box::kAnswerNo);
    EXPECT_EQ(u.msgbox("Done.", framework::msgtype::kSysInfo), box::kAnswerOk);
    EXPECT_NE(framework::ports().progress, nullptr);
    EXPECT_NE(framework::ports().status, nullptr);
    EXPECT_NE(framework::ports().shell, nullptr);
}

TEST(Ports, ScopedPortsPutThePreviousOnesBack) {
    ScriptedPrompter outer, inner;
    ScopedPorts a{Ports{&outer}};
    {
        ScopedPorts b{Ports{&inner}};
        utilities().msgbox();
    }
    utilities().msgbox();
    EXPECT_EQ(inner.requests().size(), 1u);
    EXPECT_EQ(outer.requests().size(), 1u);
}

TEST(RecordingPorts, RecordInOrder) {
    RecordingProgress progress;
    progress.open("Scrub");
    progress.update(12.5, "Pass 1");
    progress.complete();
    progress.close();
    ASSERT_EQ(progress.events().size(), 4u);
    EXPECT_EQ(progress.events()[0].kind, ProgressEvent::Kind::Open);
    EXPECT_EQ(progress.events()[0].text, "Scrub");
    EXPECT_EQ(progress.events()[1].percent, 12.5);
    EXPECT_EQ(progress.events()[1].text, "Pass 1");
    EXPECT_EQ(progress.events()[2].kind, ProgressEvent::Kind::Complete);
    EXPECT_EQ(progress.events()[3].kind, ProgressEvent::Kind::Close);

    RecordingStatus status;
    status.show("a");
    status.clear();
    ASSERT_EQ(status.events().size(), 2u);
    EXPECT_EQ(status.events()[0].text, "a");
    EXPECT_EQ(status.events()[1].kind, StatusEvent::Kind::Clear);
}

}  // namespace
}  // namespace norvane::framework
