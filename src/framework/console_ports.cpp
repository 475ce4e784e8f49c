#include "framework/console_ports.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/report_text.h"

namespace norvane::framework {
namespace {

constexpr int kBarWidth = 30;
constexpr std::size_t kLineWidth = 79;

// Carriage returns (alone or before a line feed) become line breaks.
std::string withLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// One terminal line: control characters would move the cursor, so they become blanks.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

}  // namespace

int ConsolePrompter::show(const MessageBoxRequest& request) {
    out_ << request.title << ": " << withLineBreaks(request.text) << '\n';
    out_.flush();
    if (request.buttons == box::kOk) {
        if (request.icon == box::kIconStop || request.icon == box::kIconExclamation)
            errorShown_ = true;
        return box::kAnswerOk;
    }
    return assumeYes_ ? box::kAnswerYes : box::kAnswerNo;
}

void ConsoleProgress::open(const std::string& title) {
    if (onLine_) close();
    title_ = oneLine(title);
    caption_.clear();
    percent_ = 0;
    lastDraw_ = {};
    if (terminal_) draw(0, {});
}

void ConsoleProgress::update(double percent, const std::string& caption) {
    if (!terminal_) return;
    if (!std::isfinite(percent)) percent = 0;
    percent_ = std::clamp(percent, 0.0, 100.0);
    caption_ = caption;
    auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < interval_) return;
    draw(percent_, caption_);
}

void ConsoleProgress::complete() {
    if (terminal_) draw(100, caption_);
}

void ConsoleProgress::close() {
    if (onLine_) {
        out_ << '\n';
        out_.flush();
    }
    onLine_ = false;
    drawnWidth_ = 0;
}

void ConsoleProgress::draw(double percent, const std::string& caption) {
    int whole = static_cast<int>(percent);
    int filled = static_cast<int>(percent * kBarWidth / 100.0);
    std::string line = fmt::format("{} [{}{}] {:3}%", title_, std::string(filled, '#'),
                                   std::string(kBarWidth - filled, '.'), whole);
    if (!caption.empty()) line += " " + oneLine(caption);
    if (line.size() > kLineWidth) line.resize(kLineWidth);
    std::size_t width = line.size();
    // Blanks over what is left of a longer previous line.
    if (width < drawnWidth_) line.append(drawnWidth_ - width, ' ');
    out_ << '\r' << line;
    out_.flush();
    drawnWidth_ = width;
    onLine_ = true;
    lastDraw_ = std::chrono::steady_clock::now();
}

void ConsoleStatus::show(const std::string& text) {
    if (!terminal_) return;
    out_ << withLineBreaks(text) << '\n';
    out_.flush();
}

void ConsoleReport::show(const report::Document& document) {
    if (shown_) out_ << '\n';
    out_ << reportText(document);
    out_.flush();
    shown_ = true;
}

}  // namespace norvane::framework
