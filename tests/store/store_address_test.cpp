/*
 * Checks how engine names are read from text and that a TestStore puts back the store address it
 * found. That address is shared state reached through free functions, so a test that sets it has
 * to reset it at its end. The EngineTest suites are also started here, once for each engine that
 * engines() gives.
 */
#include "store/store_address.h"

#include <gtest/gtest.h>

#include "store_fixture.h"
#include "test_store.h"

namespace norvane::testing {
namespace {

TEST(StoreAddressTest, EngineNamesOfTheSettingsFile) {
    struct Case {
        const char* text;
        bool known;
        store::Engine engine;
    } cases[] = {
        {"sqlite", true, store::Engine::Sqlite},
        {"  SQLite ", true, store::Engine::Sqlite},
        {"", true, store::Engine::Sqlite},
        {"postgresql", true, store::Engine::PostgreSql},
        {"PostgreSQL", true, store::Engine::PostgreSql},
        {"mysql", false, store::Engine::Sqlite},
        {"sqlite3", false, store::Engine::Sqlite},
    };
    for (const auto& c : cases) {
        auto engine = store::engineNamed(c.text);
        EXPECT_EQ(engine.isOk(), c.known) << c.text;
        // For a refused name the engine in the table is only a filler, so it is not compared.
        if (engine.isOk()) {
            EXPECT_EQ(*engine, c.engine) << c.text;
        }
    }
    for (auto engine : {store::Engine::Sqlite, store::Engine::PostgreSql})
        EXPECT_EQ(*store::engineNamed(store::engineName(engine)), engine);
}

TEST(StoreAddressTest, ATestStoreGivesTheAddressBackAfterIt) {
    store::StoreAddress before{store::Engine::PostgreSql, "host=elsewhere dbname=x"};
    store::setStoreAddress(before);
    {
        TestStore store(store::Engine::Sqlite);
        EXPECT_EQ(store::storeAddress().engine, store::Engine::Sqlite);
    }
    EXPECT_EQ(store::storeAddress(), before);
    // Leaves the default address, not the made-up one, to the tests that follow.
    store::setStoreAddress({});
}

}  // namespace

// The store's suites that run on each engine (EngineTest in store_fixture.h).
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::ValuesIn(engines()), engineTestName);

}  // namespace norvane::testing
