#pragma once
// A working folder prepared by the start-up, with the user's key file in a folder of the test's
// own, for the tests of the settings and statistics.

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/utilities.h"
#include "program/startup.h"
#include "store/data_session.h"
#include "store/schema.h"
#include "temp_dir.h"

namespace norvane::testing {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        framework::utilities utilities;
        auto state = program::runStartupCore(dir_.path(), utilities);
        ASSERT_TRUE(state.isOk()) << state.status().message();
        dataDir_ = dir_ / "data";
    }

    std::unique_ptr<store::DataSession> session() {
        auto opened = store::DataSession::open(dataDir_);
        EXPECT_TRUE(opened.isOk()) << opened.status().message();
        return std::move(*opened);
    }

    // Sets a field of the system record directly, as an earlier version would have stored it.
    void storeSystemField(std::string_view field, const store::Value& value) {
        auto s = session();
        auto table = s->useTable("SYSTEM");
        ASSERT_TRUE(table.isOk());
        ASSERT_TRUE((*table)->update(1, field, value).isOk());
    }

    store::Value systemField(std::string_view field) {
        auto s = session();
        auto table = s->useTable("SYSTEM");
        auto record = (*table)->read(1);
        EXPECT_TRUE(record.isOk() && *record);
        return (**record).values[static_cast<std::size_t>(store::systemTable().fieldIndex(field))];
    }

    struct AreaRow {
        std::string type;
        std::string areacode;
        std::int64_t count;
        bool exclude;
        store::DateTime lastupdate;
        bool deleted = false;
    };
    void addAcstats(const std::vector<AreaRow>& rows) {
        auto s = session();
        auto table = s->useTable("ACSTATS");
        ASSERT_TRUE(table.isOk());
        for (const AreaRow& row : rows) {
            auto recno = (*table)->appendRecord(
                {row.type, row.areacode, row.count, row.exclude, row.lastupdate});
            ASSERT_TRUE(recno.isOk());
            if (row.deleted) {
                ASSERT_TRUE((*table)->markDeleted(*recno).isOk());
            }
        }
    }

    TempDir dir_;
    std::filesystem::path dataDir_;
};

}  // namespace norvane::testing
