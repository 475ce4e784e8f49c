/*
 * Puts messages, progress, status and reports on a console. Progress and status texts go to a
 * ConsoleLine, which redraws one terminal line in place; a lasting message erases that line, is
 * written with its own line feed, and the line is drawn again below it. Off a terminal the drawing
 * and erasing do nothing, so only lasting text comes out. ConsoleProgress measures its rate and
 * remaining time from the start of the current step, and a pace object holds back redraws that are
 * not due.
 */
#include "framework/console_ports.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "framework/report_text.h"

namespace norvane::framework {
namespace {

// In cells, so each filled cell stands for 5 percent.
constexpr int kBarWidth = 20;

// Carriage returns (alone or before a line feed) become line breaks.
std::string withLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            // Skips the line feed of a CR LF pair, which would otherwise give two breaks: "a\r\nb"
            // becomes "a\nb".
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
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// The characters of a UTF-8 text (its bytes that do not continue a character).
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes have the top bits 10. The two bytes of "é" therefore count as
        // one character.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The text cut to `width` characters, never inside a character.
std::string cut(std::string text, std::size_t width) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Cuts at the first byte of the character after the last one wanted, so that last one
        // keeps all its bytes. With width 2, "abc" is cut at index 2.
        if (seen++ == width) {
            text.resize(i);
            break;
        }
    }
    return text;
}

// 0:07, 12:30, 1:02:03.
std::string clockTime(double seconds) {
    // Rounds to whole seconds first, so 59.6 shows as 1:00 and not 0:60; negative times count as
    // zero. 3723 gives 1:02:03.
    auto whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    if (whole >= 3600)
        return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// 12, 3.5, 0.042: two figures below ten.
std::string rateText(double rate) {
    if (rate >= 10) return fmt::format("{:.0f}", rate);
    if (rate >= 1) return fmt::format("{:.1f}", rate);
    return fmt::format("{:.2g}", rate);
}

double secondsBetween(ConsoleProgress::Clock::time_point from,
                      ConsoleProgress::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void ConsoleLine::setProgress(std::string text) {
    progress_ = std::move(text);
    draw(wanted());
}

void ConsoleLine::setStatus(std::string text) {
    status_ = std::move(text);
    draw(wanted());
}

void ConsoleLine::print(const std::string& text) {
    // The moving line has to go first, or the message would be written over it and leave its tail
    // behind.
    erase();
    out_ << text << '\n';
    draw(wanted());
    out_.flush();
}

void ConsoleLine::draw(const std::string& text) {
    if (!terminal_) return;
    if (text.empty()) {
        erase();
        return;
    }
    // Control characters are replaced before the cut, so a line break or tab takes one place of
    // the width.
    std::string line = cut(oneLine(text), width_);
    std::size_t shown = characters(line);
    // Blanks over what is left of a longer line before it.
    if (shown < drawnWidth_) line.append(drawnWidth_ - shown, ' ');
    out_ << '\r' << line;
    out_.flush();
    // Holds the length without the padding. After 30 characters, a text of 22 gets 8 blanks, and
    // the next draw compares with 22.
    drawnWidth_ = shown;
}

void ConsoleLine::erase() {
    if (!terminal_ || drawnWidth_ == 0) return;
    out_ << '\r' << std::string(drawnWidth_, ' ') << '\r';
    drawnWidth_ = 0;
}

int ConsolePrompter::show(const MessageBoxRequest& request) {
    std::string text = request.title + ": " + withLineBreaks(request.text);
    if (line_) {
        line_->print(text);
    } else {
        out_ << text << '\n';
        out_.flush();
    }
    // A box with only an OK button asks nothing; with a stop or exclamation icon it is remembered
    // as an error. Other boxes are answered at once, with Yes when assumeYes_ is set and No
    // otherwise.
    if (request.buttons == box::kOk) {
        if (request.icon == box::kIconStop || request.icon == box::kIconExclamation)
            errorShown_ = true;
        return box::kAnswerOk;
    }
    return assumeYes_ ? box::kAnswerYes : box::kAnswerNo;
}

ConsoleProgress::ConsoleProgress(ConsoleLine& line, std::chrono::milliseconds interval)
    : line_(line), pace_(interval) {}

// line_ refers to the object ownLine_ holds, so ownLine_ has to be declared before line_ in the
// class: members are initialized in that order.
ConsoleProgress::ConsoleProgress(std::ostream& out, bool terminal,
                                 std::chrono::milliseconds interval)
    : ownLine_(std::make_unique<ConsoleLine>(out, terminal)), line_(*ownLine_), pace_(interval) {}

void ConsoleProgress::open(const std::string& title) {
    // A progress still open is closed first, which prints its final line before the new title
    // takes over.
    if (open_) close();
    open_ = true;
    title_ = oneLine(title);
    caption_.clear();
    percent_ = 0;
    const Clock::time_point now = clock_();
    stepStart_ = now;
    stepWords_.clear();
    stepPercent_ = 0;
    pace_.restart();
    pace_.drawn(0, {}, now);
    if (line_.terminal()) line_.setProgress(running(now));
}

void ConsoleProgress::update(double percent, const std::string& caption) {
    if (!open_) return;
    // A NaN would pass through clamp unchanged and could not be turned into an int when the bar is
    // drawn.
    if (!std::isfinite(percent)) percent = 0;
    percent = std::clamp(percent, 0.0, 100.0);
    const Clock::time_point now = clock_();
    std::string words = ProgressPace::words(caption);
    // Changed words or a percentage that falls back start a new step, so the rate is not averaged
    // over work of another kind.
    if (words != stepWords_ || percent < percent_) {
        stepWords_ = std::move(words);
        stepStart_ = now;
        stepPercent_ = percent;
    }
    percent_ = percent;
    caption_ = caption;
    if (line_.terminal() && pace_.due(percent_, caption_, now)) line_.setProgress(running(now));
}

void ConsoleProgress::complete() {
    if (!open_) return;
    percent_ = 100;
    const Clock::time_point now = clock_();
    // Drawn without asking due(), so the full bar is shown however recent the last draw was; the
    // pace is told of it.
    pace_.drawn(percent_, caption_, now);
    if (line_.terminal()) line_.setProgress(running(now));
}

void ConsoleProgress::close() {
    if (!open_) return;
    open_ = false;
    std::string last = finished();
    // The progress text is emptied before printing, since print() draws whatever is still wanted
    // below the message.
    line_.setProgress({});
    line_.print(last);
}

std::string ConsoleProgress::running(Clock::time_point now) const {
    int whole = static_cast<int>(percent_);
    // Both numbers are cut, not rounded: 37.5 percent shows 37% and 7 of the 20 cells, and the bar
    // is full at 100 alone.
    int filled = static_cast<int>(percent_ * kBarWidth / 100.0);
    std::string line = fmt::format("{:3}% [{}{}]", whole, std::string(filled, '#'),
                                   std::string(kBarWidth - filled, '.'));
    double seconds = secondsBetween(stepStart_, now);
    // A step that began at 20 percent and stands at 40 after 10 seconds runs at 2.0%/s, which
    // leaves 60 / 2 = 30 seconds, shown as 0:30. Below half a second, or with no advance, no
    // estimate is shown.
    double rate = seconds > 0 ? (percent_ - stepPercent_) / seconds : 0;
    if (percent_ >= 100)
        line += " done";
    else if (rate > 0 && seconds >= 0.5)
        line += fmt::format(" {}%/s, {} left", rateText(rate), clockTime((100 - percent_) / rate));
    // The step's caption says what runs; the title alone until there is one.
    line += "  " + (caption_.empty() ? title_ : oneLine(caption_));
    return line;
}

std::string ConsoleProgress::finished() const {
    std::string line = fmt::format("{} {}%", title_, static_cast<int>(percent_));
    if (!caption_.empty()) line += ": " + oneLine(caption_);
    return line;
}

void ConsoleStatus::show(const std::string& text) {
    if (!line_.terminal()) return;
    if (pace_.due(0, text)) line_.setStatus(withLineBreaks(text));
}

void ConsoleStatus::clear() {
    // The pace starts afresh, so the next status is not measured against the one just cleared.
    pace_.restart();
    line_.setStatus({});
}

void ConsoleReport::show(const report::Document& document) {
    // A blank line goes between reports, not before the first.
    if (shown_) out_ << '\n';
    out_ << reportText(document);
    out_.flush();
    shown_ = true;
}

}  // namespace norvane::framework
