#pragma once
// Our UTF-8 text as Qt's text, for the screens and the widgets.

#include <QString>
#include <string_view>

namespace norvane::framework {

inline QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace norvane::framework
