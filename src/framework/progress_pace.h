#pragma once
// Which updates of a progress display are drawn. Long work runs on the interface's only thread and
// may update its progress millions of times, so a display draws at most once per interval; but an
// update that starts a new step is drawn at once, since the step may run long with no update after
// it, and a dropped caption would stand wrong for all that time.
//
// A new step: the caption's words change (a caption whose figures alone change, such as a count,
// a rate or the minutes left, stays in its step), or the percentage goes back.

#include <chrono>
#include <string>
#include <string_view>

namespace norvane::framework {

class ProgressPace {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressPace(std::chrono::milliseconds interval) : interval_(interval) {}

    // A display opened: nothing drawn in it yet.
    void restart();
    // Whether the update is to be drawn at `now`; when it is, it counts as drawn.
    bool due(double percent, std::string_view caption, Clock::time_point now = Clock::now());
    // A draw the display made by itself (its opening, its completion).
    void drawn(double percent, std::string_view caption, Clock::time_point now = Clock::now());

    // The caption without its figures: digits, and the separators between digits.
    static std::string words(std::string_view caption);

  private:
    std::chrono::milliseconds interval_;
    bool anyDrawn_ = false;
    double percent_ = 0;
    std::string words_;
    Clock::time_point last_{};
};

}  // namespace norvane::framework
