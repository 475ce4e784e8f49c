// The desktop start-up: a fresh working folder prepared, the splash screen in its loading form for
// the pause (a key or a click ends it early), the main menu as the start-up's, the event loop
// until the menu closes, and everything released afterwards.
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

#include "framework/clock.h"
#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/qt_prompter.h"
#include "framework/widgets/std_form.h"
#include "imports/state_list.h"
#include "modal_watch.h"
#include "platform/ini_file.h"
#include "platform/version_record.h"
#include "program/screens/desktop_startup.h"
#include "program/screens/sys_about.h"
#include "program/screens/sys_main.h"
#include "program/startup.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/upgrade.h"
#include "temp_dir.h"

using namespace norvane;
using namespace std::chrono_literals;

namespace {

// Searches the application's top-level windows, because the splash screen is not handed out by the
// program object. Returns null when none is visible, which the timers must allow for and which the
// first test uses as proof that the splash is gone.
program::sys_splash* visibleSplash() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<program::sys_splash*>(window);
            splash && splash->isVisible())
            return splash;
    return nullptr;
}

}  // namespace

// Each test drives a DesktopProgram through start, a look at the result, and run. Since start
// blocks during the splash and run blocks until the menu closes, whatever has to happen meanwhile
// is queued on a timer beforehand. init and cleanup surround every test, so each one begins with
// fresh scripted ports.
class DesktopStartupTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup() { ports_.reset(); }
    void firstStartRunsToTheEventLoop();
    void keyOrClickEndsTheSplashEarly_data();
    void keyOrClickEndsTheSplashEarly();
    void workingFolderThatCannotBeUsedEndsTheStart();
    void staleAreaCodeRaisesTheNationalQuestionOverTheMenu();
    void structureCheckRunsWithTheMenuOnScreen_data();
    void structureCheckRunsWithTheMenuOnScreen();

  private:
    framework::ScriptedPrompter prompter_;
    // Declared after prompter_ and so destroyed before it, because the installed ports point to
    // that member.
    std::unique_ptr<framework::ScopedPorts> ports_;
};

// The prompter lives as long as the test object, so requests from the test before would spoil the
// counts checked in the next one.
void DesktopStartupTest::init() {
    prompter_.clear();
    ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{&prompter_});
}

// Follows one complete life of the program in an empty folder: splash, prepared files, menu, event
// loop and release. The splash can only be seen from inside start, so a timer records its state
// and the checks follow once start has returned.
void DesktopStartupTest::firstStartRunsToTheEventLoop() {
    testing::TempDir dir;
    prompter_.answers() = {framework::box::kAnswerNo};
    program::DesktopProgram program({dir.path(), 300ms});

    // Each flag starts at the opposite of what is expected, so a timer that never found the splash
    // cannot pass for a good result.
    struct SplashSeen {
        bool shown = false, onTop = false, alone = false, loading = false, buttons = true;
        bool menuYet = true;
    } seen;
    // 100 ms falls well inside the 300 ms pause, and it only fires if the pause keeps processing
    // events.
    QTimer::singleShot(100, [&] {
        program::sys_splash* splash = visibleSplash();
        if (!splash) return;
        seen.shown = true;
        seen.onTop = splash->windowFlags() & Qt::WindowStaysOnTopHint;
        seen.alone = splash->parentWidget() == nullptr;
        seen.loading = splash->findChild<QLabel*>("lblLoading")->isVisible();
        seen.buttons = splash->findChild<QPushButton*>("btnClose")->isVisible();
        seen.menuYet = program::sys_main::openedByStartup();
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.start());
    // The limit is 50 ms below the pause, since a timer may fire slightly early.
    QVERIFY(clock.elapsed() >= 250);

    QVERIFY(seen.shown);
    QVERIFY(seen.onTop);
    QVERIFY(seen.alone);
    QVERIFY(seen.loading);
    QVERIFY(!seen.buttons);
    QVERIFY(!seen.menuYet);
    QCOMPARE(visibleSplash(), nullptr);

    // The working folder: settings file and data folder.
    auto settings = dir / "norvane.ini";
    QCOMPARE(platform::iniRead(settings, "CONFIG", "MEM_BUFFER"), std::string("335544320"));
    QVERIFY(std::filesystem::exists(dir / "data"));
    QVERIFY(!std::filesystem::is_empty(dir / "data"));
    QCOMPARE(framework::stdform::dataFolder(), dir / "data");
    QVERIFY(!program::programExecutable().empty());
    // The state list holds the default states.
    {
        // The inner block releases the session again before the program goes on to use and finally
        // leave the folder.
        auto session = std::move(*store::DataSession::open(dir / "data"));
        QCOMPARE(*(*session->useTable("STATELIST"))->recordCount(), std::int64_t(15));
    }

    // The main menu, the start-up's, in front.
    program::sys_main* menu = program.menu();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QVERIFY(program::sys_main::openedByStartup());
    QCOMPARE(framework::stdform::mainWindow(), menu);
    QCOMPARE(menu->findChild<QLabel*>("lblProduct")->text(),
             QString::fromStdString(platform::currentVersionRecord().productName));

    // The event loop runs until the menu is closed; then everything is released.
    QTimer::singleShot(50, menu, [menu] { menu->close(); });
    // Blocks until the timer above closes the menu. The menu is also that timer's context object,
    // so the call would be dropped if the menu were destroyed first.
    QCOMPARE(program.run(), 0);
    // The local menu pointer must not be used from here on.
    QCOMPARE(program.menu(), nullptr);
    QVERIFY(!program::sys_main::openedByStartup());
    // The main window, data folder and executable are held statically, so anything left in them
    // would carry over into the next test of this process.
    QCOMPARE(framework::stdform::mainWindow(), nullptr);
    QVERIFY(framework::stdform::dataFolder().empty());
    QVERIFY(program::programExecutable().empty());
    // The one question of a first start: the state lists were never imported (answered No).
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QVERIFY(prompter_.last().text.starts_with("At least one state in your State Do Not Call List"));
}

void DesktopStartupTest::keyOrClickEndsTheSplashEarly_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("key press") << true;
    QTest::newRow("mouse click") << false;
}

// The pause is 60 seconds and start must return in under 10, so it can only pass if the key or
// click really cut the pause short.
void DesktopStartupTest::keyOrClickEndsTheSplashEarly() {
    QFETCH(bool, byKey);
    testing::TempDir dir;
    program::DesktopProgram program({dir.path(), 60s});
    QTimer::singleShot(200, [byKey] {
        program::sys_splash* splash = visibleSplash();
        if (!splash) return;
        if (byKey)
            QTest::keyClick(splash, Qt::Key_Space);
        else
            QTest::mouseClick(splash, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.start());
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(program.menu()->isVisible());
    // Queued before run, so it closes the menu as soon as the event loop turns. Without it run
    // would not return.
    QTimer::singleShot(0, program.menu(), [&] { program.menu()->close(); });
    QCOMPARE(program.run(), 0);
}

// The folder "missing" is never created. start must report this in a single message and return
// false, and run must then return 0 at once instead of waiting for a menu that was never opened.
void DesktopStartupTest::workingFolderThatCannotBeUsedEndsTheStart() {
    testing::TempDir dir;
    program::DesktopProgram program({dir / "missing", 10ms});
    QVERIFY(!program.start());
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("System Error!"));
    QCOMPARE(program.menu(), nullptr);
    QCOMPARE(program.run(), 0);
}

void DesktopStartupTest::staleAreaCodeRaisesTheNationalQuestionOverTheMenu() {
    // A working folder whose one area code was last downloaded 40 days before the clock's now.
    testing::TempDir dir;
    const auto dataDir = dir / "data";
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir).isOk());
    QVERIFY(store::checksys(dataDir).isOk());
    // A version file that matches the program keeps the structure question away, which would
    // otherwise come up before the national one.
    QVERIFY(store::writeVersionFile(dir.path(), program::programFileVersion()).isOk());
    {
        // Each session is confined to a block, so it is closed before the next step opens the same
        // data folder.
        auto session = store::DataSession::open(dataDir);
        QVERIFY(session.isOk());
        auto acstats = (*session)->useTable("ACSTATS");
        QVERIFY(acstats.isOk());
        // From January 24 there are 7 days to the end of the month, 28 in February and 5 in March,
        // which makes 40 on March 5.
        QVERIFY((*acstats)
                    ->append({std::string("NDNC"), std::string("212"), std::int64_t{9}, false,
                              store::DateTime{{2026, 1, 24}, 14, 0, 0}})
                    .isOk());
    }
    // Every state list imported the day before, so that only the national question comes.
    QVERIFY(imports::stateupdate(dataDir).isOk());
    {
        auto session = store::DataSession::open(dataDir);
        auto statelist = (*session)->useTable("STATELIST");
        QVERIFY(statelist.isOk());
        // Record numbers start at 1, and 15 is the number of default states that the first test
        // counts.
        for (std::int64_t recno = 1; recno <= 15; ++recno)
            QVERIFY((*statelist)
                        ->update(recno, "lastupdate", store::DateTime{{2026, 3, 4}, 14, 0, 0})
                        .isOk());
    }
    // The clock is fixed only after the data is prepared, and it is declared before the scope that
    // refers to it so that it outlives it.
    const framework::FixedClock clock(store::DateTime{{2026, 3, 5}, 14, 0, 0});
    framework::ScopedClock scopedClock(clock);
    framework::QtPrompter boxes;
    framework::RecordingReport reports;
    // The scripted prompter makes way for the real one, because this test needs an actual message
    // box above the menu. The report port records, so that answering Yes leaves a document to
    // inspect. cleanup later resets a pointer that is already empty.
    ports_.reset();
    framework::ScopedPorts installed({&boxes, nullptr, nullptr, nullptr, &reports});

    QString text;
    bool menuBehind = false;
    // The question is raised inside start, so the watch has to be in place before the program is
    // started.
    testing::ModalWatch<QMessageBox> watch(
        [&](QMessageBox* box) {
            text = box->text();
            // The main window is tested for null before its visibility is asked for.
            menuBehind = program::sys_main::openedByStartup() && framework::stdform::mainWindow() &&
                         framework::stdform::mainWindow()->isVisible();
            box->button(QMessageBox::Yes)->click();
        },
        20000);
    program::DesktopProgram program({dir.path(), 10ms});
    QVERIFY(program.start());
    QVERIFY(watch.seen());
    QVERIFY(menuBehind);
    QVERIFY(text.startsWith("At least one area code in your Nation Do Not Call List\n"));
    QVERIFY(
        text.endsWith("Do you wish to print a list of the Area Codes that may be out of "
                      "compliance?"));
    // Yes: the report of the area codes at least Alert Days old, in the preview.
    QCOMPARE(reports.documents().size(), std::size_t(1));
    QCOMPARE(reports.documents()[0].name, std::string("vyxdnc_alerts"));
    QCOMPARE(reports.documents()[0].rows.size(), std::size_t(1));
    // The only area code in the table is the one reported, which ties the report to the row added
    // above.
    QCOMPARE(reports.documents()[0].rows[0].cells[0], std::string("212"));
    QTimer::singleShot(0, program.menu(), [&] { program.menu()->close(); });
    QCOMPARE(program.run(), 0);
}

// The answers are cast to int because the column is declared as int and QFETCH needs exactly that
// type.
void DesktopStartupTest::structureCheckRunsWithTheMenuOnScreen_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes upgrades and goes on") << int(framework::box::kAnswerYes);
    QTest::newRow("No ends the program") << int(framework::box::kAnswerNo);
}

// Starts the program twice in the same folder. The first start creates a valid working folder,
// then the version file is overwritten so that the second start finds a mismatch and asks about
// it.
void DesktopStartupTest::structureCheckRunsWithTheMenuOnScreen() {
    QFETCH(int, answer);
    testing::TempDir dir;
    prompter_.answers() = {framework::box::kAnswerNo};  // the state lists' alert
    {
        // The block destroys the first program before the second is created, since both use the
        // same static main window and data folder.
        program::DesktopProgram first({dir.path(), 10ms});
        QVERIFY(first.start());
        QTimer::singleShot(0, first.menu(), [&] { first.menu()->close(); });
        QCOMPARE(first.run(), 0);
    }
    // A new working folder asks nothing about its structure.
    for (const auto& request : prompter_.requests()) QVERIFY(request.title != "Version Mis-Match!");
    // From here on the request count covers the second start only.
    prompter_.clear();
    testing::writeFile(dir / "vyx_ver.gid", "0.0.1\n");
    // The first answer goes to the version question. The second goes to the state lists' alert,
    // which is reached only after Yes.
    prompter_.answers() = {answer, framework::box::kAnswerNo};
    bool menuShown = false;
    // Passes each request on to the scripted prompter and notes whether the menu was already open
    // at that moment. The flag is overwritten each time, so it describes the latest question.
    struct Watch : framework::Prompter {
        framework::ScriptedPrompter& inner;
        bool& menuShown;
        Watch(framework::ScriptedPrompter& p, bool& m) : inner(p), menuShown(m) {}
        int show(const framework::MessageBoxRequest& request) override {
            menuShown = program::sys_main::openedByStartup();
            return inner.show(request);
        }
    } watch(prompter_, menuShown);
    // These ports are nested inside the ones from init and end first, when the test returns,
    // before cleanup removes the outer ones.
    framework::ScopedPorts ports(framework::Ports{&watch});
    program::DesktopProgram program({dir.path(), 10ms});
    bool started = program.start();
    QCOMPARE(started, answer == framework::box::kAnswerYes);
    // After Yes the start goes on to the alerts; No ends it at once.
    QCOMPARE(prompter_.requests().size(), std::size_t(started ? 2 : 1));
    QCOMPARE(prompter_.requests().front().title, std::string("Version Mis-Match!"));
    QVERIFY(menuShown);
    // The upgrade writes the program's version and a line end to the file. After No the old
    // content must still be there, so the next start would ask again.
    QCOMPARE(testing::readFile(dir / "vyx_ver.gid"),
             started ? program::programFileVersion() + "\n" : std::string("0.0.1\n"));
    // The bkup folder appears only when the upgrade ran.
    QCOMPARE(std::filesystem::exists(dir / "bkup"), started);
    // Only a started program has a menu to close. After No nothing is queued, so run has to return
    // by itself.
    if (started) QTimer::singleShot(0, program.menu(), [&] { program.menu()->close(); });
    QCOMPARE(program.run(), 0);
}

QTEST_MAIN(DesktopStartupTest)
#include "desktop_startup_test.moc"
