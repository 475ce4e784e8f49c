// The store a command works on (norvane.ini's [Database], --database) and move-store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "process_holder.h"
#include "shell/startup.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::CliRun;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::readFile;
using testing::writeFile;

class StoreCliTest : public ::testing::Test {
  protected:
    CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    std::filesystem::path ini() const { return dir_ / "norvane.ini"; }
    std::filesystem::path data() const { return dir_ / "data"; }
    testing::TempDir dir_;
};

TEST_F(StoreCliTest, AStoreSettingThatCannotBeUsedEndsTheCommandBeforeTheDataIsTouched) {
    struct Case {
        std::string ini;                // the [Database] section
        std::vector<std::string> args;  // before the command
        std::string says;
    };
    const Case cases[] = {
        {"[Database]\nEngine=mysql\n", {}, "unknown database engine in [Database] Engine=mysql"},
        {"[Database]\nEngine=postgresql\nConnection=host=db1 password=secret\n",
         {},
         "([Database] Connection=) holds a password"},
        {"",
         {"--database", "postgresql://dnc:secret@db1/norvane"},
         "The PostgreSQL connection in --database holds a password"},
        {"", {"--database", "host='db1"}, "cannot be read"},
        // No server listens there: the message names the host and the database.
        {"",
         {"--database", "host=/nonexistent-socket-folder dbname=norvane_seats"},
         "The store (PostgreSQL database norvane_seats on host /nonexistent-socket-folder) "
         "cannot be opened"},
        {"[Database]\nEngine=postgresql\nConnection=postgresql://dnc@%2Fnonexistent-socket-folder/"
         "norvane_seats\n",
         {},
         "The store (PostgreSQL database norvane_seats on host /nonexistent-socket-folder, user "
         "dnc) cannot be opened"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(data());
        writeFile(ini(), "[CONFIG]\nMEM_BUFFER=335544320\n" + c.ini);
        std::vector<std::string> args = c.args;
        args.push_back("settings");
        CliRun run = cli(args);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_THAT(run.err, Not(HasSubstr("secret")));
        EXPECT_FALSE(std::filesystem::exists(data())) << c.says;
    }
}

TEST_F(StoreCliTest, DatabaseSqliteOverridesTheSettingsFileForOneCommand) {
    writeFile(ini(), "[Database]\nEngine=postgresql\nConnection=host=/nowhere dbname=norvane\n");
    CliRun run = cli({"--database", "sqlite", "settings"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("store=SQLite files in " + data().string() + "\n"));
    EXPECT_THAT(readFile(ini()), HasSubstr("Engine=postgresql"));
}

TEST_F(StoreCliTest, AMoveThatCannotBeMadeLeavesTheSettingsFileAndTheStoreAsTheyWere) {
    ASSERT_EQ(cli({"init"}).status, 0);
    ASSERT_EQ(cli({"settings", "--set", "registered=Seat One"}).status, 0);
    const std::string settings = readFile(ini());
    struct Case {
        std::string to;
        std::string says;
    };
    const Case cases[] = {
        {"sqlite", "The store is already SQLite files in " + data().string()},
        {"SQLite", "The store is already SQLite files in"},
        {"host=db1 dbname=norvane password=secret", "--to holds a password"},
        // No server listens there: the message names the host and the database.
        {"host=/nonexistent-socket-folder dbname=norvane_moved",
         "PostgreSQL database norvane_moved on host /nonexistent-socket-folder"},
    };
    for (const Case& c : cases) {
        CliRun run = cli({"move-store", "--to", c.to});
        EXPECT_EQ(run.status, 1) << c.to;
        EXPECT_THAT(run.err, HasSubstr(c.says)) << c.to;
        EXPECT_THAT(run.err, Not(HasSubstr("secret")));
        EXPECT_EQ(readFile(ini()), settings) << c.to;
        CliRun shown = cli({"settings"});
        EXPECT_THAT(shown.out, HasSubstr("registered=Seat One\n")) << c.to;
        EXPECT_THAT(shown.out, HasSubstr("store=SQLite files in")) << c.to;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                                std::filesystem::directory_iterator()),
                  3)
            << "no folder of the copy is left behind";
    }
    CliRun missing = cli({"move-store"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("--to is required"));
}

TEST_F(StoreCliTest, AMoveIsRefusedWhileAnotherSeatHasTheProgramOpen) {
    ASSERT_EQ(cli({"init"}).status, 0);
    const std::string settings = readFile(ini());
    testing::ProcessHolder seat([&] { return shell::holdPresence(data()).isOk(); });
    CliRun run = cli({"move-store", "--to", "host=/nonexistent-socket-folder dbname=norvane"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Unable to open database exclusively."));
    EXPECT_EQ(readFile(ini()), settings);
}

}  // namespace
}  // namespace norvane::cli
