#pragma once
// How a field is declared in its table file. The declared type of each column keeps the field's
// type letter and width, so that a table file describes its own fields: "CHARACTER(60)",
// "INTEGER", "DATE TEXT", "DATETIME TEXT", "LOGICAL INTEGER", "MEMO TEXT", "NUMERIC(10,2)",
// "FLOAT(10,2)", followed by "NOCPTRANS" for a text exempt from code page translation. Each
// declaration gives the column the storage class its values need (text or integer).

#include <optional>
#include <string>
#include <string_view>

#include "store/schema.h"

namespace norvane::store {

struct FieldShape {
    char letter = 'C';  // C, I, D, T, L, M, N or F
    int width = 0;      // characters of C; digits of N and F
    int decimals = 0;   // N and F
    bool nullable = false;
    bool nocp = false;
    bool operator==(const FieldShape&) const = default;
};

FieldShape fieldShape(const FieldDef& field);
// The column's type and constraints as CREATE TABLE takes them.
std::string columnDeclaration(const FieldShape& shape);
// The blank value of the type as an SQL literal: '' or 0.
std::string_view blankLiteral(char letter);
// Reads a declared type back; nullopt for one this program does not write.
std::optional<FieldShape> parseColumnType(std::string_view declaredType, bool notNull);
// "C(60)", "I", "N(10,2)": the shape as people read it.
std::string describe(const FieldShape& shape);

}  // namespace norvane::store
