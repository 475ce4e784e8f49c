// The desktop start-up: a fresh working folder prepared, the splash screen in its loading form for
// the pause (a key or a click ends it early), the main menu as the start-up's, the event loop
// until the menu closes, and everything released afterwards.
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "platform/ini_file.h"
#include "platform/version_record.h"
#include "shell/screens/desktop_startup.h"
#include "shell/screens/sys_about.h"
#include "shell/screens/sys_main.h"
#include "store/data_session.h"
#include "temp_dir.h"

using namespace norvane;
using namespace std::chrono_literals;

namespace {

shell::sys_splash* visibleSplash() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<shell::sys_splash*>(window); splash && splash->isVisible())
            return splash;
    return nullptr;
}

}  // namespace

class DesktopStartupTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup() { ports_.reset(); }
    void firstStartRunsToTheEventLoop();
    void keyOrClickEndsTheSplashEarly_data();
    void keyOrClickEndsTheSplashEarly();
    void workingFolderThatCannotBeUsedEndsTheStart();

  private:
    framework::ScriptedPrompter prompter_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

void DesktopStartupTest::init() {
    prompter_.clear();
    ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{&prompter_});
}

void DesktopStartupTest::firstStartRunsToTheEventLoop() {
    testing::TempDir dir;
    shell::DesktopProgram program({dir.path(), 300ms});

    struct SplashSeen {
        bool shown = false, onTop = false, alone = false, loading = false, buttons = true;
        bool menuYet = true;
    } seen;
    QTimer::singleShot(100, [&] {
        shell::sys_splash* splash = visibleSplash();
        if (!splash) return;
        seen.shown = true;
        seen.onTop = splash->windowFlags() & Qt::WindowStaysOnTopHint;
        seen.alone = splash->parentWidget() == nullptr;
        seen.loading = splash->findChild<QLabel*>("lblLoading")->isVisible();
        seen.buttons = splash->findChild<QPushButton*>("btnClose")->isVisible();
        seen.menuYet = shell::sys_main::openedByStartup();
    });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.start());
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
    QVERIFY(!shell::programExecutable().empty());
    // The state list holds the default states.
    {
        auto session = std::move(*store::DataSession::open(dir / "data"));
        QCOMPARE(*(*session->useTable("STATELIST"))->recordCount(), std::int64_t(15));
    }

    // The main menu, the start-up's, in front.
    shell::sys_main* menu = program.menu();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    QVERIFY(shell::sys_main::openedByStartup());
    QCOMPARE(framework::stdform::mainWindow(), menu);
    QCOMPARE(menu->findChild<QLabel*>("lblProduct")->text(),
             QString::fromStdString(platform::currentVersionRecord().productName));

    // The event loop runs until the menu is closed; then everything is released.
    QTimer::singleShot(50, menu, [menu] { menu->close(); });
    QCOMPARE(program.run(), 0);
    QCOMPARE(program.menu(), nullptr);
    QVERIFY(!shell::sys_main::openedByStartup());
    QCOMPARE(framework::stdform::mainWindow(), nullptr);
    QVERIFY(framework::stdform::dataFolder().empty());
    QVERIFY(shell::programExecutable().empty());
    QVERIFY(prompter_.requests().empty());
}

void DesktopStartupTest::keyOrClickEndsTheSplashEarly_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("key press") << true;
    QTest::newRow("mouse click") << false;
}

void DesktopStartupTest::keyOrClickEndsTheSplashEarly() {
    QFETCH(bool, byKey);
    testing::TempDir dir;
    shell::DesktopProgram program({dir.path(), 60s});
    QTimer::singleShot(200, [byKey] {
        shell::sys_splash* splash = visibleSplash();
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
    QTimer::singleShot(0, program.menu(), [&] { program.menu()->close(); });
    QCOMPARE(program.run(), 0);
}

void DesktopStartupTest::workingFolderThatCannotBeUsedEndsTheStart() {
    testing::TempDir dir;
    shell::DesktopProgram program({dir / "missing", 10ms});
    QVERIFY(!program.start());
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("System Error!"));
    QCOMPARE(program.menu(), nullptr);
    QCOMPARE(program.run(), 0);
}

QTEST_MAIN(DesktopStartupTest)
#include "desktop_startup_test.moc"
