// norvane-cli import-company: appending a list, clearing it only with --yes, a missing file.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "company_fixture.h"

namespace norvane::imports {
namespace {

using testing::CompanyImportTest;

TEST_F(CompanyImportTest, CliImportsAndClearsOnlyWithYes) {
    auto file = write("c.csv", "201,5551234,Ann,01/02/2024\n305,5550000,Bob\n");
    auto run = norvane::testing::runCliIn(dir_.path(), {"import-company", file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2 entries added to the company list.\n");
    EXPECT_EQ(run.err, "");

    // A date that is no date is reported, and the import still succeeds.
    auto undated = norvane::testing::runCliIn(
        dir_.path(), {"import-company", write("u.csv", "201,5551236,Cy,02/30/2026\n").string()});
    EXPECT_EQ(undated.status, 0) << undated.err;
    EXPECT_EQ(undated.out, "1 entry added to the company list.\n");
    EXPECT_NE(undated.err.find("1 line of u.csv holds a date added that is no date"),
              std::string::npos)
        << undated.err;

    auto declined =
        norvane::testing::runCliIn(dir_.path(), {"import-company", file.string(), "--clear"});
    EXPECT_NE(declined.status, 0);
    EXPECT_NE(declined.err.find("If you proceed, all company DNC data will be deleted!"),
              std::string::npos);
    EXPECT_EQ(rows().size(), 3u);

    auto cleared = norvane::testing::runCliIn(
        dir_.path(), {"--yes", "import-company", file.string(), "--clear"});
    EXPECT_EQ(cleared.status, 0) << cleared.err;
    EXPECT_EQ(rows(), (std::vector<std::string>{"201|5551234|Ann|01/02/2024|D",
                                                "305|5550000|Bob||D", "201|5551236|Cy||D",
                                                "201|5551234|Ann|01/02/2024", "305|5550000|Bob|"}));

    auto missing = norvane::testing::runCliIn(dir_.path(), {"import-company", "nofile.csv"});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("NOFILE.CSV does not exist"), std::string::npos);
}

}  // namespace
}  // namespace norvane::imports
