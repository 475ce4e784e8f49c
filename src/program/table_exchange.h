#pragma once
// Exchange files: whole tables copied out to comma-separated text and loaded back.
//
// The first line holds the field names; every further line one record, its fields in the table's
// order: numbers as plain digits, dates as MM/DD/YYYY, date-times as MM/DD/YYYY hh:mm:ss AM or PM,
// logicals as T or F, an empty date or date-time as an empty field, and text in double quotes with
// its trailing blanks removed (a double quote inside doubled). Memo fields are left out. Records
// marked for deletion are not written. Lines end with CR LF; reading takes LF as well.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::program {

// "ACSTATS" -> "Acstats"
std::string properCase(std::string_view name);
// The file an export of the table writes: the table's name in proper case and ".csv".
std::string exchangeFileName(std::string_view table);

// Writes the table to `file`, replacing it; nothing is left behind when the export fails.
// Returns the number of records written.
Result<std::int64_t> exportTable(store::DataSession& session, std::string_view table,
                                 const std::filesystem::path& file);

// Appends the records of `file` (its first line skipped) to the table, held for exclusive use;
// with `clear`, first removes every record for good. One transaction: a malformed line (reported
// with its number) or any failure leaves the table as it was. Returns the records added.
Result<std::int64_t> importTable(store::DataSession& session, std::string_view table,
                                 const std::filesystem::path& file, bool clear);

}  // namespace norvane::program
