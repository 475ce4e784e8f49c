#include "framework/progress_pace.h"

namespace norvane::framework {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string ProgressPace::words(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        char c = caption[i];
        if (isDigit(c)) continue;
        bool separator = (c == ',' || c == '.') && i > 0 && isDigit(caption[i - 1]) &&
                         i + 1 < caption.size() && isDigit(caption[i + 1]);
        if (!separator) out.push_back(c);
    }
    return out;
}

void ProgressPace::restart() {
    anyDrawn_ = false;
    percent_ = 0;
    words_.clear();
    last_ = {};
}

bool ProgressPace::due(double percent, std::string_view caption, Clock::time_point now) {
    std::string step = words(caption);
    bool newStep = !anyDrawn_ || step != words_ || percent < percent_;
    if (!newStep && now - last_ < interval_) return false;
    anyDrawn_ = true;
    percent_ = percent;
    words_ = std::move(step);
    last_ = now;
    return true;
}

void ProgressPace::drawn(double percent, std::string_view caption, Clock::time_point now) {
    anyDrawn_ = true;
    percent_ = percent;
    words_ = words(caption);
    last_ = now;
}

}  // namespace norvane::framework
