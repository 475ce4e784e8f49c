#pragma once
// A working folder whose data holds, in several tables, records marked for deletion, for the tests
// of the upgrade and of the structure check that runs it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/state_table.h"
#include "temp_dir.h"

namespace norvane::store {

class UpgradeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dbcbuilder(kCreateAll, "norvane", data()).isOk());
        ASSERT_TRUE(checksys(data()).isOk());
        auto s = session();
        auto comp = *s->useTable("COMPDATA");
        for (const char* phone : {"5550001", "5550002", "5550003"})
            ASSERT_TRUE(comp->append({std::string("212"), std::string(phone),
                                      std::string("Name ") + phone, Date{2026, 1, 2}})
                            .isOk());
        ASSERT_TRUE(comp->markDeleted(2).isOk());
        auto national = *s->useNational(OpenMode::Exclusive);
        std::vector<std::uint32_t> phones;
        for (std::uint32_t i = 0; i < 5000; ++i) phones.push_back(i * 13);
        ASSERT_TRUE(national->appendNumbers(212, phones).isOk());
        ASSERT_TRUE(national->appendNumber(212, 13).isOk());  // a second copy
        ASSERT_TRUE(national->appendNumber(305, 1234567).isOk());
        ASSERT_TRUE(national->flush().isOk());
        ASSERT_TRUE(*national->deleteNumber(305, 1234567));
        ASSERT_TRUE(national->flush().isOk());
        auto states = *s->useStates(OpenMode::Exclusive);
        std::vector<std::uint64_t> tx{2125550001, 2125550002}, ny{7185550003};
        ASSERT_TRUE(states->appendNumbers("TX", tx).isOk());
        ASSERT_TRUE(states->appendNumbers("NY", ny).isOk());
        ASSERT_TRUE(states->flush().isOk());
    }

    std::filesystem::path work() const { return dir_.path(); }
    std::filesystem::path data() const { return dir_.path() / "data"; }
    std::unique_ptr<DataSession> session() {
        auto opened = DataSession::open(data());
        EXPECT_TRUE(opened.isOk()) << opened.status().message();
        return std::move(*opened);
    }
    std::int64_t count(std::string_view table) {
        auto s = session();
        auto t = s->use(table);
        EXPECT_TRUE(t.isOk()) << t.status().message();
        return t.isOk() ? *(*t)->recordCount() : -1;
    }
    std::vector<std::string> leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work()))
            if (entry.path().filename().string().rfind("data-upgrade-", 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

    norvane::testing::TempDir dir_;
};

}  // namespace norvane::store
