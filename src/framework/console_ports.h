#pragma once
// The ports of norvane-cli: message boxes, progress and status on the terminal, reports as text.
//
// On a terminal, progress and status messages share one line that is redrawn in place (a status
// message stands on it while it shows, the progress line again when it is cleared); messages are
// printed above it. When the stream is not a terminal, nothing is redrawn and no status message is
// printed: each progress window leaves only its final line.

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "framework/ports.h"
#include "framework/progress_pace.h"

namespace norvane::framework {

// The one line on the terminal that progress and status messages are drawn on.
class ConsoleLine {
  public:
    ConsoleLine(std::ostream& out, bool terminal, std::size_t width = 79)
        : out_(out), terminal_(terminal), width_(width < 20 ? 20 : width) {}
    std::ostream& out() { return out_; }
    bool terminal() const { return terminal_; }

    // What the progress and the status message want shown; the status message wins while it is
    // not empty. Each call redraws the line in place (only on a terminal).
    void setProgress(std::string text);
    void setStatus(std::string text);
    // Prints `text` and a line break where the line stands, and draws the line again below it.
    void print(const std::string& text);

  private:
    void draw(const std::string& text);
    void erase();
    const std::string& wanted() const { return status_.empty() ? progress_ : status_; }

    std::ostream& out_;
    bool terminal_;
    std::size_t width_;
    std::string progress_;
    std::string status_;
    std::size_t drawnWidth_ = 0;
};

// Prints every box as "<title>: <text>", the text's carriage returns turned into line breaks, and
// answers without asking: OK boxes OK; questions Yes when made with assumeYes, otherwise No (a
// Yes/No/Cancel question, too, answers No, the answer that changes nothing a caller would count on
// less than a Cancel it might not expect). It remembers whether an error was shown (an OK box with
// the stop or the exclamation icon), so that the command can end with a failure status. Given the
// terminal's line, it prints above it.
class ConsolePrompter : public Prompter {
  public:
    ConsolePrompter(std::ostream& out, bool assumeYes, ConsoleLine* line = nullptr)
        : out_(out), assumeYes_(assumeYes), line_(line) {}
    int show(const MessageBoxRequest& request) override;
    bool errorShown() const { return errorShown_; }
    void resetErrorShown() { errorShown_ = false; }

  private:
    std::ostream& out_;
    bool assumeYes_;
    ConsoleLine* line_;
    bool errorShown_ = false;
};

// On a terminal, "  42% [#####.....] 3.1%/s, 0:18 left  <caption>" (the title until there is a
// caption) redrawn in place: the
// rate and the time left are those of the current step (a new caption or a percentage going back
// starts one), redrawn at most once per interval within a step (framework/progress_pace.h). When
// the window closes, its final line stays: "<title> 100%: <caption>" (the percentage reached and
// the last caption); that line is all that is printed when the stream is not a terminal.
class ConsoleProgress : public ProgressWindow {
  public:
    using Clock = std::chrono::steady_clock;
    ConsoleProgress(ConsoleLine& line,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    // A line of its own on `out`.
    ConsoleProgress(std::ostream& out, bool terminal,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    void open(const std::string& title) override;
    void update(double percent, const std::string& caption) override;
    void complete() override;
    void close() override;
    // The clock the rates and times are read from (tests).
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

  private:
    std::string running(Clock::time_point now) const;
    std::string finished() const;

    std::unique_ptr<ConsoleLine> ownLine_;
    ConsoleLine& line_;
    ProgressPace pace_;
    std::function<Clock::time_point()> clock_ = [] { return Clock::now(); };
    bool open_ = false;
    std::string title_;
    std::string caption_;
    double percent_ = 0;
    std::string stepWords_;
    Clock::time_point stepStart_{};
    double stepPercent_ = 0;
};

// On a terminal, the text stands on the shared line until it is replaced or cleared (a stream of
// texts that differ only in their figures is redrawn at most once per interval); nothing is printed
// otherwise. pause() never waits: nobody watches the line for it.
class ConsoleStatus : public StatusMessage {
  public:
    explicit ConsoleStatus(ConsoleLine& line,
                           std::chrono::milliseconds interval = std::chrono::milliseconds(100))
        : line_(line), pace_(interval) {}
    void show(const std::string& text) override;
    void clear() override;

  private:
    ConsoleLine& line_;
    ProgressPace pace_;
};

// Prints every report shown as text (framework/report_text.h) on its stream, a blank line between
// two reports.
class ConsoleReport : public ReportOutput {
  public:
    explicit ConsoleReport(std::ostream& out) : out_(out) {}
    void show(const report::Document& document) override;

  private:
    std::ostream& out_;
    bool shown_ = false;
};

}  // namespace norvane::framework
