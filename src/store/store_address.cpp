/*
 * Keeps the one store address of the process and translates engine names to and from the enum.
 * Setting replaces the address in place, so references handed out earlier show the new value. No
 * lock is taken, so set it before other threads read it.
 */
#include "store/store_address.h"

#include <fmt/format.h>

#include <cctype>

#include "platform/text.h"

namespace norvane::store {
namespace {

StoreAddress& current() {
    // Built on the first call, so it is ready whichever function here is called first.
    static StoreAddress address;
    return address;
}

}  // namespace

void setStoreAddress(StoreAddress address) {
    current() = std::move(address);
}

const StoreAddress& storeAddress() {
    return current();
}

std::string_view engineName(Engine engine) {
    return engine == Engine::PostgreSql ? "postgresql" : "sqlite";
}

Result<Engine> engineNamed(std::string_view name) {
    std::string key(platform::trim(name));
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key.empty() || key == "sqlite") return Engine::Sqlite;
    if (key == "postgresql" || key == "postgres") return Engine::PostgreSql;
    return Status::invalid(
        fmt::format("The database engine \"{}\" is not known; use sqlite or postgresql.", name));
}

std::string describe(const StoreAddress& address) {
    if (address.engine == Engine::Sqlite) return "SQLite files in the data folder";
    return fmt::format("PostgreSQL: {}", address.conninfo);
}

}  // namespace norvane::store
