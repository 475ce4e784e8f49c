#pragma once
// The output file of a run: which format, whether the table fits it, and writing it.
//
// planOutput reads the rows once, before anything is written, and says whether the table fits the
// format and with which changes: names too long for the format (or, for dBASE, not field names)
// are given unique names that fit; a dBASE field takes the width its values need within 1 to
// 254; characters the format's code page lacks are written as '?'; a line break in fixed-width
// text becomes a blank. Each change is listed in words for the user. What cannot be written
// without losing data (too many rows or columns, a value longer than the format holds) is a
// failed Status naming the limit and the count. writeOutput then writes the planned columns.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/writer_table.h"
#include "formats/writer_text.h"
#include "platform/sha256.h"
#include "platform/status.h"

namespace norvane::formats {

enum class OutputFormat {
    Csv,         // comma-separated values (.csv)
    Excel5,      // Excel 5.0 worksheet (.xls)
    FixedWidth,  // fixed-width text (.txt)
    Lotus,       // Lotus 1-2-3 release 2 worksheet (.wk1)
    Dbf,         // dBASE table (.dbf)
    Xlsx,        // Excel workbook (.xlsx)
};

// The file extension of the format, without the dot: "csv".
const char* outputExtension(OutputFormat format);

struct OutputOptions {
    // The encoding of the plain-text formats; the others have their own (see writer_text.h).
    TextEncoding textEncoding = TextEncoding::Windows1252;
};

struct ColumnRename {
    std::size_t column = 0;  // its position
    std::string from;
    std::string to;
};

struct OutputPlan {
    OutputFormat format = OutputFormat::Csv;
    OutputOptions options;
    std::vector<OutputColumn> columns;  // as they will be written: names and widths
    std::vector<ColumnRename> renames;  // every name that changed, beyond upper case for dBASE
    std::vector<std::string> changes;   // every change, renames included, in words
    std::size_t rowCount = 0;
    // The file's bytes in order, when planning made them already (comma-separated values of up
    // to kKeptOutputBytes, from rows that are read in order only): writeOutput then writes them
    // instead of reading the rows again. Rows given by position (RowSource::indexed) are only
    // checked, and written in chunks made on several threads, none of them kept.
    std::shared_ptr<const std::vector<std::string>> prepared;
};

// The most bytes of output a plan keeps for writeOutput.
inline constexpr std::size_t kKeptOutputBytes = std::size_t{512} << 20;

// Checks `rows` under `columns` against `format` (see above). Reads every row once; for
// comma-separated values it makes the file's bytes on the way and keeps them in the plan.
Result<OutputPlan> planOutput(OutputFormat format, const std::vector<OutputColumn>& columns,
                              RowSource& rows, const OutputOptions& options = {});

// Writes `rows` to `file` as `plan` says, replacing an existing file only once the new one is
// complete. `rows` must be the rows the plan was made from. `digest`, when given, takes the
// file's size and SHA-256 where the format's writer hashes its bytes while writing them
// (comma-separated values); for the others its sha256 stays empty and the file must be read.
Status writeOutput(const OutputPlan& plan, const std::filesystem::path& file, RowSource& rows,
                   platform::FileDigest* digest = nullptr);

}  // namespace norvane::formats
