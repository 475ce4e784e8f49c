#include "framework/widgets/entry_mask.h"

#include <cctype>

namespace norvane::framework {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSign(char c) {
    return c == '-' || c == '+';
}
bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) > 127;
}

bool fitsPosition(char c, char maskChar) {
    switch (maskChar) {
        case 'X':
        case '!':
            return true;
        case '9':
            return isDigit(c) || isSign(c);
        case '#':
            return isDigit(c) || isSign(c) || c == ' ';
        case 'A':
            return isLetter(c);
        case 'N':
            return isLetter(c) || isDigit(c);
        default:
            return c == maskChar;
    }
}

MaskFit fitsNumeric(std::string_view text, std::string_view mask) {
    auto point = mask.find('.');
    std::size_t wholeDigits = point == std::string_view::npos ? mask.size() : point;
    std::size_t fractionDigits = point == std::string_view::npos ? 0 : mask.size() - point - 1;
    std::size_t i = 0;
    std::size_t whole = 0;
    bool signed_ = false;
    if (i < text.size() && isSign(text[i])) {
        signed_ = true;
        ++i;
        ++whole;  // the sign takes a digit's place
    }
    for (; i < text.size() && isDigit(text[i]); ++i) ++whole;
    if (whole > wholeDigits) return MaskFit::Invalid;
    std::size_t fraction = 0;
    bool hasPoint = false;
    if (i < text.size() && text[i] == '.') {
        if (point == std::string_view::npos) return MaskFit::Invalid;
        hasPoint = true;
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) ++fraction;
        if (fraction > fractionDigits) return MaskFit::Invalid;
    }
    if (i != text.size()) return MaskFit::Invalid;
    bool digits = whole - (signed_ ? 1 : 0) + fraction > 0;
    if (!digits && (signed_ || hasPoint)) return MaskFit::Partial;
    return MaskFit::Complete;
}

}  // namespace

std::string automaticEntryMask(store::FieldType type, int width, int decimals) {
    switch (type) {
        case store::FieldType::Character:
            return width > 0 ? std::string(static_cast<std::size_t>(width), 'X') : std::string();
        case store::FieldType::Integer: {
            int w = width > 0 ? width : kIntegerFieldWidth;
            int d = width > 0 ? decimals : 0;
            int whole = w - d - 1;
            if (whole < 0 || d < 0) return {};
            return std::string(static_cast<std::size_t>(whole), '9') + "." +
                   std::string(static_cast<std::size_t>(d), '9');
        }
        default:
            return {};
    }
}

bool isNumericMask(std::string_view mask) {
    if (mask.empty()) return false;
    int points = 0;
    for (char c : mask) {
        if (c == '.')
            ++points;
        else if (c != '9')
            return false;
    }
    return points <= 1;
}

MaskFit fitsEntryMask(std::string_view text, std::string_view mask) {
    if (mask.empty()) return MaskFit::Complete;
    if (isNumericMask(mask)) return fitsNumeric(text, mask);
    if (text.size() > mask.size()) return MaskFit::Invalid;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!fitsPosition(text[i], mask[i])) return MaskFit::Invalid;
    return MaskFit::Complete;
}

}  // namespace norvane::framework
