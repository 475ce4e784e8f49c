// The exemptions import of a long file: read in pieces parsed on several threads, every good
// line is stored once and in the file's order, and every line not stored is reported with its
// number in the whole file, whichever way the table is written.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "company_fixture.h"
#include "imports/exemption_import.h"
#include "session_sql.h"

namespace norvane::imports {
namespace {

using testing::CompanyImportTest;

TEST_F(CompanyImportTest, ALongExemptionFileKeepsItsOrderAndNumbersEveryRefusedLine) {
    const char* ends[] = {"\n", "\r\n", "\r", "\r\n\r\n"};
    std::string file;
    std::vector<std::string> stored;
    std::vector<std::size_t> refusedLines;
    std::size_t line = 0;
    for (int i = 0; file.size() < 1'500'000; ++i) {
        // Every 9,973rd line has a kind that is no kind; pieces are about 256 KB, so the refused
        // lines fall in several of them.
        const bool bad = i % 9973 == 5000;
        file +=
            fmt::format("{},{:07},{},01/{:02}/2026", 200 + i % 700, i, bad ? "X" : "P", 1 + i % 28);
        ++line;
        if (bad)
            refusedLines.push_back(line);
        else
            stored.push_back(fmt::format("{}|{:07}", 200 + i % 700, i));
        file += ends[i % 4];
        if (i % 4 == 3) ++line;  // the blank line after it
    }
    const auto path = write("exempt.csv", file);
    for (std::int64_t rebuildFrom : {std::int64_t{100'000'000}, std::int64_t{1}}) {
        SCOPED_TRACE(rebuildFrom);
        auto s = session();
        auto outcome = importExemptionFile(*s, path, true, {2026, 12, 30}, rebuildFrom);
        ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
        EXPECT_EQ(outcome->added, static_cast<std::int64_t>(stored.size()));
        std::vector<std::size_t> numbers;
        for (const RefusedLine& refused : outcome->refused) numbers.push_back(refused.line);
        EXPECT_EQ(numbers, refusedLines);
        ASSERT_FALSE(outcome->refused.empty());
        EXPECT_EQ(outcome->refused[0].reason, "the kind \"X\" is not P, I or C");
        std::vector<std::string> rows;
        ASSERT_TRUE((*s->useTable("EXEMPTS"))
                        ->scan({false, ""},
                               [&](const store::Record& r) {
                                   rows.push_back(std::get<std::string>(r.values[0]) + "|" +
                                                  std::get<std::string>(r.values[1]));
                                   return true;
                               })
                        .isOk());
        EXPECT_EQ(rows, stored);
    }
}

}  // namespace
}  // namespace norvane::imports
