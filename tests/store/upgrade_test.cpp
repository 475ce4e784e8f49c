// The upgrade with its backup, a crash at each step of it, and pack and re-index.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include "key_folder.h"
#include "platform/secret_box.h"
#include "platform/sqlite/connection.h"
#include "platform/table_lock.h"
#include "process_holder.h"
#include "session_sql.h"
#include "store/cdxbuilder.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/table_makers.h"
#include "store/upgrade.h"
#include "temp_dir.h"
#include "upgrade_fixture.h"

namespace norvane::store {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

TEST_F(UpgradeTest, RecordsAreCarriedByFieldName) {
    // A COMPDATA of another version: `name` missing, a field this version lacks.
    {
        auto file = sqlite::Connection::open(tableFile(data(), "COMPDATA").string(), false);
        ASSERT_TRUE(file.isOk());
        ASSERT_TRUE(file->exec("DROP INDEX name; ALTER TABLE COMPDATA DROP COLUMN name;"
                               "ALTER TABLE COMPDATA ADD COLUMN oldnote TEXT NOT NULL DEFAULT 'x';")
                        .isOk());
    }
    Status upgraded = updatedbc(work());
    ASSERT_TRUE(upgraded.isOk()) << upgraded.message();
    auto s = session();
    std::vector<Record> records;
    ASSERT_TRUE((*s->useTable("COMPDATA"))
                    ->scan({true, ""},
                           [&](const Record& r) {
                               records.push_back(r);
                               return true;
                           })
                    .isOk());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].recno, 1);
    EXPECT_EQ(records[1].recno, 2);
    EXPECT_EQ(records[1].values[1], Value{std::string("5550003")});
    EXPECT_EQ(records[1].values[2], Value{std::string()});  // the new field is blank
    EXPECT_EQ(records[1].values[3], Value{(Date{2026, 1, 2})});
    auto columns = norvane::testing::sessionSql(*s).prepare(
        "SELECT count(*) FROM pragma_table_info('COMPDATA', 'COMPDATA') WHERE name = 'oldnote'");
    ASSERT_TRUE(columns.isOk());
    ASSERT_TRUE(*columns->step());
    EXPECT_EQ(columns->columnInt(0), 0);  // the old field is dropped
}

TEST_F(UpgradeTest, AFolderOfAVersionWithoutExemptionsGainsTheirTableEmpty) {
    // The data of the version before EXEMPTS: no file, and the container does not register it.
    ASSERT_TRUE(fs::remove(tableFile(data(), "EXEMPTS")));
    {
        auto container = sqlite::Connection::open(containerFile(data()).string(), false);
        ASSERT_TRUE(container.isOk());
        ASSERT_TRUE(container->exec("DELETE FROM tables WHERE name = 'EXEMPTS'").isOk());
    }
    Status upgraded = updatedbc(work());
    ASSERT_TRUE(upgraded.isOk()) << upgraded.message();
    auto names = containerTables(data());
    ASSERT_TRUE(names.isOk());
    EXPECT_EQ(names->back(), "EXEMPTS");
    auto s = session();
    auto exempts = s->useTable("EXEMPTS");
    ASSERT_TRUE(exempts.isOk()) << exempts.status().message();
    EXPECT_EQ(*(*exempts)->recordCount(), 0);
    EXPECT_EQ(*(*s->useTable("COMPDATA"))->recordCount(), 2);  // the rest carried as before
}

TEST_F(UpgradeTest, PasswordsKeptInTheClearAreProtectedInTheBackupAndTheNewTables) {
    // The user's key in a folder of the test's own, for this test alone.
    norvane::testing::KeyFolder keyFolder(work() / "config");
    auto box = platform::SecretBox::open();
    ASSERT_TRUE(box.isOk()) << box.status().message();
    const std::string clear = "Clear#Rep-1", sealed = box->protect("Dl#Secret-2");
    {
        auto s = session();
        auto system = s->useTable("SYSTEM");
        ASSERT_TRUE((*system)->update(1, "rpassword", clear).isOk());
        ASSERT_TRUE((*system)->update(1, "dpassword", sealed).isOk());
    }
    const auto passwords = [](const fs::path& dataDir) {
        auto s = DataSession::open(dataDir);
        EXPECT_TRUE(s.isOk());
        auto record = (*(*s)->useTable("SYSTEM"))->read(1);
        EXPECT_TRUE(record.isOk() && *record);
        return std::pair{std::get<std::string>((**record).values[3]),
                         std::get<std::string>((**record).values[4])};
    };
    const auto holdsClear = [&](const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (readFile(entry.path()).find(clear) != std::string::npos) return true;
        return false;
    };

    // A key that cannot be opened stops the upgrade: the data stays as it was, and nothing in
    // the backup holds the password in the clear.
    const fs::path keyFile = platform::defaultKeyFile();
    fs::permissions(keyFile, fs::perms::group_read, fs::perm_options::add);
    Status refused = updatedbc(work());
    ASSERT_FALSE(refused.isOk());
    EXPECT_NE(refused.message().find("cannot be protected"), std::string::npos)
        << refused.message();
    EXPECT_EQ(passwords(data()).first, clear);
    EXPECT_FALSE(holdsClear(work() / kBackupFolderName));
    EXPECT_TRUE(leftovers().empty());
    fs::permissions(keyFile, fs::perms::group_read, fs::perm_options::remove);

    Status upgraded = updatedbc(work());
    ASSERT_TRUE(upgraded.isOk()) << upgraded.message();
    for (const fs::path& folder : {data(), work() / kBackupFolderName}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(holdsClear(folder));
        auto [rpassword, dpassword] = passwords(folder);
        EXPECT_TRUE(platform::isProtected(rpassword)) << rpassword;
        EXPECT_EQ(*box->unprotect(rpassword), clear);
        EXPECT_EQ(dpassword, sealed);  // already protected: kept as it is
    }
}

TEST_F(UpgradeTest, ASecondUpgradeReplacesTheBackupFilesAndKeepsOthers) {
    ASSERT_TRUE(updatedbc(work()).isOk());
    writeFile(work() / kBackupFolderName / "notes.txt", "kept");
    {
        auto s = session();
        ASSERT_TRUE((*s->useTable("COMPDATA"))
                        ->append({std::string("305"), std::string("5551111")})
                        .isOk());
    }
    ASSERT_TRUE(updatedbc(work()).isOk());
    EXPECT_EQ(readFile(work() / kBackupFolderName / "notes.txt"), "kept");
    auto old = DataSession::open(work() / kBackupFolderName);
    ASSERT_TRUE(old.isOk());
    EXPECT_EQ(*(*(*old)->useTable("COMPDATA"))->recordCount(), 3);  // 2 carried + 1 added
    for (const auto& entry : fs::directory_iterator(work() / kBackupFolderName))
        EXPECT_NE(entry.path().extension(), ".copying");
}

TEST_F(UpgradeTest, TheNewDataFolderAndTheBackupKeepTheDataFoldersPermissions) {
    struct Case {
        fs::perms data;
        bool backupExists;  // an older backup, open to everyone
    };
    const Case cases[] = {
        {fs::perms::owner_all, false},
        {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.data));
        if (c.backupExists) {
            fs::create_directories(work() / kBackupFolderName);
            fs::permissions(work() / kBackupFolderName, fs::perms::all);
        }
        fs::permissions(data(), c.data);
        Status upgraded = updatedbc(work());
        ASSERT_TRUE(upgraded.isOk()) << upgraded.message();
        auto mode = [](const fs::path& folder) {
            return static_cast<int>(fs::status(folder).permissions());
        };
        EXPECT_EQ(mode(data()), static_cast<int>(c.data));
        EXPECT_EQ(mode(work() / kBackupFolderName), static_cast<int>(c.data));
    }
}

TEST_F(UpgradeTest, ABackupThatCannotBeWrittenSaysWhy) {
    // The child may write no file past 16 KiB, as on a disk that fills: the copy into bkup fails.
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message = updatedbc(work()).message();
        (void)!write(result[1], message.data(), message.size());
        _exit(0);
    }
    close(result[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = read(result[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(got));
    close(result[0]);
    waitpid(child, nullptr, 0);
    EXPECT_NE(message.find("cannot be copied into"), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
    EXPECT_TRUE(leftovers().empty());
    for (const auto& entry : fs::directory_iterator(work() / kBackupFolderName))
        EXPECT_NE(entry.path().extension(), ".copying");
    EXPECT_EQ(count("COMPDATA"), 3);
}

TEST_F(UpgradeTest, AnotherUserOfTheProgramStopsTheUpgradeBeforeAnythingChanges) {
    platform::TableLock presence;
    testing::ProcessHolder holder([&] {
        auto lock = platform::TableLock::acquire(containerFile(data()), "norvane",
                                                 platform::LockMode::Shared);
        if (lock.isOk()) presence = std::move(*lock);
        return lock.isOk();
    });
    Status refused = updatedbc(work());
    ASSERT_FALSE(refused.isOk());
    EXPECT_NE(refused.message().find("Please ask all users to exit the program"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(work() / kBackupFolderName));
    EXPECT_TRUE(leftovers().empty());
    holder.release();
    EXPECT_EQ(count("COMPDATA"), 3);
}

TEST_F(UpgradeTest, TheStartOfAnotherProgramLeavesARunningUpgradeAlone) {
    // The other process stops inside its upgrade, the new folder half built.
    int paused[2], resume[2];
    ASSERT_EQ(pipe(paused), 0);
    ASSERT_EQ(pipe(resume), 0);
    pid_t child = fork();
    if (child == 0) {
        close(paused[0]);
        close(resume[1]);
        UpgradeOptions options;
        options.onStep = [&](UpgradeStep at) {
            if (at != UpgradeStep::Carrying) return;
            char byte = 1;
            (void)!write(paused[1], &byte, 1);
            (void)!read(resume[0], &byte, 1);
        };
        _exit(updatedbc(work(), options).isOk() ? 0 : 1);
    }
    close(paused[1]);
    close(resume[0]);
    char byte = 0;
    ASSERT_EQ(read(paused[0], &byte, 1), 1);
    auto note = recoverUpgrade(work());
    ASSERT_TRUE(note.isOk());
    EXPECT_EQ(leftovers().size(), 1u);       // its folder is still there
    EXPECT_FALSE(updatedbc(work()).isOk());  // and a second upgrade waits its turn
    close(resume[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(count("COMPDATA"), 2);
}

// The child process runs the upgrade and dies at one step; the start-up's recovery then finds a
// whole data folder: the old one before the new is in place, the new one from then on.
TEST_F(UpgradeTest, ACrashAtAnyStepLeavesAWholeDataFolder) {
    struct Case {
        UpgradeStep step;
        bool newInPlace;
    };
    const Case cases[] = {
        {UpgradeStep::Held, false},     {UpgradeStep::BackingUp, false},
        {UpgradeStep::BackedUp, false}, {UpgradeStep::Built, false},
        {UpgradeStep::Carrying, false}, {UpgradeStep::Carried, false},
        {UpgradeStep::Ready, false},    {UpgradeStep::Swapped, true},
        {UpgradeStep::Placed, true},    {UpgradeStep::Done, true},
    };
    for (bool exchange : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(c.step)
                                              << (exchange ? " by exchange" : " by two renames"));
            testing::TempDir copy;
            fs::copy(data(), copy.path() / "data", fs::copy_options::recursive);
            pid_t child = fork();
            if (child == 0) {
                UpgradeOptions options;
                options.exchangeRename = exchange;
                options.onStep = [&](UpgradeStep at) {
                    if (at == c.step) _exit(3);
                };
                (void)updatedbc(copy.path(), options);
                _exit(4);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_EQ(WEXITSTATUS(status), 3);

            auto note = recoverUpgrade(copy.path());
            ASSERT_TRUE(note.isOk()) << note.status().message();
            // Only a crash between the two renames leaves no data folder; the recovery says so.
            EXPECT_EQ(note->empty(), exchange || c.step != UpgradeStep::Swapped) << *note;
            for (const auto& entry : fs::directory_iterator(copy.path()))
                EXPECT_EQ(entry.path().filename().string().rfind("data-upgrade-", 0),
                          std::string::npos)
                    << entry.path();
            auto s = DataSession::open(copy.path() / "data");
            ASSERT_TRUE(s.isOk()) << s.status().message();
            for (const TableDef* def : allTables())
                EXPECT_TRUE((*s)->use(def->name).isOk()) << def->name;
            EXPECT_EQ(*(*(*s)->useTable("COMPDATA"))->recordCount(), c.newInPlace ? 2 : 3);
            EXPECT_EQ(*(*(*s)->useNational())->recordCount(), c.newInPlace ? 5001 : 5002);
            EXPECT_TRUE(*(*(*s)->useNational())->contains(212, 4999 * 13));
        }
    }
}

TEST_F(UpgradeTest, CdxbuilderPacksStatelistAndBuildsItsTags) {
    {
        auto s = session();
        auto states = *s->useTable("STATELIST", OpenMode::Exclusive);
        for (const char* code : {"AL", "AK", "AZ", "AR", "CA"})
            ASSERT_TRUE(states->append({std::string(code), std::string("State ") + code}).isOk());
        for (std::int64_t recno : {1, 3, 5}) ASSERT_TRUE(states->markDeleted(recno).isOk());
        // A tag lost: the rebuild makes it again.
        ASSERT_TRUE(
            norvane::testing::sessionSql(*s).exec("DROP INDEX \"STATELIST\".\"name\"").isOk());
        ASSERT_TRUE(cdxbuilder(*s, "STATELIST").isOk());
        EXPECT_EQ(*states->recordCount(), 2);
        EXPECT_TRUE(*states->hasKey("state", "AK", true));
        EXPECT_TRUE(*states->hasKey("name", "State AR", true));
        EXPECT_FALSE(*states->hasKey("state", "AL", true));
        auto tags = norvane::testing::sessionSql(*s).prepare(
            "SELECT group_concat(name, ',') FROM (SELECT name FROM \"STATELIST\".sqlite_master "
            "WHERE type = 'index' ORDER BY name)");
        ASSERT_TRUE(tags.isOk());
        ASSERT_TRUE(*tags->step());
        EXPECT_EQ(tags->columnText(0), "name,state");
        EXPECT_FALSE(cdxbuilder(*s, "").isOk());
        EXPECT_TRUE(cdxbuilder(*s, "NOSUCHTABLE").isOk());
    }
}

TEST_F(UpgradeTest, CdxbuilderCountsTheNationalListAgainFromItsNumbers) {
    auto s = session();
    ASSERT_TRUE(s->useNational(OpenMode::Exclusive).isOk());
    ASSERT_TRUE(norvane::testing::sessionSql(*s)
                    .exec("UPDATE \"DNCDATA\".areas SET live = 7 WHERE areacode = 212")
                    .isOk());
    ASSERT_TRUE(cdxbuilder(*s, "DNCDATA").isOk());
    ASSERT_TRUE(s->closeAll().isOk());
    auto national = *s->useNational();
    EXPECT_EQ(*national->recordCount(), 5001);  // the deleted one is packed away
    EXPECT_EQ(*national->liveCount(212), 5001);
    EXPECT_TRUE(*national->contains(212, 13));
}

}  // namespace
}  // namespace norvane::store
