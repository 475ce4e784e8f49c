#pragma once
// Where the store lives: the embedded SQLite files of the data folder (the default, for a single
// seat) or one PostgreSQL database that every seat of a call centre shares. The address is
// process-wide: the settings file or a command-line option sets it once at start-up, and every
// data session the program opens afterwards goes to it.

#include <string>
#include <string_view>

#include "platform/status.h"

namespace norvane::store {

enum class Engine { Sqlite, PostgreSql };

struct StoreAddress {
    Engine engine = Engine::Sqlite;
    // A libpq connection string or URI (host, port, dbname, user, sslmode); empty for SQLite.
    // Never a password: libpq's password file, a service file or the environment supply it.
    std::string conninfo;

    bool operator==(const StoreAddress&) const = default;
};

void setStoreAddress(StoreAddress address);
const StoreAddress& storeAddress();

// "sqlite" and "postgresql", as the settings file writes them.
std::string_view engineName(Engine engine);
// The engine of a settings value ("sqlite", "postgresql", any case; blank is SQLite).
Result<Engine> engineNamed(std::string_view name);
// A line for people: "SQLite files in the data folder" or "PostgreSQL: <conninfo>".
std::string describe(const StoreAddress& address);

}  // namespace norvane::store
