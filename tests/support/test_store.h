#pragma once
// The store engines a suite runs on, and a fresh store of one engine for each test.
//
// SQLite always; PostgreSQL as well when the environment variable NORVANE_TEST_PG holds a libpq
// connection string in keyword=value form (e.g. "host=/tmp/pg user=postgres dbname=postgres") of
// a server where the tests may create databases. A suite runs on each engine through one test
// parameter:
//
//   class TablesTest : public ::testing::TestWithParam<store::Engine> { ... TestStore
//   store_{GetParam()}; }; INSTANTIATE_TEST_SUITE_P(Engines, TablesTest,
//   ::testing::ValuesIn(engines()), engineTestName);

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/store_address.h"

namespace norvane::testing {

// SQLite, then PostgreSQL when NORVANE_TEST_PG is set.
std::vector<store::Engine> engines();
// The test name suffix of an engine: "Sqlite" or "PostgreSql".
std::string engineTestName(const ::testing::TestParamInfo<store::Engine>& info);
// The server of NORVANE_TEST_PG; empty when it is not set.
std::string testServer();

// A fresh, empty store of an engine for one test. For PostgreSQL a database of its own is
// created on the test server and dropped (with any sessions still on it) at the end. While the
// object lives the process's store address points to it; the address before comes back after.
class TestStore {
  public:
    explicit TestStore(store::Engine engine);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    const store::StoreAddress& address() const { return address_; }
    store::Engine engine() const { return address_.engine; }
    // The database's name on the server (empty for SQLite).
    const std::string& database() const { return database_; }

  private:
    store::StoreAddress previous_;
    store::StoreAddress address_;
    std::string database_;
};

}  // namespace norvane::testing
