#pragma once
// A fresh data folder with the whole database in it, for the store's tests: StoreTest on the
// SQLite files, EngineTest on each engine of engines() (test_store.h) through its parameter.

#include <gtest/gtest.h>

#include <optional>

#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "temp_dir.h"
#include "test_store.h"

namespace norvane::testing {

class StoreTestBase {
  protected:
    void makeStore(store::Engine engine) {
        store_.emplace(engine);
        dataDir_ = dir_.path() / "data";
        auto made = store::dbcbuilder(store::kCreateAll, "norvane", dataDir_);
        ASSERT_TRUE(made.isOk()) << made.message();
    }

    std::unique_ptr<store::DataSession> session(
        store::Environment environment = store::screenEnvironment()) {
        auto opened = store::DataSession::open(dataDir_, environment);
        EXPECT_TRUE(opened.isOk()) << opened.status().message();
        return opened.isOk() ? std::move(*opened) : nullptr;
    }

    bool onPostgres() const { return store_ && store_->engine() == store::Engine::PostgreSql; }

    TempDir dir_;
    std::optional<TestStore> store_;
    std::filesystem::path dataDir_;
};

class StoreTest : public ::testing::Test, public StoreTestBase {
  protected:
    void SetUp() override { makeStore(store::Engine::Sqlite); }
};

class EngineTest : public ::testing::TestWithParam<store::Engine>, public StoreTestBase {
  protected:
    void SetUp() override { makeStore(GetParam()); }
};

}  // namespace norvane::testing
