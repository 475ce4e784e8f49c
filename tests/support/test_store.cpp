#include "test_store.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace norvane::testing {
namespace {

// Runs one statement on the test server's own database; the error text, or empty.
std::string onServer(const std::string& sql) {
    PGconn* conn = PQconnectdb(testServer().c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQerrorMessage(conn);
        PQclear(result);
    }
    PQfinish(conn);
    return error;
}

std::string freshName() {
    static std::atomic<int> counter{0};
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return "norvane_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(now % 1000000);
}

}  // namespace

std::string testServer() {
    const char* server = std::getenv("NORVANE_TEST_PG");
    return server ? std::string(server) : std::string();
}

std::vector<store::Engine> engines() {
    std::vector<store::Engine> list{store::Engine::Sqlite};
    if (!testServer().empty()) list.push_back(store::Engine::PostgreSql);
    return list;
}

std::string engineTestName(const ::testing::TestParamInfo<store::Engine>& info) {
    return info.param == store::Engine::PostgreSql ? "PostgreSql" : "Sqlite";
}

TestStore::TestStore(store::Engine engine) : previous_(store::storeAddress()) {
    address_.engine = engine;
    if (engine == store::Engine::PostgreSql) {
        database_ = freshName();
        // A language's collation, as a centre's database may well have: the store must sort
        // and compare its texts in machine order all the same.
        if (std::string error = onServer("CREATE DATABASE " + database_ +
                                         " TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8' "
                                         "LOCALE_PROVIDER icu ICU_LOCALE 'en-US'");
            !error.empty())
            ADD_FAILURE() << "The test database cannot be created: " << error;
        // In keyword=value form a later keyword overrides an earlier one.
        address_.conninfo = testServer() + " dbname=" + database_;
    }
    store::setStoreAddress(address_);
}

TestStore::~TestStore() {
    store::setStoreAddress(previous_);
    if (!database_.empty()) {
        if (std::string error = onServer("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
            !error.empty())
            ADD_FAILURE() << "The test database cannot be dropped: " << error;
    }
}

}  // namespace norvane::testing
