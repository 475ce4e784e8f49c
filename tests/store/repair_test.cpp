// The repair tools: validation finds what is wrong, the structure update brings a table file up
// to the description, re-indexing goes on past a table it cannot do, re-creation of one item.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <fmt/format.h>

#include "platform/sqlite/connection.h"
#include "platform/table_lock.h"
#include "process_holder.h"
#include "session_sql.h"
#include "store/data_session.h"
#include "store/repair.h"
#include "store/structure_update.h"
#include "store/upgrade.h"
#include "store_fixture.h"

namespace norvane::store {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::StoreTest;
using testing::writeFile;

// Seeds a small database whose numbers the tests rely on: DNCDATA holds five numbers in area 212
// and one in 305, six in all, ACSTATS has a matching row for each area, and COMPDATA has one
// record. Changing a seed means changing the expected counts and findings below.
class RepairTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        auto s = session();
        auto national = *s->useNational(OpenMode::Exclusive);
        for (std::uint32_t phone : {1u, 2u, 3u, 4u, 5u})
            ASSERT_TRUE(national->appendNumber(212, phone).isOk());
        ASSERT_TRUE(national->appendNumber(305, 7).isOk());
        ASSERT_TRUE(national->flush().isOk());
        // The test writes these counts itself, so they must agree with the numbers appended above,
        // 5 for 212 and 1 for 305; otherwise the undamaged database would already fail validation.
        auto stats = *s->useTable("ACSTATS");
        ASSERT_TRUE(
            stats->append({std::string("NDNC"), std::string("212"), std::int64_t{5}}).isOk());
        ASSERT_TRUE(
            stats->append({std::string("NDNC"), std::string("305"), std::int64_t{1}}).isOk());
        auto comp = *s->useTable("COMPDATA");
        ASSERT_TRUE(
            comp->append({std::string("212"), std::string("5550001"), std::string("A")}).isOk());
    }
    // Works on the table's own SQLite file, past the store, to make states the store's own calls
    // would not produce. The connection is local and closes on return, before the code under test
    // opens the file. A failed ASSERT here leaves only this helper, not the test that called it.
    void sql(std::string_view table, const std::string& statement) {
        auto file = sqlite::Connection::open(tableFile(dataDir_, table).string(), false);
        ASSERT_TRUE(file.isOk());
        Status done = file->exec(statement);
        ASSERT_TRUE(done.isOk()) << done.message();
    }
    // Declares a column of `table` anew in its file (its values stay as they are).
    void redeclare(std::string_view table, const std::string& from, const std::string& to) {
        // SQLite keeps each table's CREATE statement as text in sqlite_master, and writable_schema
        // allows that text to be edited in place. The replacement is plain text: if `from` does
        // not match the stored declaration to the letter, nothing changes and no error is raised,
        // so a new case must spell the declaration as it is stored.
        sql(table, fmt::format("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                               "replace(sql, '{}', '{}') WHERE type = 'table' AND name = '{}'; "
                               "PRAGMA writable_schema = OFF",
                               from, to, table));
    }
    // Opens a new session for each call, so the count comes from what is stored and not from a
    // table object the test still holds.
    std::int64_t count(std::string_view table) {
        auto s = session();
        return *(*s->use(table))->recordCount();
    }
};

// The baseline for the damage cases: were the seeded data not sound, a finding there could come
// from the seed instead of the damage.
TEST_F(RepairTest, ValidationOfSoundDataFindsNothing) {
    auto found = validateDatabase(dataDir_);
    ASSERT_TRUE(found.isOk()) << found.status().message();
    EXPECT_EQ(found->problems, 0) << found->report;
    EXPECT_NE(found->report.find("No problems were found."), std::string::npos);
    // A table's heading and its verdict are matched together across the line break, so an OK
    // belonging to another table cannot satisfy this.
    EXPECT_NE(found->report.find("DNCDATA (DNCDATA.db)\n  OK"), std::string::npos) << found->report;
}

// Each case damages a fresh database in one way and looks for its finding in the report. The
// finding is a part of the text, so other lines may surround it.
TEST_F(RepairTest, ValidationFindsWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* finding;
    };
    // In the cases near the end, the ids carry the area code. A block's id is the area code
    // followed by one digit, so 2125 is block 5 of area 212 (2125 / 10 = 212, remainder 5). A
    // change run's id has the area code above its last six digits, so dividing by 1000000 picks
    // out the runs of 305.
    const Case cases[] = {
        {"a damaged table file",
         [&] {
             // Garbage over the file's pages beyond its header.
             std::fstream file(tableFile(dataDir_, "COMPDATA"),
                               std::ios::in | std::ios::out | std::ios::binary);
             // Opening for both reading and writing keeps the file's content, so the first 1024
             // bytes stay and bytes 1024 to 7023 become junk. The finding gives only the table's
             // heading, which a sound table has too; the problem count checked in the loop is what
             // tells them apart.
             file.seekp(1024);
             std::string junk(6000, '\x5a');
             file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         "COMPDATA (COMPDATA.db)\n  "},
        {"a file that is not a table at all",
         [&] { testing::writeFile(tableFile(dataDir_, "STATEDNC"), "not a database"); },
         "STATEDNC (STATEDNC.db)\n  it cannot be opened"},
        {"a missing table file", [&] { fs::remove(tableFile(dataDir_, "FIELDLIST")); },
         "FIELDLIST (FIELDLIST.db)\n  the table file is missing"},
        {"a missing index", [&] { sql("COMPDATA", "DROP INDEX name"); }, "index name is missing"},
        {"a candidate key that is not one",
         [&] { sql("SYSTEM", "DROP INDEX sysid; CREATE INDEX sysid ON SYSTEM (sysid)"); },
         "index sysid is not a candidate key"},
        {"a missing field",
         [&] { sql("STATELIST", "DROP INDEX name; ALTER TABLE STATELIST DROP COLUMN name"); },
         "field name (C(30)) is missing"},
        {"a text field one character narrower",
         [&] { redeclare("STATELIST", "\"name\" CHARACTER(30)", "\"name\" CHARACTER(29)"); },
         "field name is C(29), not C(30)"},
        {"a text field wider",
         [&] { redeclare("COMPDATA", "\"phone\" CHARACTER(7)", "\"phone\" CHARACTER(10)"); },
         "field phone is C(10), not C(7)"},
        {"a field of another type",
         [&] { redeclare("STATELIST", "\"count\" INTEGER", "\"count\" CHARACTER(10)"); },
         "field count is C(10), not I"},
        {"a date held as a date-time",
         [&] {
             // The word TEXT gives the column text affinity in SQLite, so both declarations store
             // the same values. Only the word before it separates a date (D) from a date-time (T).
             redeclare("STATELIST", "\"nextupdate\" DATE TEXT", "\"nextupdate\" DATETIME TEXT");
         },
         "field nextupdate is T, not D"},
        {"a field that admits null",
         [&] { redeclare("STATELIST", "\"count\" INTEGER NOT NULL", "\"count\" INTEGER"); },
         "field count is I null, not I"},
        {"a type this program never declares",
         [&] { redeclare("STATELIST", "\"count\" INTEGER", "\"count\" BLOB"); },
         "field count is BLOB, not I"},
        {"ACSTATS counting another number",
         [&] { sql("ACSTATS", "UPDATE ACSTATS SET count = 4 WHERE areacode = '212'"); },
         "area code 212: DNCDATA holds 5 numbers, ACSTATS counts 4"},
        {"an area code without its ACSTATS row",
         [&] { sql("ACSTATS", "DELETE FROM ACSTATS WHERE areacode = '305'"); },
         "area code 305: DNCDATA holds 1 number, ACSTATS has no row for it"},
        // ACSTATS and DNCDATA are read whatever else is wrong with them: their counts are
        // compared all the same.
        {"ACSTATS without its index, counting another number",
         [&] {
             // Two faults at once: the missing index must not stop the count comparison, whose
             // finding is the one looked for.
             sql("ACSTATS",
                 "DROP INDEX typeac; UPDATE ACSTATS SET count = 4 WHERE areacode = '212'");
         },
         "area code 212: DNCDATA holds 5 numbers, ACSTATS counts 4"},
        {"DNCDATA counting another number, ACSTATS another still",
         [&] {
             // Three counts differ here: 6 in the areas row, 4 in ACSTATS and 5 numbers actually
             // held. The finding must quote 5, which shows that ACSTATS is compared with the
             // numbers themselves and not with the stored live count.
             sql("DNCDATA", "UPDATE areas SET live = 6 WHERE areacode = 212");
             sql("ACSTATS", "UPDATE ACSTATS SET count = 4 WHERE areacode = '212'");
         },
         "area code 212: DNCDATA holds 5 numbers, ACSTATS counts 4"},
        {"ACSTATS counting numbers DNCDATA lacks",
         [&] {
             // Area 404 exists only in ACSTATS, so the comparison has to run from that side too;
             // going through DNCDATA's areas alone would miss it.
             sql("ACSTATS",
                 "INSERT INTO ACSTATS (type, areacode, count) VALUES ('NDNC', '404', 9)");
         },
         "area code 404: ACSTATS counts 9 numbers, DNCDATA holds none"},
        {"DNCDATA counting another number",
         [&] { sql("DNCDATA", "UPDATE areas SET live = 6 WHERE areacode = 212"); },
         "area code 212: the table counts 6 records, its numbers make 5"},
        {"a DNCDATA block that does not decode",
         [&] { sql("DNCDATA", "INSERT INTO blocks (id, bits) VALUES (2125, x'00ff')"); },
         "block 5 of area code 212 cannot be read"},
        {"a DNCDATA change run that does not decode",
         [&] { sql("DNCDATA", "UPDATE delta SET changes = x'00ff00' WHERE id / 1000000 = 305"); },
         "a change run of area code 305 has the wrong size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the fixture anew by hand for each case. The old store is torn down while its
        // folder still exists, then the folder object is destroyed and constructed again in the
        // same place, and SetUp seeds the new folder. Without the placement new, dir_ would be
        // destroyed a second time when the test ends.
        TearDown();
        dir_.~TempDir();
        new (&dir_) testing::TempDir();
        SetUp();
        // The lambda reads dataDir_ when it runs, not when the table of cases was built, so it
        // reaches the folder just seeded.
        c.damage();
        auto found = validateDatabase(dataDir_);
        ASSERT_TRUE(found.isOk()) << found.status().message();
        // One damage may cause several findings: dropping the field name from STATELIST, for
        // example, takes its index away as well. So the count is a lower bound.
        EXPECT_GE(found->problems, 1);
        EXPECT_NE(found->report.find(c.finding), std::string::npos) << found->report;
        EXPECT_EQ(found->report.find("No problems were found."), std::string::npos);
    }
}

TEST_F(RepairTest, TheShippedDescriptionDescribesTheTablesOfThisVersion) {
    // The description kept as a resource must equal the one built from the code's own tables. A
    // change to a table's definition therefore needs the same change in the resource file.
    auto shipped = readDescription(testing::sourceDir() / "resources" / kDescriptionFileName);
    ASSERT_TRUE(shipped.isOk()) << shipped.status().message();
    EXPECT_EQ(*shipped, currentDescription());
    // Read back as written.
    EXPECT_EQ(*parseDescription(formatDescription(currentDescription())), currentDescription());
    // Q stands where the rows of the description have their type letter, such as C. Parsing fails
    // as a whole instead of dropping the row, and the message gives the line, counted from 1.
    auto bad = parseDescription("\"norvane\",\"x\",\"Q\",1,0,\"N\",\"N\",\"SYSTEM\",F\n");
    ASSERT_FALSE(bad.isOk());
    EXPECT_NE(bad.status().message().find("Line 1"), std::string::npos);
}

// A case can alter either side: `change` alters the table files, `describe` alters the description
// they are compared with. The three numbers are the expected counts of modified fields, added
// fields and added files.
TEST_F(RepairTest, UpdateStructureBringsTableFilesUpToTheDescription) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void(std::vector<DescribedField>&)> describe;
        int modified, added, files;
    };
    // A table file that is missing counts as one added file and its fields are not counted as
    // added, so that case expects 0, 0, 1.
    const Case cases[] = {
        {"a structure that matches", [] {}, [](auto&) {}, 0, 0, 0},
        {"a table lacking one field",
         [&] { sql("COMPDATA", "DROP INDEX name; ALTER TABLE COMPDATA DROP COLUMN name"); },
         [](auto&) {}, 0, 1, 0},
        {"a missing table file", [&] { fs::remove(tableFile(dataDir_, "FIELDLIST")); },
         [](auto&) {}, 0, 0, 1},
        {"a field described wider", [] {},
         [](std::vector<DescribedField>& rows) {
             // The description alone is widened to 120; the file keeps its old width until the
             // update, which then reports one modified field.
             for (auto& row : rows)
                 if (row.tableName == "COMPDATA" && row.fieldName == "name") row.fieldSize = 120;
         },
         1, 0, 0},
        {"a field the tables do not have", [] {},
         [](std::vector<DescribedField>& rows) {
             // Adds a row to the description, which makes it longer than the current one. The
             // check further down relies on that to tell this case apart.
             rows.push_back({"norvane", "note", 'C', 40, 0, false, false, "COMPDATA"});
         },
         0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        dir_.~TempDir();
        new (&dir_) testing::TempDir();
        SetUp();
        c.change();
        auto rows = currentDescription();
        c.describe(rows);
        auto update = updateStructure(dataDir_, rows);
        ASSERT_TRUE(update.isOk()) << update.status().message();
        EXPECT_EQ(update->modifiedFields, c.modified);
        EXPECT_EQ(update->addedFields, c.added);
        EXPECT_EQ(update->addedFiles, c.files);
        EXPECT_TRUE(update->skipped.empty());
        EXPECT_EQ(count("COMPDATA"), 1);  // no record lost
        // The same description again finds nothing to do.
        auto again = updateStructure(dataDir_, rows);
        // The update must settle in one pass: a second run that still found work would mean that
        // the first had not written what the description asks for.
        ASSERT_TRUE(again.isOk());
        EXPECT_EQ(again->modifiedFields + again->addedFields + again->addedFiles, 0);
        // Validation compares the files with the program's own tables, so it can find nothing only
        // where the update brought them back to those. The widened field is left out by its
        // modified count of 1, and the extra field by the longer description.
        if (rows.size() == currentDescription().size() && c.modified == 0) {
            auto found = validateDatabase(dataDir_);
            EXPECT_EQ(found->problems, 0) << found->report;
        }
    }
    // The values are the modified fields, added fields, added files, connections and views,
    // followed by the skipped fields. The message parts its lines with carriage returns alone.
    EXPECT_EQ(structureUpdateMessage({0, 1, 0, 0, 0, {}}),
              "0 fields were Modified and \r1 fields were Added to tables and\r0 Files were "
              "Added to the database.\r\r0 Connections were Updated.\r0 Views were Updated.");
}

TEST_F(RepairTest, AFieldNameThatIsNoPlainNameIsNotApplied) {
    auto rows = currentDescription();
    // The quotation mark in this name would end a quoted column name early, and the rest would
    // then be read as SQL. The field must therefore be left out before a statement is made from
    // it.
    rows.push_back(
        {"norvane", "x\" TEXT); DROP TABLE COMPDATA; --", 'C', 5, 0, false, false, "COMPDATA"});
    auto update = updateStructure(dataDir_, rows);
    // Leaving the field out is no error: the update succeeds, and the caller learns of it only
    // through `skipped`. The COMPDATA record shows that no part of the name was carried out.
    ASSERT_TRUE(update.isOk());
    EXPECT_EQ(update->addedFields, 0);
    ASSERT_EQ(update->skipped.size(), 1u);
    EXPECT_EQ(count("COMPDATA"), 1);
}

TEST_F(RepairTest, RebuildingIndexesGoesOnPastATableItCannotDo) {
    testing::writeFile(tableFile(dataDir_, "STATEDNC"), "not a database");
    std::vector<std::string> notes;
    auto failed = rebuildIndexes(dataDir_, {}, [&](const std::string& n) { notes.push_back(n); });
    ASSERT_TRUE(failed.isOk());
    // The call succeeds although one table failed; the value it returns is the number of failures,
    // so a caller has to look at both.
    EXPECT_EQ(*failed, 1);
    // An ASSERT, because the lines below index up to notes[10]. The error note directly follows
    // the note of its own table and moves the later ones on by one place.
    ASSERT_EQ(notes.size(), 11u);
    EXPECT_EQ(notes[0], "Reindexing: SYSTEM");
    EXPECT_EQ(notes[2], "Reindexing: STATEDNC");
    EXPECT_EQ(notes[3], "ERROR REINDEXING: STATEDNC");
    EXPECT_EQ(notes[8], "Reindexing: ACSTATS");
    EXPECT_EQ(notes[9], "Reindexing: EXEMPTS");
    EXPECT_EQ(notes[10], "Indexing Complete.");
    EXPECT_EQ(count("DNCDATA"), 6);
}

TEST_F(RepairTest, AnotherUserOfTheProgramKeepsTheDatabaseFromExclusiveUse) {
    // Declared outside the callback so that the lock lives on after it returns; a lock local to
    // the callback would be given up at once.
    platform::TableLock presence;
    testing::ProcessHolder holder([&] {
        auto lock = platform::TableLock::acquire(containerFile(dataDir_), "norvane",
                                                 platform::LockMode::Shared);
        if (lock.isOk()) presence = std::move(*lock);
        return lock.isOk();
    });
    // Exclusive use is refused while another process holds even a shared lock on the container
    // file.
    EXPECT_FALSE(DatabaseHold::acquire(dataDir_).isOk());
    holder.release();
    // The same call succeeds once the holder lets go, so the refusal above came from that lock and
    // from nothing else.
    EXPECT_TRUE(DatabaseHold::acquire(dataDir_).isOk());
}

TEST_F(RepairTest, AfterTheDatabaseIsReCreatedTheOtherUsersOfTheNewOneCount) {
    // This process holds the old container, as a running program does.
    auto presence = platform::TableLock::acquire(containerFile(dataDir_), "norvane",
                                                 platform::LockMode::Shared);
    ASSERT_TRUE(presence.isOk());
    // Re-creating everything puts a new container file at the same path, while `presence` still
    // belongs to the old one. The second process, started afterwards, locks the new file, and that
    // is the lock the exclusive hold has to notice.
    ASSERT_TRUE(recreateObject("<<< Create All >>>", dataDir_).isOk());
    platform::TableLock other;
    testing::ProcessHolder holder([&] {
        auto lock = platform::TableLock::acquire(containerFile(dataDir_), "norvane",
                                                 platform::LockMode::Shared);
        if (lock.isOk()) other = std::move(*lock);
        return lock.isOk();
    });
    EXPECT_FALSE(DatabaseHold::acquire(dataDir_).isOk());
    holder.release();
    // `presence` is still held here, so this process's own lock on the earlier container does not
    // stand in the way.
    EXPECT_TRUE(DatabaseHold::acquire(dataDir_).isOk());
}

TEST_F(RepairTest, TheObjectListAndReCreatingOneItem) {
    // The entry for everything comes first, then the tables in alphabetical order.
    EXPECT_EQ(repairObjects(),
              (std::vector<std::string>{"<<< Create All >>>", "FILE - Acstats", "FILE - Compdata",
                                        "FILE - Dncdata", "FILE - Exempts", "FILE - Fieldlist",
                                        "FILE - Statednc", "FILE - Statelist", "FILE - System"}));
    ASSERT_TRUE(recreateObject("FILE - Compdata", dataDir_).isOk());
    // Only the chosen table is emptied; DNCDATA keeps its six numbers and ACSTATS its two rows.
    EXPECT_EQ(count("COMPDATA"), 0);
    EXPECT_EQ(count("DNCDATA"), 6);
    EXPECT_EQ(count("ACSTATS"), 2);
    auto found = validateDatabase(dataDir_);
    EXPECT_NE(found->report.find("COMPDATA (COMPDATA.db)\n  OK"), std::string::npos);
    ASSERT_TRUE(recreateObject("<<< Create All >>>", dataDir_).isOk());
    EXPECT_EQ(count("DNCDATA"), 0);
    // The prefix without a table name is refused and not taken for the whole database.
    EXPECT_FALSE(recreateObject("FILE - ", dataDir_).isOk());
}

// Re-creating the whole database in a child process that dies while the tables are being made:
// the data folder holds the old database, whole.
TEST_F(RepairTest, ACrashWhileTheTablesAreMadeLeavesTheOldDatabaseWhole) {
    // These are the status texts at which the child dies, matched to the letter. A text that
    // changes is never met, and the exit code below then gives it away.
    for (const char* at :
         {"Creating database...", "Creating table STATEDNC...", "Creating table ACSTATS..."}) {
        SCOPED_TRACE(at);
        testing::TempDir work;
        const fs::path data = work.path() / "data";
        // The child works on a copy, so the seeded folder serves each round unchanged.
        fs::copy(dataDir_, data, fs::copy_options::recursive);
        pid_t child = fork();
        if (child == 0) {
            // The report callback serves as the crash point. _exit ends the process at once and
            // runs no destructors, which leaves the files as a crash would and keeps the child
            // from removing temporary folders that the parent still uses.
            StatusReport report{[&](const std::string& text) {
                                    if (text == at) _exit(3);
                                },
                                [] {}};
            (void)recreateObject("<<< Create All >>>", data, report);
            // Reached only if the re-creation returned without meeting the text; code 4 keeps that
            // apart from the planned death with code 3.
            _exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 3);
        // Recovery takes the folder above the data folder and runs before anything opens the data,
        // as at a start of the program.
        ASSERT_TRUE(recoverUpgrade(work.path()).isOk());
        auto found = validateDatabase(data);
        ASSERT_TRUE(found.isOk()) << found.status().message();
        EXPECT_EQ(found->problems, 0) << found->report;
        auto s = DataSession::open(data);
        ASSERT_TRUE(s.isOk()) << s.status().message();
        // All seeded records must be there: six numbers, two ACSTATS rows and one COMPDATA record.
        EXPECT_EQ(*(*(*s)->useNational())->recordCount(), 6);
        EXPECT_EQ(*(*(*s)->useTable("ACSTATS"))->recordCount(), 2);
        EXPECT_EQ(*(*(*s)->useTable("COMPDATA"))->recordCount(), 1);
    }
}

// The child process re-creates the whole database and dies at one step; the start-up's recovery
// then finds the old database whole before the new one is in place, and the new one from then on.
TEST_F(RepairTest, ACrashWhileTheWholeDatabaseIsReCreatedLeavesTheOldOrTheNew) {
    // A file that is no part of the database, written before the copies are made, so that each
    // round starts with it.
    writeFile(dataDir_ / "notes.txt", "kept");
    struct Case {
        UpgradeStep step;
        bool newInPlace;
    };
    // The change falls between Ready and Swapped: a death up to Ready must leave the old database,
    // and one from Swapped on the new one.
    const Case cases[] = {
        {UpgradeStep::Held, false},   {UpgradeStep::Built, false}, {UpgradeStep::Ready, false},
        {UpgradeStep::Swapped, true}, {UpgradeStep::Placed, true}, {UpgradeStep::Done, true},
    };
    // Both ways of putting the new folder in place are tried, one exchange of the two folders or
    // two renames in turn, so each step is met twice.
    for (bool exchange : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(c.step)
                                              << (exchange ? " by exchange" : " by two renames"));
            testing::TempDir work;
            const fs::path data = work.path() / "data";
            fs::copy(dataDir_, data, fs::copy_options::recursive);
            ASSERT_TRUE(writeVersionFile(work.path(), "1.0.0").isOk());
            pid_t child = fork();
            if (child == 0) {
                UpgradeOptions options;
                options.exchangeRename = exchange;
                // Called at each step of the re-creation; the child dies inside the call for the
                // chosen step, so nothing after that step has happened.
                options.onStep = [&](UpgradeStep at) {
                    if (at == c.step) _exit(3);
                };
                (void)recreateDatabase(data, options);
                _exit(4);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_EQ(WEXITSTATUS(status), 3);

            auto note = recoverUpgrade(work.path());
            ASSERT_TRUE(note.isOk()) << note.status().message();
            // With two renames, a death at Swapped leaves the move half done, and recovery
            // finishes it and says so. In the other rounds the note stays empty, even where
            // recovery had folders to clear away.
            if (!exchange && c.step == UpgradeStep::Swapped)
                EXPECT_EQ(*note,
                          "The re-creation of the database that was cut short has been finished: "
                          "the new, empty data folder is in place.");
            else
                EXPECT_EQ(*note, "");
            // rfind from position 0 tests only the start of the name. No working folder named
            // "data-" and something more may be left, while "data" itself does not match.
            for (const auto& entry : fs::directory_iterator(work.path()))
                EXPECT_EQ(entry.path().filename().string().rfind("data-", 0), std::string::npos)
                    << entry.path();
            auto found = validateDatabase(data);
            ASSERT_TRUE(found.isOk()) << found.status().message();
            EXPECT_EQ(found->problems, 0) << found->report;
            auto s = DataSession::open(data);
            ASSERT_TRUE(s.isOk()) << s.status().message();
            // Used as a factor: 1 keeps the seeded counts of 6, 2 and 1, and 0 turns each into the
            // empty count of a new database.
            const std::int64_t old = c.newInPlace ? 0 : 1;
            EXPECT_EQ(*(*(*s)->useNational())->recordCount(), 6 * old);
            EXPECT_EQ(*(*(*s)->useTable("ACSTATS"))->recordCount(), 2 * old);
            EXPECT_EQ(*(*(*s)->useTable("COMPDATA"))->recordCount(), old);
            // Expected in both outcomes, so re-creation has to carry files it does not know over
            // into the new folder.
            EXPECT_EQ(readFile(data / "notes.txt"), "kept");
        }
    }
}

}  // namespace
}  // namespace norvane::store

namespace norvane::store {
namespace {

// The same kind of seed for tests that run on more than one engine, with area 212 only: five
// numbers, one matching ACSTATS row and one COMPDATA record.
class EngineRepairTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto s = session();
        auto national = *s->useNational(OpenMode::Exclusive);
        for (std::uint32_t phone : {1u, 2u, 3u, 4u, 5u})
            ASSERT_TRUE(national->appendNumber(212, phone).isOk());
        ASSERT_TRUE(national->flush().isOk());
        auto stats = *s->useTable("ACSTATS");
        ASSERT_TRUE(
            stats->append({std::string("NDNC"), std::string("212"), std::int64_t{5}}).isOk());
        auto comp = *s->useTable("COMPDATA");
        ASSERT_TRUE(
            comp->append({std::string("212"), std::string("5550001"), std::string("A")}).isOk());
    }
    // Goes through the session's own connection, since on a server there is no table file to open.
    // The statement is sent as it stands, so it must be in the dialect of the engine under test.
    void sql(const std::string& statement) {
        auto s = session();
        Status done = testing::sessionSql(*s).exec(statement);
        ASSERT_TRUE(done.isOk()) << done.message();
    }
};

TEST_P(EngineRepairTest, ValidationOfSoundDataFindsNothing) {
    auto found = validateDatabase(dataDir_);
    ASSERT_TRUE(found.isOk()) << found.status().message();
    EXPECT_EQ(found->problems, 0) << found->report;
}

// The checks of a database on a server (the data folder's files have theirs above).
TEST_P(EngineRepairTest, ValidationOnAServerFindsWhatIsWrong) {
    if (!onPostgres()) GTEST_SKIP() << "the cases of the data folder's files are above";
    // On the server each table lies in a schema of its own name, hence "SYSTEM"."SYSTEM".
    // PostgreSQL folds unquoted names to lower case, so the upper-case ones need quotes while
    // sysid does not. The findings give the type found in the server's words and the type wanted
    // in the description's, as in character varying(29) against C(30).
    const struct {
        const char* name;
        const char* damage;
        const char* finding;
    } cases[] = {
        {"a missing index", "DROP INDEX \"COMPDATA\".\"name\"", "index name is missing"},
        {"a candidate key that is not one",
         "DROP INDEX \"SYSTEM\".sysid; CREATE INDEX sysid ON \"SYSTEM\".\"SYSTEM\" (sysid)",
         "index sysid is not a candidate key"},
        {"a missing field", "ALTER TABLE \"STATELIST\".\"STATELIST\" DROP COLUMN name CASCADE",
         "field name (C(30)) is missing"},
        {"a text field one character narrower",
         "ALTER TABLE \"STATELIST\".\"STATELIST\" ALTER COLUMN name TYPE varchar(29)",
         "field name is character varying(29), not C(30)"},
        {"a field of another type",
         "ALTER TABLE \"STATELIST\".\"STATELIST\" ALTER COLUMN count TYPE bigint",
         "field count is bigint, not I"},
        {"a field that admits null",
         "ALTER TABLE \"STATELIST\".\"STATELIST\" ALTER COLUMN count DROP NOT NULL",
         "field count is integer (may be empty), not I"},
        {"a text field sorted by a language's rules",
         "ALTER TABLE \"COMPDATA\".\"COMPDATA\" ALTER COLUMN name TYPE varchar(100) COLLATE "
         "\"und-x-icu\"",
         "field name does not sort in machine order"},
        {"a missing table", "DROP SCHEMA \"EXEMPTS\" CASCADE",
         "EXEMPTS (schema EXEMPTS)\n  the table is missing"},
        {"a count that disagrees", "UPDATE \"ACSTATS\".\"ACSTATS\" SET count = 4",
         "area code 212: DNCDATA holds 5 numbers, ACSTATS counts 4"},
        {"national counts that disagree with the numbers", "UPDATE \"DNCDATA\".areas SET live = 6",
         "area code 212: the table counts 6 records, its numbers make 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage of one case is never undone, so each starts on newly seeded data. This runs
        // in addition to the SetUp done before the test.
        SetUp();  // a fresh store of its own
        sql(c.damage);
        auto found = validateDatabase(dataDir_);
        ASSERT_TRUE(found.isOk()) << found.status().message();
        EXPECT_NE(found->report.find(c.finding), std::string::npos) << found->report;
        EXPECT_GE(found->problems, 1);
    }
}

// What the server cannot do yet says so and leaves the data as it was; it never half-works.
TEST_P(EngineRepairTest, TheWorkAServerCannotDoYetIsRefusedAndChangesNothing) {
    if (!onPostgres()) GTEST_SKIP() << "the data folder's files take both";
    auto updated = updateStructure(dataDir_, currentDescription());
    ASSERT_FALSE(updated.isOk());
    // The refusal names the engine, so the user can tell it from a failure of the data.
    EXPECT_NE(updated.status().message().find("PostgreSQL"), std::string::npos);
    Status upgraded = updatedbc(dir_.path());
    ASSERT_FALSE(upgraded.isOk());
    EXPECT_EQ(upgraded.message(), kNoUpgradeOnServer);
    // Read after both refusals: the seeded record and the five numbers must still be there.
    auto s = session();
    EXPECT_EQ(*(*s->use("COMPDATA"))->recordCount(), 1);
    EXPECT_EQ(*(*s->use("DNCDATA"))->recordCount(), 5);
}

// Parameterised tests run only once instantiated. Each engine that engines() returns gets the
// whole suite, and tests meant for a server skip themselves elsewhere.
INSTANTIATE_TEST_SUITE_P(Engines, EngineRepairTest, ::testing::ValuesIn(testing::engines()),
                         testing::engineTestName);

}  // namespace
}  // namespace norvane::store
