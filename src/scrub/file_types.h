#pragma once
// The file-type table `filetypes` of the scrub wizard's first page, and the loader each type code
// selects.
//
// filetypes.txt holds one line per type: five values separated by commas, in the order filetype,
// extension, sortorder, typecode, row1names; texts in double quotes, the logical as T or F. The
// extension column is the file picker's filter: one or more patterns such as "*.csv *.txt".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::scrub {

struct FileType {
    std::string filetype;   // the name the type list shows
    std::string extension;  // the picker's patterns, separated by blanks
    int sortorder = 0;
    std::string typecode;  // trimmed
    bool row1names = false;
};

// The rows of a filetypes.txt text, in ascending sortorder (rows of equal sortorder keep their
// order). A line that does not hold the five values is an error naming its line number; blank
// lines are skipped.
Result<std::vector<FileType>> parseFileTypes(std::string_view text);
Result<std::vector<FileType>> readFileTypes(const std::filesystem::path& file);

// The filter a file picker takes: "Comma Delimited Text (*.csv *.txt)".
std::string pickerFilter(const FileType& type);

// Whether `file`'s name matches one of the type's patterns, without regard to case.
bool matchesExtension(const FileType& type, const std::filesystem::path& file);

// A file shipped with the program, found by framework::findResource() (framework/resource_files.h):
// the working folder's resources/ first, then the build tree's or the install prefix's files.
Result<std::filesystem::path> findResource(std::string_view name,
                                           const std::filesystem::path& workFolder,
                                           const std::filesystem::path& executable);

// The loaders, by what they read.
enum class LoaderKind { Delimited, Fixed, Table, Spreadsheet, CustomerExport, None };

// The loader a type code selects (the code trimmed, compared without regard to case); None for
// a code without a loader.
LoaderKind loaderFor(std::string_view typecode);

// The type code for a file named like `file` when no type is given: DELIMITED for .csv, .txt,
// .tab, .prn and .asc, DBF for .dbf, XL8 for .xls (every spreadsheet loader tells the version
// from the content), the Lotus codes for their own extensions and QBP2003 for .iif. Nothing for
// any other name; a fixed-width file has no extension of its own.
std::optional<std::string> typeCodeForFile(const std::filesystem::path& file);

}  // namespace norvane::scrub
