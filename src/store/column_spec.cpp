#include "store/column_spec.h"

#include <cctype>

#include <fmt/format.h>

namespace norvane::store {
namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "(60)" or "(10,2)" at the start of `text`; false when malformed.
bool parseSize(std::string_view& text, int& width, int* decimals) {
    if (text.empty() || text.front() != '(') return false;
    std::size_t close = text.find(')');
    if (close == std::string_view::npos) return false;
    std::string_view inside = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    std::size_t comma = inside.find(',');
    auto number = [](std::string_view digits, int& out) {
        if (digits.empty() || digits.size() > 3) return false;
        out = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    if (comma == std::string_view::npos) return !decimals && number(inside, width);
    return decimals && number(inside.substr(0, comma), width) &&
           number(inside.substr(comma + 1), *decimals);
}

}  // namespace

ColumnSpec columnSpec(const FieldDef& field) {
    ColumnSpec spec;
    switch (field.type) {
        case FieldType::Character:
            spec.letter = 'C';
            spec.width = field.width;
            break;
        case FieldType::Integer:
            spec.letter = 'I';
            break;
        case FieldType::Date:
            spec.letter = 'D';
            break;
        case FieldType::DateTime:
            spec.letter = 'T';
            break;
        case FieldType::Logical:
            spec.letter = 'L';
            break;
        case FieldType::Memo:
            spec.letter = 'M';
            break;
    }
    return spec;
}

std::string_view blankLiteral(char letter) {
    switch (letter) {
        case 'I':
        case 'L':
        case 'N':
        case 'F':
            return "0";
        default:
            return "''";
    }
}

std::string columnDeclaration(const ColumnSpec& spec) {
    std::string type;
    switch (spec.letter) {
        case 'C':
            type = fmt::format("CHARACTER({})", spec.width);
            break;
        case 'I':
            type = "INTEGER";
            break;
        case 'D':
            type = "DATE TEXT";
            break;
        case 'T':
            type = "DATETIME TEXT";
            break;
        case 'L':
            type = "LOGICAL INTEGER";
            break;
        case 'M':
            type = "MEMO TEXT";
            break;
        case 'N':
            type = fmt::format("NUMERIC({},{})", spec.width, spec.decimals);
            break;
        case 'F':
            type = fmt::format("FLOAT({},{})", spec.width, spec.decimals);
            break;
        default:
            type = "TEXT";
    }
    if (spec.nocp) type += " NOCPTRANS";
    if (!spec.nullable) type += fmt::format(" NOT NULL DEFAULT {}", blankLiteral(spec.letter));
    return type;
}

std::optional<ColumnSpec> parseColumnType(std::string_view declaredType, bool notNull) {
    std::string type = upper(declaredType);
    std::string_view rest = type;
    ColumnSpec spec;
    spec.nullable = !notNull;
    auto take = [&](std::string_view word) {
        if (rest.substr(0, word.size()) != word) return false;
        rest.remove_prefix(word.size());
        return true;
    };
    if (take("CHARACTER")) {
        spec.letter = 'C';
        if (!parseSize(rest, spec.width, nullptr)) return std::nullopt;
    } else if (take("NUMERIC") || take("FLOAT")) {
        spec.letter = type[0] == 'N' ? 'N' : 'F';
        if (!parseSize(rest, spec.width, &spec.decimals)) return std::nullopt;
    } else if (take("DATETIME TEXT")) {
        spec.letter = 'T';
    } else if (take("DATE TEXT")) {
        spec.letter = 'D';
    } else if (take("LOGICAL INTEGER")) {
        spec.letter = 'L';
    } else if (take("MEMO TEXT")) {
        spec.letter = 'M';
    } else if (take("INTEGER")) {
        spec.letter = 'I';
    } else {
        return std::nullopt;
    }
    if (take(" NOCPTRANS")) spec.nocp = true;
    if (!rest.empty()) return std::nullopt;
    return spec;
}

std::string describe(const ColumnSpec& spec) {
    std::string text(1, spec.letter);
    if (spec.letter == 'C') text += fmt::format("({})", spec.width);
    if (spec.letter == 'N' || spec.letter == 'F')
        text += fmt::format("({},{})", spec.width, spec.decimals);
    if (spec.nullable) text += " null";
    if (spec.nocp) text += " nocptrans";
    return text;
}

}  // namespace norvane::store
