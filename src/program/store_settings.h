#pragma once
// Which store the program works on, as the settings file's [Database] section names it:
//
//   [Database]
//   Engine=sqlite                 the SQLite files of the data folder (the default)
//   Engine=postgresql             a PostgreSQL database that several seats share
//   Connection=host=db1 dbname=norvane user=dnc   a libpq connection string or URI
//
// A password is never written there (nor given on the command line): libpq's password file, a
// service file or the environment give it, as they do for PostgreSQL's own tools. A connection
// that carries one is refused before anything connects.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/store_address.h"

namespace norvane::program {

inline constexpr const char* kDatabaseSection = "Database";
inline constexpr const char* kEngineKey = "Engine";
inline constexpr const char* kConnectionKey = "Connection";

// The settings of a libpq connection, by keyword (a URI's parts under the keywords libpq gives
// them: user, password, host, port, dbname and each query parameter). A keyword given twice keeps
// its last value, as libpq does. Malformed text (an unclosed quotation mark, a keyword without
// "=", a bad percent escape) is an Invalid status saying what is wrong.
Result<std::multimap<std::string, std::string, std::less<>>> connectionSettings(
    std::string_view conninfo);

// Refuses a connection that carries a password, directly (password=..., a URI's user:password@ or
// ?password=) or inside the connection string that a dbname may itself hold. `where` names where
// the connection was written (the settings file's entry, the command-line option) in the message.
Status checkNoPassword(std::string_view conninfo, std::string_view where);

// The store that the settings file names, checked as above. A settings file without a [Database]
// section, or with a blank Engine, names the SQLite files.
Result<store::StoreAddress> storeFromSettings(const std::filesystem::path& settingsFile);

// The store that a command-line option (`option`: --database, --to) names: "sqlite" for the
// SQLite files, anything else a PostgreSQL connection (checked as above).
Result<store::StoreAddress> storeFromOption(std::string_view value,
                                            std::string_view option = "--database");

// Writes the store into the settings file's [Database] section (Engine=, and Connection= for
// PostgreSQL; an existing Connection= is kept for SQLite, so that a move back can find it).
// The other lines of the file are kept.
Status writeStoreSettings(const std::filesystem::path& settingsFile,
                          const store::StoreAddress& address);

// The store for people, with no password in it: "SQLite files in /work/data" or "PostgreSQL
// database norvane on host db1, port 5432, user dnc" (the parts that the connection leaves out are
// left to libpq's defaults and said so).
std::string describeStore(const store::StoreAddress& address, const std::filesystem::path& dataDir);

}  // namespace norvane::program
