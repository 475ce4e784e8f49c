#pragma once
// A database for the single number look-up: national numbers in 212 and 305 (305 a no-sell
// zone), 416 with only deleted national numbers, 718 known only to the company list, 646 only to
// the state list, and 212 numbers on the state and company lists (one company row deleted).

#include <gtest/gtest.h>

#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "temp_dir.h"

namespace norvane::testing {

class LookUpTest : public ::testing::Test {
  public:
    void SetUp() override {
        dataDir_ = dir_ / "data";
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dataDir_).isOk());
        fillLists(dataDir_);
    }

    static void fillLists(const std::filesystem::path& dataDir) {
        auto setup = std::move(*store::DataSession::open(dataDir));
        auto national = setup->useNational(store::OpenMode::Exclusive);
        std::vector<std::uint32_t> n212{5551234}, n305{5550000}, n416{42};
        ASSERT_TRUE((*national)->appendNumbers(212, n212).isOk());
        ASSERT_TRUE((*national)->appendNumbers(305, n305).isOk());
        ASSERT_TRUE((*national)->appendNumbers(416, n416).isOk());
        ASSERT_TRUE((*national)->deleteArea(416).isOk());
        auto stats = setup->useTable("ACSTATS");
        ASSERT_TRUE((*stats)
                        ->append({std::string("NDNC"), std::string("305"), std::int64_t{1}, true})
                        .isOk());
        auto state = setup->use("STATEDNC");
        ASSERT_TRUE(state.isOk());
        for (auto [ac, ph] : {std::pair{"212", "5550001"}, {"646", "5550000"}})
            ASSERT_TRUE(
                (*state)->append({std::string("NY"), std::string(ac), std::string(ph)}).isOk());
        auto company = setup->useTable("COMPDATA");
        for (auto [ac, ph] : {std::pair{"212", "5552222"}, {"718", "5554444"}, {"212", "5559999"}})
            ASSERT_TRUE((*company)->append({std::string(ac), std::string(ph)}).isOk());
        ASSERT_TRUE((*company)->markDeleted(3).isOk());
    }

  protected:
    TempDir dir_;
    std::filesystem::path dataDir_;
};

}  // namespace norvane::testing
