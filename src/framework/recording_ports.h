#pragma once
// Ports for tests: they record what the logic shows and answer from a script.

#include <deque>
#include <string>
#include <vector>

#include "framework/ports.h"

namespace norvane::framework {

// Records every box and answers from a queue; with the queue empty it answers the first button
// (OK, or Yes).
class ScriptedPrompter : public Prompter {
  public:
    ScriptedPrompter() = default;
    explicit ScriptedPrompter(std::deque<int> answers) : answers_(std::move(answers)) {}
    int show(const MessageBoxRequest& request) override;

    std::deque<int>& answers() { return answers_; }
    const std::vector<MessageBoxRequest>& requests() const { return requests_; }
    // The latest box; requires one to have been shown.
    const MessageBoxRequest& last() const { return requests_.back(); }
    void clear() { requests_.clear(); }

  private:
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> requests_;
};

struct ProgressEvent {
    enum class Kind { Open, Update, Complete, Close };
    Kind kind;
    std::string text;  // the title of Open, the caption of Update
    double percent = 0;
};

class RecordingProgress : public ProgressWindow {
  public:
    void open(const std::string& title) override;
    void update(double percent, const std::string& caption) override;
    void complete() override;
    void close() override;
    const std::vector<ProgressEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

  private:
    std::vector<ProgressEvent> events_;
};

struct StatusEvent {
    enum class Kind { Show, Clear, Pause };
    Kind kind;
    std::string text;                    // the text of Show
    std::chrono::milliseconds pause{0};  // the duration of Pause
};

class RecordingStatus : public StatusMessage {
  public:
    void show(const std::string& text) override;
    void clear() override;
    // Recorded; it does not wait.
    void pause(std::chrono::milliseconds duration) override;
    const std::vector<StatusEvent>& events() const { return events_; }

  private:
    std::vector<StatusEvent> events_;
};

// Records every change of the hourglass: true when it was asked for, false when it was taken back.
class RecordingBusyPointer : public BusyPointer {
  public:
    void setBusy(bool busy) override { changes_.push_back(busy); }
    const std::vector<bool>& changes() const { return changes_; }

  private:
    std::vector<bool> changes_;
};

// Records every request and answers with a fixed result (success by default); opens nothing.
class RecordingShell : public ShellPort {
  public:
    explicit RecordingShell(int result = 42) : result_(result) {}
    int open(const ShellRequest& request) override;
    const std::vector<ShellRequest>& requests() const { return requests_; }

  private:
    int result_;
    std::vector<ShellRequest> requests_;
};

// Keeps every report shown.
class RecordingReport : public ReportOutput {
  public:
    void show(const report::Document& document) override { documents_.push_back(document); }
    const std::vector<report::Document>& documents() const { return documents_; }

  private:
    std::vector<report::Document> documents_;
};

}  // namespace norvane::framework
