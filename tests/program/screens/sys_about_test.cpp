// The splash and About screens: one layout in two forms, the version lines, the maker's contact
// lines, and the dedication panel behind the picture.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/resources.h"
#include "modal_watch.h"
#include "platform/version_record.h"
#include "program/screens/sys_about.h"
#include "program/screens/sys_about_memory.h"
#include "program/screens/sys_repair.h"
#include "program/startup.h"
#include "temp_dir.h"

using namespace norvane;
using program::sys_about;
using program::sys_about_memory;
using program::sys_splash;
using testing::ModalWatch;

namespace {

// Gives a marker such as "<no lblFax>" when the label does not exist, so a comparison fails with
// the name in its message instead of dereferencing null.
QString text(const QWidget& screen, const char* name) {
    auto* label = screen.findChild<QLabel*>(name);
    return label ? label->text() : QString("<no %1>").arg(name);
}

// Both forms come back as sys_about, since the splash derives from it. The parent is used for
// About only; the splash is built without one.
std::unique_ptr<sys_about> makeForm(bool splash, QWidget* parent) {
    if (splash) return std::make_unique<sys_splash>();
    return std::make_unique<sys_about>(std::nullopt, parent);
}

}  // namespace

// The tests build one of the two forms, read its labels by object name and watch the modal screens
// its buttons and picture open. init leaves no program executable set, so a test that wants real
// version lines sets one before it builds the screen. The executable and the resource folder are
// settings outside the screens, so cleanup puts both back for the next test.
class SysAboutTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void theTwoFormsDiffer_data();
    void theTwoFormsDiffer();
    void aboutBlocksTheMainWindowUntilClosed();
    void versionLinesFromTheRecord();
    void versionLinesWithoutExecutable();
    void contactLinesAreSettings();
    void pictureOpensTheDedication_data();
    void pictureOpensTheDedication();
    void repairOpensTheRepairScreen();

  private:
    framework::ScriptedPrompter prompter_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

void SysAboutTest::init() {
    prompter_.clear();
    ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{&prompter_});
    // Without an executable the screens show their fallback lines, whatever an earlier test had
    // set.
    program::setProgramExecutable({});
}

void SysAboutTest::cleanup() {
    ports_.reset();
    program::setProgramExecutable({});
    // Done here rather than in the test that changes it, because a failed check returns from the
    // test at once while cleanup still runs.
    framework::setResourceFolder({});
}

void SysAboutTest::theTwoFormsDiffer_data() {
    QTest::addColumn<bool>("splash");
    QTest::newRow("sys_splash") << true;
    QTest::newRow("sys_about") << false;
}

void SysAboutTest::theTwoFormsDiffer() {
    QFETCH(bool, splash);
    QWidget main;
    // Declared after its parent, so the screen is destroyed first and the parent does not delete
    // it a second time.
    auto screen = makeForm(splash, &main);
    screen->show();
    QCOMPARE(screen->windowTitle(), QString("About QOR..."));
    QVERIFY(screen->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(screen->showsButtons(), !splash);
    // The flag test is turned into a bool because QCOMPARE needs the same type on both sides.
    QCOMPARE(bool(screen->windowFlags() & Qt::WindowStaysOnTopHint), splash);
    QCOMPARE(screen->isModal(), !splash);
    QCOMPARE(screen->parentWidget(), splash ? nullptr : &main);
    for (const char* name : {"btnClose", "btnRepair"}) {
        auto* button = screen->findChild<QPushButton*>(name);
        QVERIFY(button);
        // The buttons exist in both forms; the splash hides and disables them rather than leaving
        // them out.
        QCOMPARE(button->isVisible(), !splash);
        QCOMPARE(button->isEnabled(), !splash);
    }
    QCOMPARE(screen->findChild<QPushButton*>("btnClose")->text(), QString("&Close"));
    QCOMPARE(screen->findChild<QPushButton*>("btnRepair")->text(), QString("&Repair"));
    auto* loading = screen->findChild<QLabel*>("lblLoading");
    QCOMPARE(loading->text(), QString("Loading Application...Please Wait..."));
    QCOMPARE(loading->isVisible(), splash);
    // Nothing is cut off.
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->isVisible())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
}

void SysAboutTest::aboutBlocksTheMainWindowUntilClosed() {
    QWidget main;
    main.show();
    bool blocking = false;
    // exec() returns only once the dialog is closed, so its modal state must be read from inside
    // this callback, whose click on Close then lets exec() return.
    ModalWatch<sys_about> watch([&](sys_about* about) {
        blocking = QApplication::activeModalWidget() == about && about->isModal();
        about->findChild<QPushButton*>("btnClose")->click();
    });
    sys_about about(std::nullopt, &main);
    about.exec();
    QVERIFY(watch.seen());
    QVERIFY(blocking);
    QVERIFY(!about.isVisible());
}

void SysAboutTest::versionLinesFromTheRecord() {
    // The test's own executable supplies the record, so the expected texts are whatever it carries
    // and none are written out here. It must be set before both the record and the screen are
    // read.
    program::setProgramExecutable(QCoreApplication::applicationFilePath().toStdString());
    platform::VersionRecord record = platform::currentVersionRecord();
    sys_about about;
    QCOMPARE(text(about, "lblProductName"), QString::fromStdString(record.productName));
    // About shows the file version, while the main menu shows the product version.
    QCOMPARE(text(about, "lblVersion"), QString::fromStdString("Version: " + record.fileVersion));
    QCOMPARE(text(about, "lblCopyright"), QString::fromStdString(record.legalCopyright));
}

void SysAboutTest::versionLinesWithoutExecutable() {
    sys_splash splash;
    QCOMPARE(text(splash, "lblProductName"), QString("APPLICATION HAS NOT BEEN COMPILED!"));
    QCOMPARE(text(splash, "lblVersion"), QString("Version: NOT AVAILABLE"));
    QCOMPARE(text(splash, "lblCopyright"), QString("*** UNKNOWN COPYRIGHT ***"));
}

void SysAboutTest::contactLinesAreSettings() {
    // The shipped lines, in their order and with their lead words.
    {
        sys_about about;
        // Only the lead words are checked, as the values behind them are settings that may change.
        QVERIFY(text(about, "lblProgrammer").startsWith("Programmer: "));
        QVERIFY(!text(about, "lblCompany").isEmpty());
        QVERIFY(!text(about, "lblAddress").isEmpty());
        QVERIFY(!text(about, "lblCityStateZip").isEmpty());
        QVERIFY(text(about, "lblTechSupport").startsWith("Tech Support: "));
        QVERIFY(text(about, "lblFax").startsWith("Fax Number: "));
        QVERIFY(text(about, "lblEmail").startsWith("E-Mail: "));
    }
    // Other values in the maker's file show instead.
    testing::TempDir dir;
    // The file has no fax entry on purpose, for the last check of this test.
    testing::writeFile(dir / "maker.ini",
                       "[MAKER]\nProgrammer=Programmer: Ada\nCompany=Acme Dialers\n"
                       "SupportAddress=https://help.example/\n");
    // Set before the second screen is built, so that screen takes its lines from this folder.
    framework::setResourceFolder(dir.path());
    sys_about about;
    QCOMPARE(text(about, "lblProgrammer"), QString("Programmer: Ada"));
    QCOMPARE(text(about, "lblCompany"), QString("Acme Dialers"));
    // A line missing from the maker's file shows as empty; the shipped "Fax Number: " line does
    // not come back in its place.
    QCOMPARE(text(about, "lblFax"), QString());
}

void SysAboutTest::pictureOpensTheDedication_data() {
    QTest::addColumn<bool>("splash");
    QTest::newRow("from the splash") << true;
    QTest::newRow("from About") << false;
}

void SysAboutTest::pictureOpensTheDedication() {
    QFETCH(bool, splash);
    auto screen = makeForm(splash, nullptr);
    screen->show();
    // The click below needs a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    // The panel's state is copied into these while it is open, because most of the checks run
    // after it has closed.
    bool frameless = false, onTop = false, modal = false;
    QString name, dates;
    bool photo = false;
    ModalWatch<sys_about_memory> watch([&](sys_about_memory* memory) {
        frameless = memory->windowFlags() & Qt::FramelessWindowHint;
        onTop = memory->windowFlags() & Qt::WindowStaysOnTopHint;
        modal = memory->isModal();
        name = text(*memory, "lblName");
        dates = text(*memory, "lblDates");
        auto* picture = memory->findChild<QLabel*>("imgPhoto");
        // A pixmap that is not null shows that the photo was found and loaded, not just that the
        // label exists.
        photo = picture && !picture->pixmap().isNull() && picture->hasScaledContents();
        auto* close = memory->findChild<QPushButton*>("btnClose");
        QCOMPARE(close->text(), QString("&Close"));
        close->click();
    });
    // The picture is a label and has no click() of its own, so a real mouse event is sent to it.
    QTest::mouseClick(screen->findChild<QLabel*>("imgPicture"), Qt::LeftButton);
    QVERIFY(watch.seen());
    QVERIFY(frameless);
    QVERIFY(onTop);
    QVERIFY(modal);
    QVERIFY(!name.isEmpty());
    QVERIFY(!dates.isEmpty());
    QVERIFY(photo);
    // Closing the dedication leaves the form it was opened from on the screen, the splash as well
    // as About.
    QVERIFY(screen->isVisible());
}

void SysAboutTest::repairOpensTheRepairScreen() {
    sys_about about;
    QString caption;
    // The caption is kept for the check after the click, and Exit closes the repair screen again
    // so that the click can return.
    ModalWatch<program::sys_repair> watch([&](program::sys_repair* repair) {
        caption = repair->windowTitle();
        repair->findChild<QPushButton*>("cmdExit")->click();
    });
    about.findChild<QPushButton*>("btnRepair")->click();
    QVERIFY(watch.seen());
    QCOMPARE(caption, QString("Repair Database"));
    // Opening the repair screen and leaving it asks the user nothing.
    QVERIFY(prompter_.requests().empty());
}

QTEST_MAIN(SysAboutTest)
#include "sys_about_test.moc"
