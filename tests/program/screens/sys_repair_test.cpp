// The repair screen: its controls, the object list of the re-create tool, and each tool from
// Start: validation shown in the text viewer, the index rebuild's notes, the structure update's
// counts, re-creation after the question, the import/export screen, the other-users check, and
// the screen closing after every tool.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/text_viewer.h"
#include "modal_watch.h"
#include "platform/sqlite/connection.h"
#include "platform/table_lock.h"
#include "program/screens/sys_impexp.h"
#include "program/screens/sys_repair.h"
#include "program/startup.h"
#include "session_sql.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using norvane::testing::ModalWatch;
using program::sys_repair;
namespace fs = std::filesystem;

namespace {

// Another process that has the program open: it holds the container shared until released.
class OtherUser {
  public:
    // The constructor returns once the child has tried for the lock and reported, so holding() is
    // settled before a test starts a tool. Two pipes join the processes: ready carries the child's
    // one-byte answer up, release keeps the child waiting until the destructor closes it.
    explicit OtherUser(const fs::path& container) {
        int ready[2], release[2];
        (void)!pipe(ready);
        (void)!pipe(release);
        pid_ = fork();
        if (pid_ == 0) {
            // Both processes close the pipe ends they don't use. If the child kept release[1], its
            // own read on release[0] would never see end of file and the destructor would wait for
            // good.
            close(ready[0]);
            close(release[1]);
            auto lock =
                platform::TableLock::acquire(container, "norvane", platform::LockMode::Shared);
            // The answer goes up first, then the read blocks with the lock still in scope. Nothing
            // is written to release: the closing of the parent's end is the signal.
            char ok = lock.isOk() ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            (void)!read(release[0], &ok, 1);
            // _exit leaves without running the exit handlers and static destructors copied from
            // the Qt test process. The lock goes when the system closes the child's descriptors.
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        // Starts as '0' so that a child that dies before answering counts as not holding: the
        // parent has closed ready[1], so the read then returns at end of file and leaves ok alone.
        char ok = '0';
        (void)!read(ready[0], &ok, 1);
        close(ready[0]);
        holding_ = ok == '1';
    }
    // Closing the write end lets the child's read return and the child exit. Waiting for it reaps
    // the process, and the container is free of its lock once the destructor returns.
    ~OtherUser() {
        close(release_);
        waitpid(pid_, nullptr, 0);
    }
    bool holding() const { return holding_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

// Whether another process could take the container for exclusive use now. The child opens the
// file afresh and locks the byte the table locks use (see platform/table_lock.cpp): what a
// forked child inherits from this process's lock registry would share this process's locks.
bool anotherCouldHoldItExclusively(const fs::path& container) {
    // The answer comes back as the child's exit status, 0 for a lock obtained and 1 for a refusal.
    // The probe keeps no lock, since whatever the child obtained ends with the child.
    pid_t child = fork();
    if (child == 0) {
        int fd = ::open(container.c_str(), O_RDWR);
        // The braces zero the structure. For the F_OFD commands l_pid must be 0, or fcntl refuses
        // the call whatever the state of the file.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x7fff0000;
        lock.l_len = 1;
        // F_OFD_SETLK does not wait: a conflicting lock makes it fail at once, which is the answer
        // wanted here. A file that can't be opened counts as a refusal too.
        _exit(fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WEXITSTATUS(status) == 0;
}

// Uses click() and not setChecked(), so that the button sends clicked as well as toggled, as it
// does under a user's mouse. The name must be that of an existing radio button.
void choose(sys_repair& screen, const char* option) {
    screen.findChild<QRadioButton*>(option)->click();
}

// Selects an entry of the object list by its whole text, so the text must match the list to the
// letter. Call it after choosing optRecreate, which enables the list. A failed check returns from
// this helper alone: the test is marked failed but goes on.
void pickItem(sys_repair& screen, const QString& text) {
    auto* list = screen.findChild<QListWidget*>("lstObjects");
    auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    list->setCurrentItem(found.front());
}

}  // namespace

// Fixture whose init() gives each test a new database in its own temporary folder and whose
// cleanup() removes it. Tests build a sys_repair, choose an option, press Start through start(),
// and then read the result from three places: the prompter's recorded requests, the screen itself,
// and the tables as a new session finds them.
class SysRepairTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void controlsAndTheObjectList();
    void validateShowsTheFindingsAndRemovesTheReport_data();
    void validateShowsTheFindingsAndRemovesTheReport();
    void anotherUserKeepsTheToolsFromRunning();
    void anotherScreenOfTheProgramKeepsTheToolsFromRunning();
    void rebuildIndexesShowsItsNotes();
    void theScreenUnderItTakesTheKeysWhenItCloses();
    void updateStructureReportsItsCounts();
    void recreateAfterTheQuestion_data();
    void recreateAfterTheQuestion();
    void recreateWithoutAnItemKeepsTheScreenOpen();
    void recreatingEverythingKeepsTheProgramsHoldOnTheNewDatabase();
    void importExportOpensItsScreen();
    void remoteSupportOpensThePage();

  private:
    // One level below the temporary folder, because the validation report valdbc.txt is looked for
    // in the folder above the data.
    fs::path data() const { return dir_->path() / "data"; }
    // Opens a session of its own for each call, so it reports what is stored and not what a screen
    // holds. The session ends on return and leaves no hold that would stop the next tool. Rows
    // marked deleted are counted until the table is packed.
    std::int64_t count(const char* table) {
        auto s = store::DataSession::open(data());
        return *(*(*s)->use(table))->recordCount();
    }
    // The tool runs inside click(), so its results can be checked on the next line. A modal window
    // opened by the tool also runs inside it, which is why a ModalWatch has to exist before this
    // call.
    void start(sys_repair& screen) { screen.findChild<QPushButton*>("cmdStart")->click(); }

    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingShell shell_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

// Stored state at the start of each test: COMPDATA with two rows, the first marked deleted,
// STATELIST with one row, and one SYSTEM record.
void SysRepairTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", data()).isOk());
    QVERIFY(store::checksys(data()).isOk());
    {
        // The block ends this session before a test starts a tool, since a session that is still
        // open can keep a tool from getting the database exclusively.
        auto s = store::DataSession::open(data());
        auto comp = *(*s)->useTable("COMPDATA");
        QVERIFY(comp->append({std::string("212"), std::string("5550001")}).isOk());
        QVERIFY(comp->append({std::string("212"), std::string("5550002")}).isOk());
        // A marked row tells a rebuild from a tool that did not run: COMPDATA counts 2 while the
        // mark stands and 1 after packing.
        QVERIFY(comp->markDeleted(1).isOk());
        QVERIFY((*(*s)->useTable("STATELIST"))->append({std::string("NY")}).isOk());
    }
    // The screens are constructed without a path; the folder reaches them through this shared
    // setting.
    framework::stdform::setDataFolder(data());
    prompter_.clear();
    prompter_.answers().clear();
    // From here until cleanup() messages and opened pages are recorded, and questions take their
    // answers from prompter_. No real box or browser appears.
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, nullptr, nullptr, &shell_});
}

// Undoes init() in reverse: the recording ports go first, then the folder setting, then the
// folder, so the setting never names a folder that has been deleted.
void SysRepairTest::cleanup() {
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

// Checks the screen as it opens and the one state the options change: the object list is enabled
// for Recreate and disabled again for another option.
void SysRepairTest::controlsAndTheObjectList() {
    sys_repair screen;
    screen.show();
    QCOMPARE(screen.windowTitle(), QString("Repair Database"));
    QVERIFY(!screen.isModal());
    QCOMPARE(screen.findChild<QLabel*>("lblWarning")->text(),
             QString("These Repair functions may erase data! Do not use these tools unless "
                     "instructed to do so by a Technical Support Specialist.\n\nAll other users "
                     "must exit the program before running these utilities!"));
    QStringList options;
    for (const char* name :
         {"optValidate", "optRebuild", "optImportExport", "optUpdate", "optRecreate"})
        options << screen.findChild<QRadioButton*>(name)->text();
    QCOMPARE(options, (QStringList{"Validate Database", "Rebuild Indexes", "Import/Export Data",
                                   "Update Structure", "Recreate Data Files"}));
    QVERIFY(screen.findChild<QRadioButton*>("optValidate")->isChecked());
    QCOMPARE(screen.findChild<QPushButton*>("cmdStart")->text(), QString("&Start"));
    QCOMPARE(screen.findChild<QPushButton*>("cmdExit")->text(), QString("E&xit"));
    QCOMPARE(screen.findChild<QPushButton*>("cmdRemoteSupport")->text(),
             QString("&Remote Support"));
    auto* list = screen.findChild<QListWidget*>("lstObjects");
    // Validate is the option checked at the start, and it takes no object.
    QVERIFY(!list->isEnabled());

    choose(screen, "optRecreate");
    QVERIFY(list->isEnabled());
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    // The entry for everything comes first, then the eight tables by name.
    QCOMPARE(items, (QStringList{"<<< Create All >>>", "FILE - Acstats", "FILE - Compdata",
                                 "FILE - Dncdata", "FILE - Exempts", "FILE - Fieldlist",
                                 "FILE - Statednc", "FILE - Statelist", "FILE - System"}));
    choose(screen, "optUpdate");
    QVERIFY(!list->isEnabled());
    // Leaving Recreate disables the list but does not empty it: the same nine entries remain, one
    // for everything and eight tables.
    QCOMPARE(list->count(), 9);

    // Escape presses Exit.
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
}

void SysRepairTest::validateShowsTheFindingsAndRemovesTheReport_data() {
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound data") << false;
    QTest::newRow("a missing index") << true;
}

// Runs Validate on a sound and on a damaged database. The viewer is modal, so its caption, text
// and the report file are captured in the watch while Start is still running, and compared
// afterwards.
void SysRepairTest::validateShowsTheFindingsAndRemovesTheReport() {
    QFETCH(bool, damaged);
    if (damaged) {
        // Works on the table's own SQLite file, past the store, so that the database doesn't know
        // of the loss. The connection closes with the block, before the tool needs the files.
        auto file = sqlite::Connection::open((data() / "STATELIST.db").string(), false);
        QVERIFY(file->exec("DROP INDEX state").isOk());
    }
    sys_repair screen;
    screen.show();
    QString caption, text;
    bool reportThere = false;
    ModalWatch<framework::textviewer> watch([&](framework::textviewer* viewer) {
        caption = viewer->windowTitle();
        text = viewer->shownText();
        // The report has to exist while the viewer is up and be gone after Start returns; the two
        // checks below need both moments.
        reportThere = fs::exists(dir_->path() / "valdbc.txt");
        viewer->findChild<QPushButton*>("btnExit")->click();
    });
    start(screen);
    QVERIFY(watch.seen());
    QCOMPARE(caption, QString("Validation Results:"));
    QVERIFY(reportThere);
    QVERIFY(!fs::exists(dir_->path() / "valdbc.txt"));
    // The two texts exclude each other: sound data gives the first and not the second, a dropped
    // index the second and not the first.
    QCOMPARE(text.contains("No problems were found."), !damaged);
    QCOMPARE(text.contains("index state is missing"), damaged);
    QVERIFY(!screen.isVisible());
    // Findings go to the viewer alone; no message box is shown, even for the damaged database.
    QVERIFY(prompter_.requests().empty());
}

// A shared lock in another process is enough to refuse the three tools that need no object. The
// re-create tool is tried against a busy database in the next test.
void SysRepairTest::anotherUserKeepsTheToolsFromRunning() {
    OtherUser other(data() / "norvane.dbc");
    QVERIFY(other.holding());
    for (const char* option : {"optValidate", "optRebuild", "optUpdate"}) {
        // Emptied for each option, so that the count of 1 below belongs to this tool.
        prompter_.clear();
        sys_repair screen;
        screen.show();
        choose(screen, option);
        start(screen);
        QCOMPARE(prompter_.requests().size(), std::size_t(1));
        QCOMPARE(prompter_.last().text,
                 std::string("Unable to open database exclusively.\r\rPlease ask all users to "
                             "exit the program and try again."));
        // A refused tool closes the screen just as a finished one does.
        QVERIFY(!screen.isVisible());
    }
    // Still 2 with the marked row in place: the rebuild packed nothing.
    QCOMPARE(count("COMPDATA"), std::int64_t(2));
}

// The hold is now in this process, and on one table rather than the container. All five ways to
// start a tool have to be refused, and the session that holds the table must go on working.
void SysRepairTest::anotherScreenOfTheProgramKeepsTheToolsFromRunning() {
    // The scrub wizard's session holds FIELDLIST while its field pages are shown.
    auto wizard = std::move(*store::DataSession::open(data()));
    auto* fields = *wizard->useTable("FIELDLIST", store::OpenMode::Exclusive);
    QVERIFY(fields->append({std::int64_t{1}, std::string("PHONE")}).isOk());
    // One way to start a tool. item is null where the option takes no object.
    struct Tool {
        const char* option;
        const char* item;
    };
    for (const Tool& tool :
         {Tool{"optValidate", nullptr}, Tool{"optRebuild", nullptr}, Tool{"optUpdate", nullptr},
          Tool{"optRecreate", "FILE - Fieldlist"}, Tool{"optRecreate", "<<< Create All >>>"}}) {
        prompter_.clear();
        // The re-create tool asks its question before it tries for the database, so Yes is queued
        // for it. That is also why the refusal is looked for as the last request and not as the
        // sole one.
        prompter_.answers() = {framework::box::kAnswerYes};
        sys_repair screen;
        screen.show();
        choose(screen, tool.option);
        if (tool.item) pickItem(screen, tool.item);
        // A tool that ran anyway would show its results.
        ModalWatch<framework::textviewer> ran([](framework::textviewer* viewer) {
            viewer->findChild<QPushButton*>("btnExit")->click();
        });
        start(screen);
        QVERIFY2(!ran.seen(), tool.option);
        QVERIFY(!prompter_.requests().empty());
        QCOMPARE(prompter_.last().text,
                 std::string("Unable to open database exclusively.\r\rPlease ask all users to "
                             "exit the program and try again."));
    }
    // Asked through the session opened before the tools ran: its table is still the one on disk
    // and keeps its row.
    QCOMPARE(*fields->recordCount(), std::int64_t(1));
    QCOMPARE(count("COMPDATA"), std::int64_t(2));
    // The exclusive hold has to end before count() can open FIELDLIST in a session of its own. The
    // row is then found in the file too.
    wizard.reset();
    QCOMPARE(count("FIELDLIST"), std::int64_t(1));
}

// The notes follow the tool's own table order, which differs from the alphabetical object list.
// The rebuild also packs, so COMPDATA drops from 2 rows to 1.
void SysRepairTest::rebuildIndexesShowsItsNotes() {
    sys_repair screen;
    // Without this the screen would pause on its notes and slow the test.
    screen.setNotesPause(std::chrono::milliseconds(0));
    screen.show();
    choose(screen, "optRebuild");
    start(screen);
    QCOMPARE(screen.notesShown(),
             (QStringList{"Reindexing: SYSTEM", "Reindexing: DNCDATA", "Reindexing: STATEDNC",
                          "Reindexing: STATELIST", "Reindexing: FIELDLIST", "Reindexing: COMPDATA",
                          "Reindexing: ACSTATS", "Reindexing: EXEMPTS", "Indexing Complete."}));
    QCOMPARE(count("COMPDATA"), std::int64_t(1));  // packed
    QVERIFY(!screen.isVisible());
}

// After a tool the screen closes; the screen it was opened from is active again and takes the
// next key.
void SysRepairTest::theScreenUnderItTakesTheKeysWhenItCloses() {
    QDialog about;
    about.resize(400, 300);
    about.show();
    // The dialog has to be active before the repair screen opens over it, or its being active at
    // the end would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    sys_repair screen(&about);
    screen.setNotesPause(std::chrono::milliseconds(0));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    choose(screen, "optRebuild");
    start(screen);
    QVERIFY(!screen.isVisible());
    // Activation comes back through the window system after the screen has closed, so the check is
    // repeated until it holds or times out.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&about));
}

// Takes one column out of COMPDATA and runs the tool twice. The first run adds 1 field, the second
// adds 0, which shows that the first one repaired the table. Both rows survive.
void SysRepairTest::updateStructureReportsItsCounts() {
    {
        auto file = sqlite::Connection::open((data() / "COMPDATA.db").string(), false);
        // The index goes first: SQLite refuses to drop a column that an index still uses.
        QVERIFY(file->exec("DROP INDEX name; ALTER TABLE COMPDATA DROP COLUMN name").isOk());
    }
    for (const char* counts : {"0 fields were Modified and \r1 fields were Added to tables and",
                               "0 fields were Modified and \r0 fields were Added to tables and"}) {
        prompter_.clear();
        sys_repair screen;
        screen.show();
        choose(screen, "optUpdate");
        start(screen);
        QCOMPARE(prompter_.requests().size(), std::size_t(1));
        // Compares the start of the message only; the text after the counts is left open.
        QVERIFY2(prompter_.last().text.rfind(counts, 0) == 0, prompter_.last().text.c_str());
        QCOMPARE(prompter_.last().title, std::string("System Message..."));
        QVERIFY(!screen.isVisible());
    }
    QCOMPARE(count("COMPDATA"), std::int64_t(2));
}

void SysRepairTest::recreateAfterTheQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(framework::box::kAnswerYes);
    QTest::newRow("No") << int(framework::box::kAnswerNo);
}

// Yes empties COMPDATA and leaves the other tables, No changes nothing. The screen closes either
// way, and no second message follows the question.
void SysRepairTest::recreateAfterTheQuestion() {
    QFETCH(int, answer);
    prompter_.answers() = {answer};
    sys_repair screen;
    screen.show();
    choose(screen, "optRecreate");
    pickItem(screen, "FILE - Compdata");
    start(screen);
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("BE SURE ABOUT THIS!"));
    QCOMPARE(prompter_.last().text,
             std::string("This process will destroy the existing file and\rrecreate the file "
                         "from scratch. Current data in\rthe file will be lost!\r\rAre you sure "
                         "you want to do this?"));
    bool yes = answer == framework::box::kAnswerYes;
    // Yes gives an empty table. No leaves 2, the marked row included, so the table was not even
    // packed.
    QCOMPARE(count("COMPDATA"), std::int64_t(yes ? 0 : 2));
    QCOMPARE(count("STATELIST"), std::int64_t(1));
    QCOMPARE(count("SYSTEM"), std::int64_t(1));
    // Its five tags are there.
    auto s = store::DataSession::open(data());
    // The table has to be in use in this session before the query can address it by name as a
    // schema.
    QVERIFY((*s)->useTable("COMPDATA").isOk());
    auto tags = norvane::testing::sessionSql(**s).prepare(
        "SELECT count(*) FROM \"COMPDATA\".sqlite_master WHERE type = 'index' AND name IN "
        "('areaphone', 'areacode', 'name', 'phone', 'dateadded')");
    QVERIFY(tags.isOk() && *tags->step());
    // Holds for both answers: a new table gets its five indexes, and an untouched one keeps them.
    QCOMPARE(tags->columnInt(0), std::int64_t(5));
    QVERIFY(!screen.isVisible());
}

// No entry is selected when Recreate is chosen. The error leaves the screen open so that one can
// be picked, and the question about erasing is never asked.
void SysRepairTest::recreateWithoutAnItemKeepsTheScreenOpen() {
    sys_repair screen;
    screen.show();
    choose(screen, "optRecreate");
    start(screen);
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
    QVERIFY(screen.isVisible());
    QCOMPARE(count("COMPDATA"), std::int64_t(2));
}

// Recreating everything replaces the container the program holds, so its hold has to be taken
// again on the new one. Otherwise another process could take the database exclusively while the
// program is still open.
void SysRepairTest::recreatingEverythingKeepsTheProgramsHoldOnTheNewDatabase() {
    QVERIFY(program::holdPresence(data()).isOk());
    prompter_.answers() = {framework::box::kAnswerYes};
    sys_repair screen;
    screen.show();
    choose(screen, "optRecreate");
    pickItem(screen, "<<< Create All >>>");
    start(screen);
    QCOMPARE(count("COMPDATA"), std::int64_t(0));
    QCOMPARE(count("SYSTEM"), std::int64_t(1));  // the system record is back at once
    // The sessions opened by count() have ended by now, so the refusal comes from the program's
    // own hold.
    QVERIFY(!anotherCouldHoldItExclusively(data() / "norvane.dbc"));
    program::releasePresence();
    // The counter-check: with the hold released the same probe succeeds, so the refusal above was
    // not a probe that fails regardless.
    QVERIFY(anotherCouldHoldItExclusively(data() / "norvane.dbc"));
}

// The import screen is modal and Start waits for it, so the watch has to press Cancel from inside.
// The repair screen closes even though nothing was imported.
void SysRepairTest::importExportOpensItsScreen() {
    sys_repair screen;
    screen.show();
    choose(screen, "optImportExport");
    ModalWatch<program::sys_impexp> watch(
        [](program::sys_impexp* impexp) { impexp->findChild<QPushButton*>("cmdCancel")->click(); });
    start(screen);
    QVERIFY(watch.seen());
    QVERIFY(!screen.isVisible());
}

// The recording shell takes the address instead of a browser. Just its https start is checked, so
// the page can change without touching this test.
void SysRepairTest::remoteSupportOpensThePage() {
    sys_repair screen;
    screen.findChild<QPushButton*>("cmdRemoteSupport")->click();
    QCOMPARE(shell_.requests().size(), std::size_t(1));
    QVERIFY(shell_.requests().front().target.rfind("https://", 0) == 0);
}

QTEST_MAIN(SysRepairTest)
#include "sys_repair_test.moc"
