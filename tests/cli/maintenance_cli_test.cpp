// norvane-cli's structure check, --version and the maintenance commands.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "platform/sqlite/connection.h"
#include "program/startup.h"
#include "store/data_session.h"
#include "store/upgrade.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::CliRun;

class MaintenanceCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(cli({"init"}).status, 0);
        auto s = session();
        auto comp = *s->useTable("COMPDATA");
        for (const char* phone : {"5550001", "5550002"})
            ASSERT_TRUE(comp->append({std::string("212"), std::string(phone)}).isOk());
        ASSERT_TRUE(comp->markDeleted(1).isOk());
    }
    CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    std::unique_ptr<store::DataSession> session() {
        return std::move(*store::DataSession::open(dir_ / "data"));
    }
    std::int64_t compdata() { return *(*session()->useTable("COMPDATA"))->recordCount(); }
    std::string versionFile() { return testing::readFile(dir_ / store::kVersionFileName); }

    testing::TempDir dir_;
};

TEST_F(MaintenanceCliTest, ANewWorkingFolderGetsTheVersionFileAndVersionPrintsIt) {
    const std::string version = program::programFileVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(versionFile(), version + "\n");
    CliRun run = cli({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, version + "\n");
}

TEST_F(MaintenanceCliTest, TheStructureCheckRunsBeforeACommandAndYesAnswersIt) {
    struct Case {
        const char* name;
        std::optional<std::string> versionFile;  // nullopt: none
        bool yes;
        int status;
        bool upgraded;
    };
    const std::string version = program::programFileVersion();
    const Case cases[] = {
        {"the same version", version + "\n", false, 0, false},
        {"another version, no --yes", std::string("0.1.0\n"), false, 1, false},
        {"no version file, no --yes", std::nullopt, false, 1, false},
        {"another version, --yes", std::string("0.1.0\n"), true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_ / store::kVersionFileName);
        if (c.versionFile) testing::writeFile(dir_ / store::kVersionFileName, *c.versionFile);
        std::vector<std::string> args;
        if (c.yes) args.push_back("--yes");
        args.insert(args.end(), {"export-tables", dir_.path().string(), "COMPDATA"});
        std::filesystem::remove(dir_ / "Compdata.csv");
        CliRun run = cli(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        bool asked = run.err.find("Version Mis-Match!") != std::string::npos;
        EXPECT_EQ(asked, c.versionFile != version + "\n");
        EXPECT_EQ(std::filesystem::exists(dir_ / "Compdata.csv"), c.status == 0);
        if (c.status != 0) {
            EXPECT_NE(run.err.find("export-tables did not run"), std::string::npos);
            EXPECT_NE(run.err.find("(answer with --yes to update them)"), std::string::npos);
            EXPECT_EQ(versionFile(), c.versionFile.value_or(""));
        } else {
            EXPECT_EQ(versionFile(), version + "\n");
        }
        EXPECT_EQ(compdata(), c.upgraded ? 1 : 2);  // the upgrade drops the deleted record
    }
}

// A version file that cannot be opened is no question --yes could answer.
TEST_F(MaintenanceCliTest, AnUnreadableVersionFileNamesNoAnswer) {
    std::filesystem::remove(dir_ / store::kVersionFileName);
    std::filesystem::create_directory(dir_ / store::kVersionFileName);
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "--yes" : "no --yes");
        std::vector<std::string> args;
        if (yes) args.push_back("--yes");
        args.insert(args.end(), {"export-tables", dir_.path().string(), "COMPDATA"});
        CliRun run = cli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Unable to open Version File!"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("export-tables did not run"), std::string::npos);
        EXPECT_EQ(run.err.find("--yes"), std::string::npos) << run.err;
    }
}

TEST_F(MaintenanceCliTest, ValidateExitsWithOneWhenAnythingIsWrong) {
    CliRun sound = cli({"validate"});
    EXPECT_EQ(sound.status, 0) << sound.out;
    EXPECT_NE(sound.out.find("No problems were found."), std::string::npos);
    {
        auto file = sqlite::Connection::open((dir_ / "data" / "ACSTATS.db").string(), false);
        ASSERT_TRUE(file->exec("INSERT INTO ACSTATS (type, areacode, count) VALUES ('NDNC', "
                               "'212', 3)")
                        .isOk());
    }
    CliRun damaged = cli({"validate"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find("area code 212: ACSTATS counts 3 numbers, DNCDATA holds none"),
              std::string::npos)
        << damaged.out;
}

TEST_F(MaintenanceCliTest, RebuildIndexesPacksTheNamedTables) {
    CliRun run = cli({"rebuild-indexes", "compdata"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Reindexing: COMPDATA\nIndexing Complete.\n");
    EXPECT_EQ(compdata(), 1);
    EXPECT_EQ(cli({"rebuild-indexes", "NOSUCH"}).status, 1);
}

TEST_F(MaintenanceCliTest, RecreateAsksFirst) {
    CliRun declined = cli({"recreate", "COMPDATA"});
    EXPECT_EQ(declined.status, 1);
    EXPECT_NE(declined.err.find("BE SURE ABOUT THIS!"), std::string::npos);
    EXPECT_EQ(compdata(), 2);
    EXPECT_EQ(cli({"--yes", "recreate", "COMPDATA"}).status, 0);
    EXPECT_EQ(compdata(), 0);
    EXPECT_EQ(cli({"--yes", "recreate", "ALL"}).status, 0);
    EXPECT_EQ(cli({"validate"}).status, 0);
}

TEST_F(MaintenanceCliTest, UpgradeAndUpdateStructure) {
    CliRun upgraded = cli({"upgrade"});
    EXPECT_EQ(upgraded.status, 0) << upgraded.err;
    EXPECT_EQ(compdata(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "bkup" / "COMPDATA.db"));
    {
        auto file = sqlite::Connection::open((dir_ / "data" / "COMPDATA.db").string(), false);
        ASSERT_TRUE(file->exec("DROP INDEX name; ALTER TABLE COMPDATA DROP COLUMN name").isOk());
    }
    CliRun updated = cli({"update-structure"});
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_NE(updated.err.find("0 fields were Modified and \n1 fields were Added to tables and\n"
                               "0 Files were Added to the database."),
              std::string::npos)
        << updated.err;
    EXPECT_EQ(cli({"validate"}).status, 0);
    EXPECT_EQ(compdata(), 1);
}

}  // namespace
}  // namespace norvane::cli
