#pragma once
// Comma-separated values: the column names in the first line, then one line per row. Every value
// is written as text in double quotes (a quote inside doubled) without its trailing blanks.
// Lines end in CR LF, as the programs that read these lists expect. The text is Windows-1252
// unless UTF-8 is asked for.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/writer_table.h"
#include "formats/writer_text.h"
#include "platform/sha256.h"
#include "platform/status.h"

namespace norvane::formats {

struct CsvWriteOptions {
    TextEncoding encoding = TextEncoding::Windows1252;
    // When set, takes the size and SHA-256 of the bytes written, hashed while they are written.
    platform::FileDigest* digest = nullptr;
};

// Writes `rows` under `columns` to `file`, replacing it only once all of it was written.
Status writeCsv(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows, const CsvWriteOptions& options = {});

// Makes the lines of such a file, and counts the values that hold characters the encoding has no
// place for (written as '?', see writer_text.h).
class CsvLines {
  public:
    explicit CsvLines(TextEncoding encoding) : encoding_(encoding) {}
    // Appends the names line of `columns` to `out`.
    void appendNames(const std::vector<OutputColumn>& columns, std::string& out);
    // Appends the line of `row` to `out`.
    void appendRow(const OutputRow& row, std::string& out);
    // The same for a row given as views of its values.
    void appendValues(std::span<const std::string_view> values, std::string& out);
    // How many of the values appended so far, names included, hold such characters.
    std::size_t replacedValues() const { return replacedValues_; }

  private:
    void appendValue(std::string_view value, std::string& out);

    TextEncoding encoding_;
    std::string scratch_;
    std::size_t replacedValues_ = 0;
};

// Reads every row of `rows` (through a RowReader, for `columns`) and makes the lines of the file,
// the names line first. The text is handed in order, in pieces of a few thousand lines, to
// `take(std::string& piece)`, which returns a Status and may take the piece's contents; the lines
// are made by several threads while the rows are read. `replacedValues` is then the count
// CsvLines::replacedValues gives.
Status makeCsvText(const std::vector<OutputColumn>& columns, RowSource& rows, TextEncoding encoding,
                   const std::function<Status(std::string&)>& take, std::size_t& replacedValues);

// Writes text made by CsvLines, held in pieces in order, to `file` as writeCsv does (`digest` as
// CsvWriteOptions has it).
Status writeCsvText(const std::filesystem::path& file, const std::vector<std::string>& pieces,
                    platform::FileDigest* digest = nullptr);

// How many values of an indexed source (RowSource::indexed), names included, hold characters
// `encoding` has no place for: the count makeCsvText gives, found on several threads without
// making the text.
std::size_t csvReplacedValues(const std::vector<OutputColumn>& columns, const RowSource& rows,
                              TextEncoding encoding);

}  // namespace norvane::formats
