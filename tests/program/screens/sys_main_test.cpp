// The main menu: its buttons, captions and access keys, the labels from the version record, and
// closing it, by Quit or by the close box, ending the start-up's event loop.
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "modal_watch.h"
#include "platform/version_record.h"
#include "program/screens/sys_about.h"
#include "program/screens/sys_main.h"
#include "program/startup.h"

using namespace norvane;
using program::sys_main;
using testing::ModalWatch;
using Button = sys_main::Button;

namespace {

// Returns a marker with the label's name if it is not there, so a failed comparison tells which
// one is absent.
QString labelText(const sys_main& menu, const char* name) {
    auto* label = menu.findChild<QLabel*>(name);
    return label ? label->text() : QString("<no %1>").arg(name);
}

// Runs the program's event loop as the start-up does, closes the menu from inside it with
// `close`, and tells whether the loop ended (rather than timing out).
bool loopEndsWhen(const std::function<void()>& close) {
    // Queued so that it runs once the loop is going, since Qt ignores an exit requested before
    // exec() has started.
    QTimer::singleShot(0, close);
    QTimer timeout;
    timeout.setSingleShot(true);
    // The code 99 marks a timeout; the menu is expected to end the loop with 0. A loop that the
    // menu does not end therefore takes the full 1500 ms and gives false.
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timeout.start(1500);
    return QCoreApplication::exec() == 0;
}

}  // namespace

// Most tests build a menu directly, passing whether the start-up opened it, and use its buttons
// through button(), press() or real key strokes. That flag decides whether closing the menu ends
// the event loop, so the tests about anything else pass false. init sets no program executable,
// which makes the labels show their fallbacks until a test sets one.
class SysMainTest : public QObject {
    Q_OBJECT
  private slots:
    // As in the program: the start-up, not the last window closed, decides when it ends.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void buttonsCaptionsAndOrder_data();
    void buttonsCaptionsAndOrder();
    void altAOpensAboutOverTheMenu();
    void labelsComeFromTheVersionRecord();
    void labelsWithoutExecutable();
    void systemInformationReadsTheLabelsAgain();
    void closingEndsTheLoop_data();
    void closingEndsTheLoop();
    void startupFlagLivesWithTheMenu();

  private:
    framework::ScriptedPrompter prompter_;
    framework::RecordingShell shell_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

void SysMainTest::init() {
    prompter_.clear();
    // The prompter is the first port and the recording shell the fourth.
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, nullptr, nullptr, &shell_});
    program::setProgramExecutable({});
}

void SysMainTest::cleanup() {
    ports_.reset();
    program::setProgramExecutable({});
}

// Each & marks the letter that works with Alt: L, I, A, Q, N, C, G, S and E. They must stay
// different, because Qt only moves the focus between buttons that share a letter instead of
// pressing one.
void SysMainTest::buttonsCaptionsAndOrder_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1") << int(Button::ScrubList) << "btnScrubList"
                       << "Scrub A Call &List";
    QTest::newRow("2") << int(Button::SystemInformation) << "btnSystemInformation"
                       << "System &Information";
    QTest::newRow("3") << int(Button::About) << "btnAbout"
                       << "&About QOR...";
    QTest::newRow("4") << int(Button::Quit) << "btnQuit"
                       << "&Quit";
    QTest::newRow("5") << int(Button::ImportNational) << "btnImportNational"
                       << "Import &National DNC List";
    QTest::newRow("6") << int(Button::CompanyList) << "btnCompanyList"
                       << "Maintain &Company DNC List";
    QTest::newRow("7") << int(Button::LookUp) << "btnLookUp"
                       << "Look Up Sin&gle Numbers";
    QTest::newRow("8") << int(Button::ImportState) << "btnImportState"
                       << "Import &State DNC Lists";
    QTest::newRow("9") << int(Button::Exemptions) << "btnExemptions"
                       << "Maintain &Exemptions";
}

void SysMainTest::buttonsCaptionsAndOrder() {
    QFETCH(int, button);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    sys_main menu(false);
    menu.show();
    QCOMPARE(menu.windowTitle(), QString("Norvane"));
    QPushButton* shown = menu.button(static_cast<Button>(button));
    // The button reached through the enum and the one found by object name must be the same
    // widget.
    QCOMPARE(shown, menu.findChild<QPushButton*>(name));
    QCOMPARE(shown->text(), caption);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->isEnabled());
    // The whole caption fits on the button.
    QVERIFY(shown->width() >= shown->sizeHint().width());
}

void SysMainTest::altAOpensAboutOverTheMenu() {
    sys_main menu(false);
    menu.show();
    // Access keys work only in the active window, so the key stroke has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    bool overMenu = false;
    bool modal = false;
    // Looks at About while it is open, then closes it so that the menu can be used again.
    ModalWatch<program::sys_about> watch([&](program::sys_about* about) {
        overMenu = about->parentWidget() == &menu;
        modal = about->isModal() && QApplication::activeModalWidget() == about;
        about->findChild<QPushButton*>("btnClose")->click();
    });
    QTest::keyClick(&menu, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(watch.seen());
    QVERIFY(overMenu);
    QVERIFY(modal);
    // The menu opens About directly, with no question first.
    QVERIFY(prompter_.requests().empty());

    // About held the focus in between, so the menu is made active again before it gets the next
    // key.
    menu.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTest::keyClick(&menu, Qt::Key_Q, Qt::AltModifier);
    // Alt+Q closes the menu. It was built with false, so there is no event loop to end here.
    QTRY_VERIFY(!menu.isVisible());
}

void SysMainTest::labelsComeFromTheVersionRecord() {
    program::setProgramExecutable(QCoreApplication::applicationFilePath().toStdString());
    platform::VersionRecord record = platform::currentVersionRecord();
    // An empty name here would make the label comparison below prove nothing.
    QVERIFY(!record.productName.empty());
    sys_main menu(false);
    QCOMPARE(labelText(menu, "lblProduct"), QString::fromStdString(record.productName));
    QCOMPARE(labelText(menu, "lblCopyright"),
             QString::fromStdString(record.legalCopyright + " Version: " + record.productVersion));
}

void SysMainTest::labelsWithoutExecutable() {
    sys_main menu(false);
    QCOMPARE(labelText(menu, "lblProduct"), QString("* NOT A COMPILED APP *"));
    // The fallback replaces the whole line, so no " Version: " part follows it.
    QCOMPARE(labelText(menu, "lblCopyright"), QString("*** UNKNOWN ***"));
}

void SysMainTest::systemInformationReadsTheLabelsAgain() {
    sys_main menu(false);
    // The labels are filled when the menu is built, and at this point there is no executable to
    // read from.
    QCOMPARE(labelText(menu, "lblProduct"), QString("* NOT A COMPILED APP *"));
    program::setProgramExecutable(QCoreApplication::applicationFilePath().toStdString());
    // Pressing this button reads the version record anew, so the menu built earlier now shows the
    // real product name.
    menu.press(Button::SystemInformation);
    QCOMPARE(labelText(menu, "lblProduct"),
             QString::fromStdString(platform::currentVersionRecord().productName));
}

// In every row the result equals openedByStartup: only the start-up's menu ends the loop, and the
// way it is closed makes no difference.
void SysMainTest::closingEndsTheLoop_data() {
    QTest::addColumn<bool>("openedByStartup");
    QTest::addColumn<bool>("byQuit");
    QTest::addColumn<bool>("ends");
    QTest::newRow("start-up's menu, Quit") << true << true << true;
    QTest::newRow("start-up's menu, close box") << true << false << true;
    QTest::newRow("other menu, Quit") << false << true << false;
    QTest::newRow("other menu, close box") << false << false << false;
}

void SysMainTest::closingEndsTheLoop() {
    QFETCH(bool, openedByStartup);
    QFETCH(bool, byQuit);
    QFETCH(bool, ends);
    sys_main menu(openedByStartup);
    menu.show();
    bool ended = loopEndsWhen([&] {
        if (byQuit)
            menu.button(Button::Quit)->click();
        else
            menu.close();  // what the window's close box does
    });
    QCOMPARE(ended, ends);
    // The menu closes in every row, also where the loop goes on without it.
    QVERIFY(!menu.isVisible());
}

void SysMainTest::startupFlagLivesWithTheMenu() {
    QVERIFY(!sys_main::openedByStartup());
    {
        sys_main other(false);
        // Building a menu with false leaves the flag down; only the one built with true below
        // raises it, even while the other still exists.
        QVERIFY(!sys_main::openedByStartup());
        sys_main menu(true);
        QVERIFY(sys_main::openedByStartup());
    }
    // Both menus are gone with the block, and the flag has fallen with the one that raised it.
    QVERIFY(!sys_main::openedByStartup());
}

QTEST_MAIN(SysMainTest)
#include "sys_main_test.moc"
