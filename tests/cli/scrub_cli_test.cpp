// norvane-cli scrub end to end, in process: load options, field choices, formats, the printed
// report and the report rows as JSON lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_run.h"
#include "cli_store.h"
#include "formats/dbf_reader.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::readFile;
using testing::writeFile;

using testing::CliRun;

// The working folder on the store of each engine.
class ScrubCliTest : public ::testing::TestWithParam<store::Engine> {
  protected:
    void SetUp() override {
        testing::pointAtStore(dir_.path(), store_);
        writeFile(dir_ / "dnc.csv", "areacode,phone\n\"212\",5551234\n\"212\",5550001\n");
        ASSERT_EQ(cli({"import-table", "DNCDATA", path("dnc.csv")}).status, 0);
        writeFile(dir_ / "calls.csv",
                  "Name,Home,Work,Zip\r\n"
                  "\"Ann\",\"212-555-1234\",\"212-555-0100\",\"10001\"\r\n"
                  "\"Bob\",\"(999) 555-1234\",\"\",\"10002\"\r\n"
                  "\"Cy\",\"\",\"\",\"10003\"\r\n"
                  "\"Di\",\"1-999-555-0000\",\"998-555-0000\",\"10004\"\r\n");
    }

    CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    testing::TempDir dir_;
    testing::TestStore store_{GetParam()};
};

TEST_P(ScrubCliTest, WritesTheOutputPrintsTheReportAndTheRowsAsJson) {
    CliRun run = cli({"scrub", "--header", "--option", "2", "--format", "dbf", "--out",
                      path("out.dbf"), "--report-json", path("rows.json"), path("calls.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Scrubbing Call List... 100%: Cleaning Output List...\n");
    // The phone fields were found by themselves: the ZIP codes are too short to be numbers.
    auto table = formats::readDbf(dir_ / "out.dbf");
    ASSERT_TRUE(table.isOk()) << table.status().message();
    std::vector<std::string> names;
    for (const auto& column : table->columns) names.push_back(column.name);
    EXPECT_THAT(names, ElementsAre("NAME", "ERRHOME", "HOME", "ERRWORK", "WORK", "ZIP"));
    EXPECT_THAT(table->rows,
                ElementsAre(ElementsAre("Ann", "*NDNC", "212-555-1234", "", "", "10001"),
                            ElementsAre("Bob", "*INVAC", "(999) 555-1234", "", "", "10002"),
                            ElementsAre("Di", "*INVAC", "1-999-555-0000", "*INVAC", "998-555-0000",
                                        "10004")));
    EXPECT_THAT(run.out, HasSubstr("Output File:" + path("out.dbf") + "\n"));
    EXPECT_THAT(run.out, HasSubstr("          No NDNC data for Area Code: 999"));

    std::vector<std::string> lines;
    std::istringstream json(readFile(dir_ / "rows.json"));
    for (std::string line; std::getline(json, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_THAT(lines, ::testing::Contains(
                           "{\"rectype\": \"TOTREC\", \"count\": 4, \"reptsort\": 200, \"desc\": "
                           "\"Records in the call list\"}"));
    // The missing area codes come last, the most frequent first.
    EXPECT_EQ(lines[lines.size() - 2],
              "{\"rectype\": \"MISSAC\", \"count\": 2, \"reptsort\": 899998, \"desc\": \"     "
              "     No NDNC data for Area Code: 999\"}");
    EXPECT_EQ(lines.back(),
              "{\"rectype\": \"MISSAC\", \"count\": 1, \"reptsort\": 899999, \"desc\": \"     "
              "     No NDNC data for Area Code: 998\"}");
}

TEST_P(ScrubCliTest, ExportAndScrubChooseTheFieldsAndTheFormatFollowsTheOutputsName) {
    CliRun run = cli({"scrub", "--header", "--export", "name, home", "--scrub", "HOME", "--out",
                      path("out.txt"), path("calls.csv")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Option 1 by default: no code columns, the flagged numbers blanked, their records dropped.
    EXPECT_EQ(readFile(dir_ / "out.txt"), "");
    CliRun all = cli({"scrub", "--header", "--export", "name,home", "--scrub", "home", "--option",
                      "3", "--out", path("out.txt"), path("calls.csv")});
    ASSERT_EQ(all.status, 0) << all.err;
    // Delimited fields are 100 characters wide, code columns 6.
    auto line = [](std::string name, std::string code, std::string home) {
        name.resize(100, ' ');
        code.resize(6, ' ');
        home.resize(100, ' ');
        return name + code + home + "\r\n";
    };
    EXPECT_EQ(readFile(dir_ / "out.txt"), line("Ann", "*NDNC", "212-555-1234") +
                                              line("Bob", "*INVAC", "(999) 555-1234") +
                                              line("Di", "*INVAC", "1-999-555-0000"));
}

TEST_P(ScrubCliTest, ScrubsAFixedWidthListWithItsDefaultOutputBesideIt) {
    writeFile(dir_ / "fixed.dat", "Ann 2125551234\r\nBob 2125550100\r\n");
    CliRun run = cli({"scrub", "--field", "NAME:1:4", "--field", "PHONE:5:10", path("fixed.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir_ / "fixed-scrubbed.csv"),
              "\"NAME\",\"PHONE\"\r\n\"Bob\",\"2125550100\"\r\n");
}

TEST_P(ScrubCliTest, RefusesWhatItCannotDo) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--format", "pdf"}, "--format: takes csv, xls, txt, wk1, dbf or xlsx, not pdf."},
        {{"--option", "4"}, "--option: takes 1"},
        {{"--export", "NAME,FAX"}, "--export names FAX, which is no field of the call list."},
        {{"--export", "NAME,HOME", "--scrub", "WORK"}, "not among the fields to export"},
        {{"--export", "NAME,ZIP"}, "name the phone number fields with --scrub"},
        {{"--out", "@calls.csv"}, "is the call list file itself"},
        {{"--report-json", "@calls.csv"}, "is the call list file itself"},
        {{"--out", "@data/DNCDATA.db"}, "inside the data folder"},
        {{"--out", "@data/../data/new.csv"}, "inside the data folder"},
        {{"--report-json", "@data/report.json"}, "inside the data folder"},
        {{"--out", "@out.csv", "--report-json", "@out.csv"}, "is the output file itself"},
        {{"--bogus"}, "The following argument was not expected: --bogus"},
    };
    const std::string tableBefore = readFile(dir_ / "data" / "DNCDATA.db");
    for (const auto& c : cases) {
        std::vector<std::string> args = {"scrub", "--header"};
        for (const std::string& arg : c.args)
            args.push_back(arg.starts_with("@") ? path(arg.substr(1)) : arg);
        args.push_back(path("calls.csv"));
        CliRun run = cli(args);
        EXPECT_NE(run.status, 0) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    EXPECT_THAT(readFile(dir_ / "calls.csv"), HasSubstr("\"Ann\""));
    EXPECT_EQ(readFile(dir_ / "data" / "DNCDATA.db"), tableBefore);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "new.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "report.json"));
}

TEST_P(ScrubCliTest, CharactersTheFormatLacksAreWrittenOnlyWithYes) {
    writeFile(dir_ / "phones.csv", "Name,Phone\r\n\"\xe2\x98\x8e Ann\",\"212-555-0100\"\r\n");
    const std::vector<std::string> args = {"scrub", "--header", "--out", path("out.xls"),
                                           path("phones.csv")};
    CliRun refused = cli(args);
    EXPECT_NE(refused.status, 0);
    EXPECT_THAT(refused.err, HasSubstr("The output file was not written."));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.xls"));
    std::vector<std::string> withYes = args;
    withYes.insert(withYes.begin(), "--yes");
    CliRun written = cli(withYes);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out.xls"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScrubCliTest, ::testing::ValuesIn(testing::engines()),
                         testing::engineTestName);

}  // namespace
}  // namespace norvane::cli
