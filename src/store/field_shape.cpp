#include "store/field_shape.h"

#include <cctype>

#include <fmt/format.h>

#include "platform/text.h"

namespace norvane::store {
namespace {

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

FieldShape fieldShape(const FieldDef& field) {
    FieldShape shape;
    switch (field.type) {
        case FieldType::Character:
            shape.letter = 'C';
            shape.width = field.width;
            break;
        case FieldType::Integer:
            shape.letter = 'I';
            break;
        case FieldType::Date:
            shape.letter = 'D';
            break;
        case FieldType::DateTime:
            shape.letter = 'T';
            break;
        case FieldType::Logical:
            shape.letter = 'L';
            break;
        case FieldType::Memo:
            shape.letter = 'M';
            break;
    }
    return shape;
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

std::string columnDeclaration(const FieldShape& shape) {
    std::string type;
    switch (shape.letter) {
        case 'C':
            type = fmt::format("CHARACTER({})", shape.width);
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
            type = fmt::format("NUMERIC({},{})", shape.width, shape.decimals);
            break;
        case 'F':
            type = fmt::format("FLOAT({},{})", shape.width, shape.decimals);
            break;
        default:
            type = "TEXT";
    }
    if (shape.nocp) type += " NOCPTRANS";
    if (!shape.nullable) type += fmt::format(" NOT NULL DEFAULT {}", blankLiteral(shape.letter));
    return type;
}

std::optional<FieldShape> parseColumnType(std::string_view declaredType, bool notNull) {
    std::string type = platform::upper(declaredType);
    std::string_view rest = type;
    FieldShape shape;
    shape.nullable = !notNull;
    auto take = [&](std::string_view word) {
        if (rest.substr(0, word.size()) != word) return false;
        rest.remove_prefix(word.size());
        return true;
    };
    if (take("CHARACTER")) {
        shape.letter = 'C';
        if (!parseSize(rest, shape.width, nullptr)) return std::nullopt;
    } else if (take("NUMERIC") || take("FLOAT")) {
        shape.letter = type[0] == 'N' ? 'N' : 'F';
        if (!parseSize(rest, shape.width, &shape.decimals)) return std::nullopt;
    } else if (take("DATETIME TEXT")) {
        shape.letter = 'T';
    } else if (take("DATE TEXT")) {
        shape.letter = 'D';
    } else if (take("LOGICAL INTEGER")) {
        shape.letter = 'L';
    } else if (take("MEMO TEXT")) {
        shape.letter = 'M';
    } else if (take("INTEGER")) {
        shape.letter = 'I';
    } else {
        return std::nullopt;
    }
    if (take(" NOCPTRANS")) shape.nocp = true;
    if (!rest.empty()) return std::nullopt;
    return shape;
}

std::string describe(const FieldShape& shape) {
    std::string text(1, shape.letter);
    if (shape.letter == 'C') text += fmt::format("({})", shape.width);
    if (shape.letter == 'N' || shape.letter == 'F')
        text += fmt::format("({},{})", shape.width, shape.decimals);
    if (shape.nullable) text += " null";
    if (shape.nocp) text += " nocptrans";
    return text;
}

}  // namespace norvane::store
