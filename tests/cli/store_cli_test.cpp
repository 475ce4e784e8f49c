// The store a command works on (norvane.ini's [Database], --database) and move-store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "platform/sqlite/connection.h"
#include "process_holder.h"
#include "program/startup.h"
#include "temp_dir.h"
#include "test_store.h"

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
    testing::ProcessHolder seat([&] { return program::holdPresence(data()).isOk(); });
    CliRun run = cli({"move-store", "--to", "host=/nonexistent-socket-folder dbname=norvane"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("Unable to open database exclusively."));
    EXPECT_EQ(readFile(ini()), settings);
}

TEST_F(StoreCliTest, ACopyThatFailsValidationLeavesTheSettingsFileAndTheSourceAsTheyWere) {
    if (testing::testServer().empty()) GTEST_SKIP() << "no PostgreSQL server (NORVANE_TEST_PG)";
    testing::TestStore server(store::Engine::PostgreSql);
    ASSERT_EQ(cli({"init"}).status, 0);
    writeFile(dir_ / "national.txt",
              "212,5551234\n212,5551235\n212,5551236\n212,5551237\n305,5550000\n");
    ASSERT_EQ(cli({"import-national", "--full", (dir_ / "national.txt").string()}).status, 0);
    {
        // The area-code statistics disagree with the list: the copy carries it, and fails.
        auto stats = sqlite::Connection::open((data() / "ACSTATS.db").string());
        ASSERT_TRUE(stats.isOk());
        ASSERT_TRUE(stats->exec("UPDATE ACSTATS SET count = count + 1").isOk());
    }
    const std::string settings = readFile(ini());
    CliRun moved = cli({"move-store", "--to", server.address().conninfo});
    EXPECT_NE(moved.status, 0);
    EXPECT_THAT(moved.err + moved.out, HasSubstr("did not pass validation"));
    EXPECT_EQ(readFile(ini()), settings);
    EXPECT_EQ(cli({"lookup", "212", "5551234"}).status, 1);  // still answered from the SQLite files
}

TEST_F(StoreCliTest, TheStoreMovesToAServerAndBackWithEveryTableAndTheSourceKept) {
    if (testing::testServer().empty()) GTEST_SKIP() << "no PostgreSQL server (NORVANE_TEST_PG)";
    testing::TestStore server(store::Engine::PostgreSql);
    ASSERT_EQ(cli({"init"}).status, 0);
    ASSERT_EQ(cli({"settings", "--set", "registered=Seat One"}).status, 0);
    writeFile(dir_ / "national.txt",
              "212,5551234\n212,5551235\n212,5551236\n212,5551237\n305,5550000\n");
    ASSERT_EQ(cli({"import-national", "--full", (dir_ / "national.txt").string()}).status, 0);
    writeFile(dir_ / "company.csv", "415,5559999,Acme,01/05/2026\n");
    ASSERT_EQ(cli({"import-company", (dir_ / "company.csv").string()}).status, 0);
    auto answers = [&](const std::vector<std::string>& store) {
        std::string text;
        for (std::vector<std::string> number : {std::vector<std::string>{"212", "5551234"},
                                                {"305", "5550000"},
                                                {"415", "5559999"},
                                                {"212", "5550001"}}) {
            std::vector<std::string> args = store;
            args.push_back("lookup");
            args.insert(args.end(), number.begin(), number.end());
            CliRun run = cli(args);
            text += std::to_string(run.status) + run.out.substr(0, run.out.find('\n') + 1);
        }
        CliRun shown =
            cli(store.empty() ? std::vector<std::string>{"settings"}
                              : std::vector<std::string>{store[0], store[1], "settings"});
        return text + shown.out.substr(0, shown.out.rfind("store="));
    };
    const std::string before = answers({});
    ASSERT_THAT(before, HasSubstr("1DO NOT CALL!\n1DO NOT CALL!\n1DO NOT CALL!\n0Good Number!"));

    CliRun moved = cli({"move-store", "--to", server.address().conninfo});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_THAT(moved.out, HasSubstr("DNCDATA: 5 records\n"));
    EXPECT_THAT(moved.out, HasSubstr("The copy passed validation."));
    EXPECT_THAT(readFile(ini()), HasSubstr("Engine=postgresql"));
    EXPECT_THAT(cli({"settings"}).out, HasSubstr("store=PostgreSQL database " + server.database()));
    EXPECT_EQ(answers({}), before);
    // The SQLite files are left as they were.
    EXPECT_EQ(answers({"--database", "sqlite"}), before);
    EXPECT_EQ(cli({"validate"}).status, 0);

    // Back: the data folder still holds the old database, so the move refuses and changes nothing.
    const std::string onServer = readFile(ini());
    CliRun refused = cli({"move-store", "--to", "sqlite"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("already holds a database"));
    EXPECT_EQ(readFile(ini()), onServer);
    // A change made on the server travels back once the old folder is out of the way.
    ASSERT_EQ(cli({"settings", "--set", "registered=Seat Two"}).status, 0);
    // The old database's files go; the seat's audit log stays where it is.
    std::filesystem::create_directory(dir_ / "data-before");
    for (const auto& entry : std::filesystem::directory_iterator(data()))
        if (entry.path().extension() == ".db" || entry.path().extension() == ".dbc")
            std::filesystem::rename(entry.path(), dir_ / "data-before" / entry.path().filename());
    CliRun back = cli({"move-store", "--to", "sqlite"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_THAT(readFile(ini()), HasSubstr("Engine=sqlite"));
    EXPECT_THAT(cli({"settings"}).out, HasSubstr("registered=Seat Two\n"));
    EXPECT_THAT(cli({"settings"}).out, HasSubstr("store=SQLite files in " + data().string()));
    CliRun validated = cli({"validate"});
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
    EXPECT_EQ(cli({"lookup", "305", "5550000"}).status, 1);
}

}  // namespace
}  // namespace norvane::cli
