#pragma once
// The imports tests' working folder with helpers to write a company list file and read COMPDATA
// back, for the tests of the company list's import.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "import_fixture.h"
#include "store/data_session.h"

namespace norvane::imports::testing {

class CompanyImportTest : public ImportTest {
  protected:
    std::unique_ptr<store::DataSession> session() {
        return std::move(*store::DataSession::open(dataDir()));
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        auto path = importDir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Every COMPDATA row in record order as "areacode|phone|name|date|D" (D: marked deleted).
    std::vector<std::string> rows() {
        auto s = session();
        std::vector<std::string> out;
        EXPECT_TRUE((*s->useTable("COMPDATA"))
                        ->scan({true, ""},
                               [&](const store::Record& r) {
                                   out.push_back(std::get<std::string>(r.values[0]) + "|" +
                                                 std::get<std::string>(r.values[1]) + "|" +
                                                 std::get<std::string>(r.values[2]) + "|" +
                                                 store::toText(r.values[3]) +
                                                 (r.deleted ? "|D" : ""));
                                   return true;
                               })
                        .isOk());
        return out;
    }
};

}  // namespace norvane::imports::testing
