// norvane-cli's declared options: the help of every command, the usage errors, and a command that
// still parses its own arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/command.h"
#include "cli/commands.h"
#include "cli_run.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::CliRun;
using ::testing::HasSubstr;

bool isEmptyOrMissing(const std::filesystem::path& folder) {
    std::error_code ec;
    return !std::filesystem::exists(folder, ec) || std::filesystem::is_empty(folder, ec);
}

TEST(CliHelp, EachCommandsHelpListsItsOptionsAndTouchesNoWorkingFolder) {
    testing::TempDir dir;
    const auto work = dir / "work";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> lists;
    } cases[] = {
        {{"scrub"},
         {"Usage: norvane-cli scrub", "--type CODE", "--delimiter CHAR", "--header",
          "--field NAME:START:LENGTH", "--export NAME,...", "--scrub NAME,...",
          "--format csv|xls|txt|wk1|dbf|xlsx", "--option 1|2|3", "--out FILE", "--report-json FILE",
          "FILE"}},
        {{"load"}, {"--type CODE", "--delimiter CHAR", "--header", "--field NAME:START:LENGTH"}},
        {{"report"}, {"--pdf FILE", "--paper letter|a4", "--now \"MM/DD/YYYY hh:mm:ss AM\""}},
        {{"settings"}, {"--set FIELD=VALUE", "--password rpassword|dpassword"}},
        {{"nosell"}, {"[AREACODE...]", "--on", "--off"}},
        {{"import-national"}, {"--full", "--all", "--compress", "FILE"}},
        {{"lookup"}, {"Usage: norvane-cli lookup AREACODE NUMBER"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--help");
        CliRun run = testing::runCliIn(work, args);
        EXPECT_EQ(run.status, 0) << c.args[0];
        EXPECT_EQ(run.err, "");
        for (const std::string& text : c.lists) EXPECT_THAT(run.out, HasSubstr(text)) << c.args[0];
    }
    // Every command answers --help, and norvane-cli --help lists them all with their options.
    CliRun all = testing::runCliIn(work, {"--help"});
    EXPECT_EQ(all.status, 0);
    for (const auto& command : allCommands()) {
        EXPECT_THAT(all.out, HasSubstr("\n  " + std::string(command->name()))) << command->name();
        EXPECT_EQ(testing::runCliIn(work, {std::string(command->name()), "--help"}).status, 0)
            << command->name();
    }
    for (const char* option : {"--workdir DIR", "--yes", "--version", "--report-json FILE",
                               "--paper letter|a4", "--set FIELD=VALUE"})
        EXPECT_THAT(all.out, HasSubstr(option));
    EXPECT_TRUE(isEmptyOrMissing(work));
}

TEST(CliUsage, AUsageErrorNamesTheProblemAndTheShapeBeforeTheWorkingFolderIsTouched) {
    testing::TempDir dir;
    const auto work = dir / "work";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"lookup", "212"}, 2, "NUMBER is required\nUsage: norvane-cli lookup AREACODE NUMBER"},
        {{"lookup", "2125", "5551234"}, 2, "AREACODE: up to three digits, not 2125."},
        {{"alerts", "--later"}, 2, "not expected: --later"},
        {{"alerts", "--now", "today"}, 2, "--now: takes a date and time"},
        {{"init", "extra"}, 1, "Data Entry Error!: The following argument was not expected: extra"},
        {{"import-table", "--clear"}, 1, "TABLE is required"},
        {{"load", "--field"}, 1, "--field: 1 required NAME:START:LENGTH missing"},
        {{"load", "--delimiter", "ab", "x.csv"}, 1, "--delimiter: takes one character"},
        {{"settings", "--set", "a=1", "--password", "rpassword"}, 1, "--set excludes --password"},
        {{"nosell", "201", "--on", "--off"}, 1, "--on excludes --off"},
        {{"classify", "-5"}, 1, "put -- before values that begin with a dash"},
        {{"--bogus", "init"}, 2, "norvane-cli: unknown option --bogus"},
        {{"frobnicate"}, 2, "norvane-cli: unknown command frobnicate"},
        {{"--workdir"}, 2, "--workdir"},
        {{},
         2,
         "Usage: norvane-cli [--workdir DIR] [--database CONNINFO] [--yes] [--version] COMMAND "
         "..."},
    };
    for (const auto& c : cases) {
        CliRun run = testing::runCliIn(work, c.args);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.says));
    }
    EXPECT_TRUE(isEmptyOrMissing(work));
}

TEST(CliUsage, OptionsTakeEitherFormAnywhereAndTheLastOfARepeatedOneWins) {
    testing::TempDir dir;
    testing::writeFile(dir / "list.txt", "Name,Phone\r\nAnn,2125551234\r\n");
    CliRun run = testing::runCliIn(dir.path(), {"load", (dir / "list.txt").string(), "--type",
                                                "FIXED", "--type=DELIMITED", "--header"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("[\"Ann\", \"2125551234\"]\n"));
}

}  // namespace
}  // namespace norvane::cli
