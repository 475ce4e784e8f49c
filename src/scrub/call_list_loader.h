#pragma once
// Call list loading: the loaders behind the scrub wizard's first three pages. Each load empties
// FIELDLIST, describes the list's columns in it and fills the work table `importfile` (through
// the delimiter page for delimited text and the field page for fixed-width text). The user's
// file is only read.
//
// Messages reach the person through framework::utilities().msgbox; the status message through
// framework::ports().status.

#include <filesystem>
#include <string_view>

#include "formats/reader_table.h"
#include "platform/status.h"
#include "scrub/delimited_loader.h"
#include "scrub/load_result.h"
#include "scrub/scrub_workspace.h"
#include "scrub/text_lines.h"

namespace norvane::scrub {

inline constexpr int kLoadfileWidth = 2000;
inline constexpr int kPreviewWidth = 200;
inline constexpr int kMinTableWidth = 1;
inline constexpr int kMaxTableWidth = 254;
// The most fields (columns) a call list may have. A list is scrubbed into outputs of at most 256
// columns (worksheets) or 255 fields (dBASE), and every field costs each record a slot however
// empty it is, so wider lists are refused with a message rather than loaded.
inline constexpr std::size_t kMaxCallListFields = 1000;

// Page 1's Next: empties FIELDLIST and runs the loader of the type code (trimmed; see
// file_types.h) on `file`, with `headerrow` as page 1's box "Field Names are in Row 1" (used by
// tables, spreadsheets and the customer export). Shows "Analyzing File Structure...Please
// Wait..." while it runs. Returns Select when the list is loaded, Delimited or Fixed when page 2
// or 3 must follow, NotOpened when the file could not be opened (its SYSERROR message shown; the
// wizard stays on page 1), and Error otherwise: an unknown type code, a damaged file (its message
// shown), a list of more fields than kMaxCallListFields or too large for the memory there is (its
// message shown) or a list without a record. The caller shows the import error message for Error.
LoadResult doimportlist(ScrubWorkspace& workspace, std::string_view typecode,
                        const std::filesystem::path& file, bool headerrow);

// Makes page 2's preview `delimitedview` of a delimited file again, as page 1 makes it, for a
// return to page 2 once its Next has let the preview go. False, with page 1's SYSERROR message,
// when the file cannot be read.
bool makePreview(ScrubWorkspace& workspace, const std::filesystem::path& file);

// Replaces `loadfile` with the file's lines (line number from 1, the text; a line longer than
// 2000 characters as pieces of 2000, each a row). False, with the SYSERROR message "Unable to
// open selected file! ...", when the file cannot be read.
bool doloadfile(ScrubWorkspace& workspace, const std::filesystem::path& file);
void doloadfile(ScrubWorkspace& workspace, const TextLines& lines);

// Writes one FIELDLIST row per column of a table or spreadsheet: named after the column or, with
// `headerrow`, after its value in the first row (see tableFieldName), made distinct, the width
// the column's between 1 and 254, both flags clear.
Status popfieldlist(ScrubWorkspace& workspace, const formats::TableData& table, bool headerrow);

// Creates `importfile` from FIELDLIST and appends the rows of a table or spreadsheet by position,
// each value as text; with `headerrow` the first record is marked deleted. Select when importfile
// holds a record (a removed header counts), Error otherwise.
LoadResult makeimportfile(ScrubWorkspace& workspace, const formats::TableData& table,
                          bool headerrow);

// The same for a text source: DELIMITED splits each line at `appendext`, QBP2003 at tabs and
// then removes every record whose first value is not CUST. With `headerrow` the first record
// still visible is removed as well. Error too when the file cannot be read.
LoadResult makeimportfile(ScrubWorkspace& workspace, const std::filesystem::path& file,
                          std::string_view sourcetype, bool headerrow, char appendext);
LoadResult makeimportfile(ScrubWorkspace& workspace, const TextLines& lines,
                          std::string_view sourcetype, bool headerrow, char appendext);

// Page 2's Next: takes the delimiter from the option group, writes the FIELDLIST rows of the
// file's first line (named by page 2's header box `headerrow`), shows "Loading Data...Please
// wait..." and loads every line with makeimportfile. Select: go on to page 4. Error: the import
// error message has been shown; back to page 1. Delimited: the box beside "Other Character:" is
// empty (a DATAERROR message asks for the character); page 2 stays.
LoadResult selectDelimiter(ScrubWorkspace& workspace, const std::filesystem::path& file,
                           DelimiterOption option, std::string_view otherCharacter, bool headerrow);

// Shows "There were errors during the import process!" / "Check the import file and try
// again..." as a FATALERROR.
void showImportErrors();

// True when a call list of `fields` fields can be loaded; otherwise shows the DATAERROR message
// that gives the list's width and the most the program takes (kMaxCallListFields).
bool fitsFieldLimit(std::size_t fields);

}  // namespace norvane::scrub
