// norvane-cli load: the load as the wizard's first three pages run it, then FIELDLIST and the
// visible records as JSON lines.

#include <gtest/gtest.h>

#include "cli_run.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::CliRun;

class CliLoadTest : public ::testing::Test {
  protected:
    CliRun load(std::vector<std::string> args) {
        args.insert(args.begin(), "load");
        return testing::runCliIn(dir_.path(), args);
    }
    std::string file(const std::string& name, const std::string& text) {
        norvane::testing::writeFile(dir_ / name, text);
        return (dir_ / name).string();
    }
    norvane::testing::TempDir dir_;
};

std::string field(int fld, const std::string& name, int size, bool exported = false) {
    return "{\"fld\": " + std::to_string(fld) + ", \"fldname\": \"" + name +
           "\", \"fldsize\": " + std::to_string(size) +
           ", \"exportflag\": " + (exported ? "true" : "false") + ", \"scrubflag\": false}\n";
}

TEST_F(CliLoadTest, DelimitedByExtensionWithHeaderAndDelimiter) {
    std::string csv = file("Contacts.csv", "Name,Phone,Phone\r\nSmith,\"212, 555\",x  \r\n");
    CliRun run = load({"--header", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, field(1, "NAME", 100) + field(2, "PHONE", 100) + field(3, "PHO_A", 100) +
                           "[\"Smith\", \"212, 555\", \"x\"]\n");
    std::string tab = file("list.txt", "a;b\tc\n1;2\t3\n");
    for (const char* delimiter : {"tab", "\t"}) {
        run = load({"--delimiter", delimiter, tab});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, field(1, "FIELD1", 100) + field(2, "FIELD2", 100) +
                               "[\"a;b\", \"c\"]\n[\"1;2\", \"3\"]\n");
    }
    run = load({"--type", "delimited", "--delimiter", ";", tab});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, field(1, "FIELD1", 100) + field(2, "FIELD2", 100) +
                           "[\"a\", \"b\\tc\"]\n[\"1\", \"2\\t3\"]\n");
}

TEST_F(CliLoadTest, FixedWidthFieldsInAnyOrder) {
    std::string txt = file("fixed.dat", "Smith     2125551234NY\nJones     2125550000\n");
    CliRun run = load({"--field", "phone:11:10", "--field", "NAME:1:5", txt});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, field(1, "PHONE", 10, true) + field(2, "NAME", 5, true) +
                           "[\"Smith\", \"\", \"2125551234\", \"NY\"]\n"
                           "[\"Jones\", \"\", \"2125550000\", \"\"]\n");
    run = load({"--field", "A:1:5", "--field", "A:6:5", txt});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("You have entered a field name that already exists"), std::string::npos)
        << run.err;
}

TEST_F(CliLoadTest, ErrorsGoToStderrWithAFailingStatus) {
    std::string csv = file("a.csv", "x\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{(dir_ / "missing.csv").string()},
         "Unable to open selected file! Please select another file..."},
        {{"--type", "XLSX", csv}, "There were errors during the import process!"},
        {{file("empty.csv", "")}, "There were errors during the import process!"},
        {{file("list.dat", "x")}, "--type"},
        {{"--type", "FIXED", csv}, "--field"},
        {{"--field", "A:0:5", csv}, "NAME:START:LENGTH"},
        {{"--type", "DBF", "--field", "A:1:5", csv}, "fixed-width"},
        {{"--type", "DBF", "--delimiter", ";", csv}, "delimited"},
        {{"--delimiter", "ab", csv}, "one character"},
        {{"--field", "E-MAIL:1:1", csv}, "Invalid characters were found in the field name!"},
        {{}, "FILE is required"},
        {{"--bogus", csv}, "The following argument was not expected: --bogus"},
    };
    for (const Case& c : cases) {
        CliRun run = load(c.args);
        SCOPED_TRACE(c.message);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(CliLoadTest, ASpreadsheetFromTheCorpus) {
    auto corpus = norvane::testing::corpusDir();
    CliRun run = load({"--header", (corpus / "sheetjs/biff5/text_and_numbers.xls").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, field(1, "English", 7) + field(2, "Hello", 5) + field(3, "World", 5) +
                           "[\"Hebrew\", \"????\", \"????\"]\n[\"\", \"\", \"\"]\n"
                           "[\"1337\", \"13.37\", \"1337\"]\n");
}

}  // namespace
}  // namespace norvane::cli
