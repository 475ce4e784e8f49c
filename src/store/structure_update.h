#pragma once
// The structure description file `norvane.drf` and the update that brings the table files up to
// it.
//
// The file is delimited text, one row per field: the container's name, the field's name, its
// type letter (C, I, D, T, L, M, N, F; "R" marks a connection row and "V" a view row), width,
// decimals, "Y"/"N" for null values allowed, "Y"/"N" for exemption from code page translation,
// the table's name and a logical work flag (F in the file). Texts are in double quotes.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::store {

inline constexpr const char* kDescriptionFileName = "norvane.drf";

struct DescribedField {
    std::string dbcName;
    std::string fieldName;
    char fieldType = 'C';
    int fieldSize = 0;
    int fieldDec = 0;
    bool fieldNull = false;
    bool fieldNocp = false;
    std::string tableName;
    bool operator==(const DescribedField&) const = default;
};

// The rows of a description file; a malformed line is an error naming its number.
Result<std::vector<DescribedField>> parseDescription(std::string_view text);
Result<std::vector<DescribedField>> readDescription(const std::filesystem::path& file);
// The description of the tables of this version, as the shipped file holds it.
std::vector<DescribedField> currentDescription();
std::string formatDescription(const std::vector<DescribedField>& rows);

struct StructureUpdate {
    int modifiedFields = 0;
    int addedFields = 0;
    int addedFiles = 0;
    int connections = 0;
    int views = 0;
    // Rows that could not be applied (a table this program has no maker for, a field name that
    // is not a plain name), each with its reason.
    std::vector<std::string> skipped;
};

// Brings the table files of the data folder up to the description, the database held for
// exclusive use by the caller: creates a missing table file, adds a missing field with its blank
// value in every record, changes a field whose type, width, decimals, null flag or translation
// flag differs (its values converted, records kept), and builds the indexes of each table's
// definition that its file lacks. Each table changes in one unit.
Result<StructureUpdate> updateStructure(const std::filesystem::path& dataDir,
                                        const std::vector<DescribedField>& rows);

// The closing message: "0 fields were Modified and ", "1 fields were Added to tables and", ...
std::string structureUpdateMessage(const StructureUpdate& update);

}  // namespace norvane::store
