// norvane-cli import-national, end to end in-process.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "import_fixture.h"
#include "imports/import_folder.h"

namespace norvane::imports {
namespace {

using testing::ImportTest;
using testing::writeZip;
using testing::ZipEntry;

using norvane::testing::CliRun;

class ImportNationalCliTest : public ImportTest {
  protected:
    CliRun cli(const std::vector<std::string>& args) {
        return norvane::testing::runCliIn(dir_.path(), args);
    }
    std::string folderText() const { return importFolderText(importDir_); }
};

const std::string kFive = "212,5551234\n212,5551235\n212,5551236\n212,5551237\n212,5551238\n";

TEST_F(ImportNationalCliTest, ImportsAnArchiveAndRemembersItsFolder) {
    seedNumbers({"305/0000001"});
    writeZip(importDir_ / "national.zip", {{"list.txt", kFive, "2026-06-01 12:00:00"}});
    CliRun run = cli({"import-national", "--full", (importDir_ / "national.zip").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Off a terminal, each progress window leaves its final line alone.
    EXPECT_EQ(run.err,
              "Importing DNC List File...Please Wait... 100%: Updating Area Code Stats... 212\n"
              "System Message...: Import procedure complete!\n\nTotal Process Time: 0 mins\n");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/5551234", "212/5551235", "212/5551236",
                                                   "212/5551237", "212/5551238"}));
    EXPECT_EQ(acstats(), std::vector<std::string>{"NDNC|212|5|F|2026-06-01 12:00:00"});
    auto stored = readImportFolder(dataDir());
    ASSERT_TRUE(stored.isOk());
    EXPECT_EQ(*stored, folderText());
    EXPECT_TRUE(std::filesystem::exists(importDir_ / "national.zip"));
    EXPECT_FALSE(std::filesystem::exists(importDir_ / "list.txt"));
}

TEST_F(ImportNationalCliTest, CompressingNeedsYes) {
    seedNumbers({"212/0000001", "212/0000002"});
    seedDelete(212, 2);
    auto path =
        file("list.txt", "305,5551234\n305,5551235\n305,5551236\n305,5551237\n305,5551238\n");
    CliRun declined = cli({"import-national", "--compress", path.string()});
    EXPECT_EQ(declined.status, 1);
    EXPECT_NE(declined.err.find("Procedure Request...: You have indicated that you want to "
                                "compress the National DNC table."),
              std::string::npos)
        << declined.err;
    EXPECT_NE(declined.err.find("System Message...: Please revise your selections and try "
                                "again.\n"),
              std::string::npos);
    EXPECT_EQ(recordCount(), 2);

    CliRun accepted = cli({"--yes", "import-national", "--compress", path.string()});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(recordCount(), 6);
}

TEST_F(ImportNationalCliTest, AReplacementThatEmptiesAnAreaCodeEndsWell) {
    seedNumbers({"212/5551234", "212/5551235"});
    auto path = file("empty212.txt",
                     "305,5551234\n305,5551235\n305,5551236\n305,5551237\n305,5551238\n"
                     "212,0000000\n");
    CliRun run = cli({"import-national", path.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    EXPECT_EQ(numbers(), (std::vector<std::string>{"305/5551234", "305/5551235", "305/5551236",
                                                   "305/5551237", "305/5551238"}));
}

TEST_F(ImportNationalCliTest, ErrorsEndWithAFailingStatus) {
    file("notes.txt", "hello\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"import-national", (importDir_ / "missing.zip").string()},
              1,
              "Data Entry Error!: MISSING.ZIP does not exist in the default NDNC path!"},
             {{"import-national", (importDir_ / "notes.txt").string()},
              1,
              "System Error!: " + folderText() + "notes.txt\nis not in a recognizable format."},
             {{"import-national", "--full", "--compress", (importDir_ / "notes.txt").string()},
              1,
              "Data Entry Error!: --full empties the national table"},
             {{"import-national", (dir_ / "nowhere" / "list.zip").string()},
              1,
              "Data Entry Error!: The folder of"},
             {{"import-national"}, 1, "Data Entry Error!: FILE is required"},
             {{"import-national", "--quick", "x"},
              1,
              "Data Entry Error!: The following argument was not expected: --quick"},
         }) {
        CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(numbers(), std::vector<std::string>{});
}

TEST_F(ImportNationalCliTest, TheImportFolderIsKeptOnlyOnceTheFileChecksPass) {
    // Another folder holds no such file: the folder the state import uses stays as it was.
    std::filesystem::create_directories(dir_.path() / "elsewhere");
    CliRun missing = cli({"import-national", (dir_.path() / "elsewhere" / "gone.zip").string()});
    EXPECT_EQ(missing.status, 1);
    auto kept = readImportFolder(dataDir());
    ASSERT_TRUE(kept.isOk());
    EXPECT_EQ(*kept, "");

    auto path = file("list.txt", kFive);
    CliRun found = cli({"import-national", path.string()});
    EXPECT_EQ(found.status, 0) << found.err;
    auto stored = readImportFolder(dataDir());
    ASSERT_TRUE(stored.isOk());
    EXPECT_EQ(*stored, folderText());
}

}  // namespace
}  // namespace norvane::imports
