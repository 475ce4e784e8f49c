#include "framework/recording_ports.h"

namespace norvane::framework {

int ScriptedPrompter::show(const MessageBoxRequest& request) {
    requests_.push_back(request);
    if (answers_.empty()) return request.buttons == box::kOk ? box::kAnswerOk : box::kAnswerYes;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void RecordingProgress::open(const std::string& title) {
    events_.push_back({ProgressEvent::Kind::Open, title, 0});
}

void RecordingProgress::update(double percent, const std::string& caption) {
    events_.push_back({ProgressEvent::Kind::Update, caption, percent});
}

void RecordingProgress::complete() {
    events_.push_back({ProgressEvent::Kind::Complete, {}, 100});
}

void RecordingProgress::close() {
    events_.push_back({ProgressEvent::Kind::Close, {}, 0});
}

void RecordingStatus::show(const std::string& text) {
    events_.push_back({StatusEvent::Kind::Show, text});
}

void RecordingStatus::clear() {
    events_.push_back({StatusEvent::Kind::Clear, {}});
}

void RecordingStatus::pause(std::chrono::milliseconds duration) {
    events_.push_back({StatusEvent::Kind::Pause, {}, duration});
}

int RecordingShell::open(const ShellRequest& request) {
    requests_.push_back(request);
    return result_;
}

}  // namespace norvane::framework
