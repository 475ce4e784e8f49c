/*
 * Writes a table out as comma-separated text and reads such a file back in. Both directions go by
 * column position over the fields that are not memos, with one header line first. An export goes
 * to a temporary file that replaces the target at the end. An import runs under an audit entry and
 * tries importWhole, which suits big files for tables other than SYSTEM; when that declines, rows
 * are appended one at a time in a transaction that a bad row undoes. Rows of SYSTEM also pass the
 * checks and password protection of the settings code.
 */
#include "program/table_exchange.h"

#include "audit/audit_log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "framework/ports.h"
#include "platform/atomic_file.h"
#include "platform/secret_box.h"
#include "platform/text.h"
#include "program/system_settings.h"
#include "store/schema.h"
#include "store/table.h"

namespace norvane::program {
namespace {

using store::FieldDef;
using store::FieldType;
using store::Value;

// Doubles each quote inside, as ExchangeReader expects: say "hi" comes out as "say ""hi""". Commas
// and line breaks need nothing more than the outer quotes. An empty text gives "", which an import
// can tell from a blank line.
std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (char c : platform::trimRight(text)) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string exchangeText(const Value& value, FieldType type) {
    switch (type) {
        case FieldType::Character:
            return quotedText(std::get<std::string>(value));
        case FieldType::Integer:
            return std::to_string(std::get<std::int64_t>(value));
        case FieldType::Logical:
            return std::get<bool>(value) ? "T" : "F";
        case FieldType::Date:
            return store::formatDate(std::get<store::Date>(value));
        case FieldType::DateTime:
            return store::formatDateTime(std::get<store::DateTime>(value));
        case FieldType::Memo:
            break;
    }
    return {};
}

// Reads the records of an exchange file one at a time: a quoted field may hold commas, doubled
// quotes and line breaks.
class ExchangeReader {
  public:
    // Keeps a reference, so the stream must outlive the reader. The import loops also ask the same
    // stream for its position and for read errors.
    explicit ExchangeReader(std::istream& in) : in_(in) {}

    // False at the end of the file. `quotedField` tells for each field whether it was quoted.
    bool next(std::vector<std::string>& fields, std::vector<bool>& quotedField, Status& error) {
        fields.clear();
        quotedField.clear();
        ++line_;
        startLine_ = line_;
        int c = in_.get();
        if (c == EOF) return false;
        std::string field;
        bool inQuotes = false, wasQuoted = false, afterQuote = false;
        for (;; c = in_.get()) {
            if (inQuotes) {
                if (c == EOF) {
                    error = Status::invalid(fmt::format(
                        "Line {}: a quoted value is not closed before the end of the file.",
                        startLine_));
                    // Returns true although the record is broken, so callers look at `error`
                    // before they use the fields.
                    return true;
                }
                if (c == '"') {
                    // Two quotes in a row stand for one in the value; a single one closes it.
                    if (in_.peek() == '"') {
                        in_.get();
                        field += '"';
                    } else {
                        inQuotes = false;
                        afterQuote = true;
                    }
                } else {
                    if (c == '\n') ++line_;
                    field += static_cast<char>(c);
                }
                continue;
            }
            // A carriage return ends the record only with a line feed behind it; alone it is part
            // of the value. The end of the file counts as a separator too, so a last line without
            // a line break is still delivered.
            if (c == ',' || c == '\n' || c == EOF || (c == '\r' && in_.peek() == '\n')) {
                fields.push_back(std::move(field));
                quotedField.push_back(wasQuoted);
                field.clear();
                wasQuoted = afterQuote = false;
                // After a comma another field follows even if nothing is there: a, at the end of a
                // line gives two fields, the second empty.
                if (c == ',') continue;
                if (c == '\r') in_.get();
                return true;
            }
            // Only a separator may follow a closing quote; even a blank, as in "ab" ,5 is an
            // error.
            if (afterQuote) {
                error = Status::invalid(
                    fmt::format("Line {}: unexpected text after a closing quote.", startLine_));
                return true;
            }
            // A quote opens a quoted value only as its first character; in 5"x it is kept as plain
            // text.
            if (c == '"' && field.empty() && !wasQuoted) {
                inQuotes = wasQuoted = true;
                continue;
            }
            field += static_cast<char>(c);
        }
    }

    int line() const { return startLine_; }

  private:
    std::istream& in_;
    int line_ = 0;
    int startLine_ = 0;
};

Result<Value> parseField(const std::string& text, const FieldDef& field, int line) {
    auto bad = [&](std::string_view what) {
        return Status::invalid(
            fmt::format("Line {}: \"{}\" is not {} for field {}.", line, text, what, field.name));
    };
    std::string_view trimmed = platform::trim(text);
    switch (field.type) {
        case FieldType::Character:
        case FieldType::Memo:
            return Value{text};
        case FieldType::Integer: {
            std::int64_t number = 0;
            // An empty number is taken as 0, as an empty logical below is taken as F.
            if (trimmed.empty()) return Value{number};
            auto [end, ec] =
                std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
            // Rejects leftovers such as the x in 12x, and numbers that do not fit 64 bits.
            if (ec != std::errc() || end != trimmed.data() + trimmed.size())
                return bad("a whole number");
            return Value{number};
        }
        case FieldType::Logical:
            if (trimmed == "T" || trimmed == "t") return Value{true};
            if (trimmed == "F" || trimmed == "f" || trimmed.empty()) return Value{false};
            return bad("T or F");
        case FieldType::Date: {
            auto date = store::parseDate(trimmed);
            if (!date) return bad("a date MM/DD/YYYY");
            return Value{*date};
        }
        case FieldType::DateTime: {
            auto stamp = store::parseDateTime(trimmed);
            if (!stamp) return bad("a date and time MM/DD/YYYY hh:mm:ss AM");
            return Value{*stamp};
        }
    }
    return bad("a value");
}

// The line feeds in a file: about its records, judged before reading them.
Result<std::int64_t> lineCount(const std::filesystem::path& file) {
    // Binary, so that the line feeds are counted as they stand in the file. Breaks inside quoted
    // values count too, which makes the result an estimate of the records; it serves to choose the
    // way of importing and is passed to beginBulkAppend.
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(std::size_t{1} << 20);
    std::int64_t lines = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read may fill only part of the buffer; gcount() limits the count to what
        // arrived.
        lines += std::count(buffer.begin(), buffer.begin() + in.gcount(), '\n');
    }
    if (in.bad()) return Status::io(fmt::format("The file {} cannot be read.", file.string()));
    return lines;
}

}  // namespace

std::string properCase(std::string_view name) {
    return platform::capitalized(name);
}

std::string exchangeFileName(std::string_view table) {
    return properCase(table) + ".csv";
}

Result<std::int64_t> exportTable(store::DataSession& session, std::string_view table,
                                 const std::filesystem::path& file) {
    // The data folder holds the tables themselves: an export there could replace one of them.
    std::error_code ec;
    if (platform::isInsideFolder(file, session.dataDir()))
        return Status::invalid(fmt::format(
            "The file {} is inside the data folder {}, which holds the program's tables; choose "
            "another folder.",
            file.string(),
            std::filesystem::absolute(session.dataDir(), ec).lexically_normal().string()));
    auto access = session.use(table, store::OpenMode::Shared);
    if (!access.isOk()) return access.status();
    const store::TableDef& def = (*access)->def();

    // A new file of its own beside the target, renamed over it once complete.
    auto out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();
    // The passwords of SYSTEM leave in their protected form, as they are stored; one that an
    // earlier version kept in the clear is protected on the way out.
    const bool system = def.name == store::systemTable().name;
    std::optional<platform::SecretBox> box;
    std::vector<Value> sealed;
    std::vector<std::size_t> written;
    std::string line;
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].type == FieldType::Memo) continue;
        // Asks whether a column came before, not whether i is 0, so a memo in first place leaves
        // no stray comma.
        if (!written.empty()) line += ',';
        line += def.fields[i].name;
        // Rows are written from this list, which keeps them in step with the header.
        written.push_back(i);
    }
    line += "\r\n";
    Status status = (*out)->write(line);
    std::int64_t count = 0;
    Status scanned = (*access)->scan({}, [&](const store::Record& record) {
        const std::vector<Value>* values = &record.values;
        if (system && status.isOk()) {
            // The copy is what gets sealed; the table's own record stays as it is. The box is kept
            // between rows, so the key is opened at most once.
            sealed = record.values;
            status = protectPasswords(sealed, box);
            values = &sealed;
        }
        line.clear();
        for (std::size_t n = 0; n < written.size(); ++n) {
            if (n) line += ',';
            std::size_t i = written[n];
            line += exchangeText((*values)[i], def.fields[i].type);
        }
        line += "\r\n";
        if (status.isOk()) status = (*out)->write(line);
        ++count;
        // A failed write ends the scan. The reason waits in `status`, apart from what the scan
        // itself reports.
        return status.isOk();
    });
    if (!scanned.isOk()) return scanned;
    // Only a file with every row in it takes the place of the target.
    if (status.isOk()) status = (*out)->commit();
    if (!status.isOk())
        return Status::io(fmt::format("The file {} could not be written completely: {}",
                                      file.string(), status.message()));
    return count;
}

// A big file for a table of records of its own (more lines than the table holds, or a cleared
// table) goes in whole: its rows read and checked first, then the table written anew with its
// indexes laid out at once (store::SqlTable::appendWhole), or where that cannot be, appended in
// one transaction with the indexes made once at the end. Nothing: the file is for the record by
// record way.
static Result<std::optional<std::int64_t>> importWhole(store::DataSession& session,
                                                       store::SqlTable& table,
                                                       const std::filesystem::path& file,
                                                       bool clear) {
    const store::TableDef& def = table.def();
    // Its rows need checkSystemValues and protectPasswords, which only the record by record way
    // calls.
    if (def.name == store::systemTable().name) return std::optional<std::int64_t>();
    auto lines = lineCount(file);
    if (!lines.isOk()) return lines.status();
    auto held = table.recordCount();
    if (!held.isOk()) return held.status();
    // The 1 taken off is the header line. For a table of 500,000 records a file of 400,001 lines
    // gives 400,000 <= 500,000 and is declined, unless the table is to be cleared.
    if (*lines - 1 < store::SqlTable::kBulkRecords || (!clear && *lines - 1 <= *held))
        return std::optional<std::int64_t>();
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io(fmt::format("The file {} cannot be opened.", file.string()));
    std::vector<std::size_t> read;
    for (std::size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].type != FieldType::Memo) read.push_back(i);
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    auto& progress = *framework::ports().progress;
    ExchangeReader reader(in);
    std::vector<std::string> fields;
    std::vector<bool> quotedField;
    std::vector<Value> values;
    std::vector<store::BulkRows> pieces;
    Status error;
    std::int64_t added = 0;
    bool header = true;
    // The table is not touched in this loop, so an error simply returns; there is no transaction
    // to roll back.
    while (reader.next(fields, quotedField, error)) {
        if (!error.isOk()) return error;
        // The header is skipped without a look at its names: columns are matched by position.
        if (header) {
            header = false;
            continue;
        }
        // An empty quoted value is a real row in a table of one column, so only an unquoted empty
        // line is passed over.
        if (fields.size() == 1 && fields[0].empty() && !quotedField[0]) continue;  // blank line
        if (fields.size() != read.size())
            return Status::invalid(fmt::format("Line {}: {} values where table {} takes {}.",
                                               reader.line(), fields.size(), def.name,
                                               read.size()));
        values.clear();
        // Memo fields are not in the file and keep these blanks.
        for (const FieldDef& field : def.fields) values.push_back(store::blankValue(field.type));
        for (std::size_t n = 0; n < read.size(); ++n) {
            auto value = parseField(fields[n], def.fields[read[n]], reader.line());
            if (!value.isOk()) return value.status();
            values[read[n]] = std::move(*value);
        }
        // Starts a piece at rows 0, 65536, 131072 and so on, so back() has a piece to refer to
        // from the first row.
        if (added % 65536 == 0) pieces.emplace_back(def);
        if (Status kept = pieces.back().add(values); !kept.isOk())
            return Status::invalid(fmt::format("Line {}: {}", reader.line(), kept.message()));
        if (++added % 65536 == 0 && size > 0) {
            // Progress goes by bytes read: 3 MB into a file of 12 MB shows 25.
            auto at = static_cast<double>(in.tellg());
            progress.update(at * 100.0 / static_cast<double>(size),
                            "File: " + properCase(def.name));
        }
    }
    if (!error.isOk()) return error;
    // A read error ends the loop just as the end of the file does; only bad() tells them apart.
    if (in.bad()) return Status::io(fmt::format("The file {} cannot be read.", file.string()));
    using Held = store::SqlTable::Held;
    auto whole = table.appendWhole(pieces, clear ? Held::Remove : Held::Keep);
    if (!whole.isOk()) return whole.status();
    // False here means the pieces were not taken, and they are then appended in a transaction
    // instead.
    if (*whole) return std::optional<std::int64_t>(added);
    NORVANE_RETURN_IF_ERROR(session.begin());
    auto fail = [&](Status status) {
        session.rollback();
        return status;
    };
    if (clear) {
        // Inside the transaction, so a later failure brings the removed records back.
        if (Status zapped = table.zap(); !zapped.isOk()) return fail(zapped);
    }
    if (Status bulk = table.beginBulkAppend(added); !bulk.isOk()) return fail(bulk);
    for (const store::BulkRows& piece : pieces)
        if (Status appended = table.appendRows(piece); !appended.isOk()) return fail(appended);
    if (Status indexed = table.endBulkAppend(); !indexed.isOk()) return fail(indexed);
    NORVANE_RETURN_IF_ERROR(session.commit());
    return std::optional<std::int64_t>(added);
}

static Result<std::int64_t> importTableUnrecorded(store::DataSession& session,
                                                  std::string_view table,
                                                  const std::filesystem::path& file, bool clear) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Status::io(fmt::format("The file {} cannot be opened.", file.string()));
    auto access = session.use(table, store::OpenMode::Exclusive);
    if (!access.isOk()) return access.status();
    // Only a store::SqlTable has the whole-file way; another kind gives null here and goes on
    // below.
    if (auto* records = dynamic_cast<store::SqlTable*>(*access)) {
        // importWhole reads through a stream of its own, so `in` still stands at the first byte
        // when it declines.
        auto whole = importWhole(session, *records, file, clear);
        if (!whole.isOk()) return whole.status();
        if (whole->has_value()) return **whole;
    }
    const store::TableDef& def = (*access)->def();
    std::vector<std::size_t> read;
    for (std::size_t i = 0; i < def.fields.size(); ++i)
        if (def.fields[i].type != FieldType::Memo) read.push_back(i);

    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    auto& progress = *framework::ports().progress;
    NORVANE_RETURN_IF_ERROR(session.begin());
    // Each early return between begin() and commit() goes through here, so no transaction is left
    // open and no part of the file stays in.
    auto fail = [&](Status status) {
        session.rollback();
        return status;
    };
    if (clear) {
        Status zapped = (*access)->zap();
        if (!zapped.isOk()) return fail(zapped);
    }
    // A big file goes in with the table's indexes made once at the end.
    auto lines = lineCount(file);
    if (!lines.isOk()) return fail(lines.status());
    if (Status bulk = (*access)->beginBulkAppend(*lines - 1); !bulk.isOk()) return fail(bulk);
    const bool system = def.name == store::systemTable().name;
    std::optional<platform::SecretBox> box;
    ExchangeReader reader(in);
    std::vector<std::string> fields;
    std::vector<bool> quotedField;
    std::vector<Value> values;
    Status error;
    std::int64_t added = 0;
    bool header = true;
    while (reader.next(fields, quotedField, error)) {
        if (!error.isOk()) return fail(error);
        if (header) {
            header = false;
            continue;
        }
        if (fields.size() == 1 && fields[0].empty() && !quotedField[0]) continue;  // blank line
        if (fields.size() != read.size())
            return fail(
                Status::invalid(fmt::format("Line {}: {} values where table {} takes {}.",
                                            reader.line(), fields.size(), def.name, read.size())));
        values.clear();
        for (const FieldDef& field : def.fields) values.push_back(store::blankValue(field.type));
        for (std::size_t n = 0; n < read.size(); ++n) {
            auto value = parseField(fields[n], def.fields[read[n]], reader.line());
            if (!value.isOk()) return fail(value.status());
            values[read[n]] = std::move(*value);
        }
        // SYSTEM takes what the settings screen takes, its passwords only in protected form.
        if (system) {
            // Comes before the sealing because the limit of 15 characters can be judged only on
            // the clear text.
            Status checked = checkSystemValues(values);
            if (!checked.isOk())
                return fail(
                    Status::invalid(fmt::format("Line {}: {}", reader.line(), checked.message())));
            Status sealed = protectPasswords(values, box);
            if (!sealed.isOk())
                return fail(Status::invalid(
                    fmt::format("Line {}: {}\r\rThe passwords are not saved in the clear.",
                                reader.line(), sealed.message())));
        }
        // Appended as it is read, so a bad row 5 finds four rows already in the table; fail()
        // takes them out again.
        Status appended = (*access)->append(values);
        if (!appended.isOk())
            return fail(
                Status::invalid(fmt::format("Line {}: {}", reader.line(), appended.message())));
        if (++added % 65536 == 0 && size > 0) {
            auto at = static_cast<double>(in.tellg());
            progress.update(at * 100.0 / static_cast<double>(size),
                            "File: " + properCase(def.name));
        }
    }
    if (!error.isOk()) return fail(error);
    if (in.bad())
        return fail(Status::io(fmt::format("The file {} cannot be read.", file.string())));
    // The index work put off by beginBulkAppend is done in this call, so it has to come before the
    // commit.
    if (Status indexed = (*access)->endBulkAppend(); !indexed.isOk()) return fail(indexed);
    NORVANE_RETURN_IF_ERROR(session.commit());
    return added;
}

Result<std::int64_t> importTable(store::DataSession& session, std::string_view table,
                                 const std::filesystem::path& file, bool clear) {
    audit::Json details = {{"options", {{"table", std::string(table)}, {"clear", clear}}},
                           {"inputs", audit::Json::array({audit::fileFacts(file)})}};
    // The first function does the import and the second turns its number of added records into the
    // entry's counts.
    return audit::recorded<std::int64_t>(
        session.dataDir(), "table import", std::move(details),
        [&] { return importTableUnrecorded(session, table, file, clear); },
        [](std::int64_t added) {
            return audit::Json{{"counts", {{"added", added}}}};
        });
}

}  // namespace norvane::program
