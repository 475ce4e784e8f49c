#pragma once
// The ports of norvane-cli: message boxes, progress and status on the terminal, reports as text.

#include <chrono>
#include <ostream>
#include <string>

#include "framework/ports.h"

namespace norvane::framework {

// Prints every box as "<title>: <text>", the text's carriage returns turned into line breaks, and
// answers without asking: OK boxes OK; questions Yes when made with assumeYes, otherwise No (a
// Yes/No/Cancel question, too, answers No, the answer that changes nothing a caller would count on
// less than a Cancel it might not expect). It remembers whether an error was shown (an OK box with
// the stop or the exclamation icon), so that the command can end with a failure status.
class ConsolePrompter : public Prompter {
  public:
    ConsolePrompter(std::ostream& out, bool assumeYes) : out_(out), assumeYes_(assumeYes) {}
    int show(const MessageBoxRequest& request) override;
    bool errorShown() const { return errorShown_; }
    void resetErrorShown() { errorShown_ = false; }

  private:
    std::ostream& out_;
    bool assumeYes_;
    bool errorShown_ = false;
};

// A one-line bar "title [#####.....]  42% caption" redrawn in place, at most once per interval
// (complete() always draws), when `terminal` says the stream is one; otherwise it shows nothing,
// so that piped output holds only the messages.
class ConsoleProgress : public ProgressWindow {
  public:
    ConsoleProgress(std::ostream& out, bool terminal,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(100))
        : out_(out), terminal_(terminal), interval_(interval) {}
    void open(const std::string& title) override;
    void update(double percent, const std::string& caption) override;
    void complete() override;
    void close() override;

  private:
    void draw(double percent, const std::string& caption);
    std::ostream& out_;
    bool terminal_;
    std::chrono::milliseconds interval_;
    std::string title_;
    std::string caption_;
    double percent_ = 0;
    std::size_t drawnWidth_ = 0;
    bool onLine_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// Prints each status text on a line of its own on a terminal; shows nothing otherwise. Clearing
// prints nothing.
class ConsoleStatus : public StatusMessage {
  public:
    ConsoleStatus(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
    void show(const std::string& text) override;
    void clear() override {}

  private:
    std::ostream& out_;
    bool terminal_;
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
