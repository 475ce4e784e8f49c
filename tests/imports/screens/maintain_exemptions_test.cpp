// The screen "Maintain Exemptions" and its import screen: columns, heading clicks, Add with
// today's date and a blank kind, Delete, the import with the report of the lines not stored, and
// the menu button.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <fstream>

#include "find_control.h"
#include "framework/clock.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "imports/company_list.h"
#include "imports/exemption_import.h"
#include "imports/screens/maintain_exemptions.h"
#include "imports/screens/maintain_exemptions_import.h"
#include "modal_watch.h"
#include "program/screens/sys_main.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using imports::maintain_exemptions;
using imports::maintain_exemptions_import;
using norvane::testing::control;

// Drives the exemptions screen and its import screen through real widgets, against a store built
// afresh in a temporary folder for each test. Qt Test calls init before and cleanup after every
// test function on one shared object, so init seeds three exemptions and installs scripted ports,
// and cleanup takes them down in turn. The tests find controls by object name, click or type, then
// compare the grid, the stored record, the recorded prompt or the recorded report. Modal screens
// block the click that opens them, so their steps are handed to a ModalWatch beforehand.
class MaintainExemptionsTest : public QObject {
    Q_OBJECT
  private slots:
    // Tests open and close top-level windows one after another; without this, closing the last one
    // would ask the application to quit while later tests still need its event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void controlsAndColumns();
    void headingClickSorts_data();
    void headingClickSorts();
    void addGivesTodayAndABlankKind();
    void deleteHidesTheRow();
    void importListsTheLinesNotStored();
    void menuButtonOpensTheScreen();

  private:
    std::filesystem::path dataDir() const { return dir_->path() / "data"; }
    // The current row's phone.
    std::string phoneOf(maintain_exemptions& screen) {
        auto row = screen.table()->currentRow();
        return row ? std::get<std::string>(screen.table()->row(*row)->values[1]) : "<none>";
    }
    std::filesystem::path writeFile(const std::string& name, const std::string& text) {
        auto path = dir_->path() / name;
        // Binary mode keeps the line ends exactly as given on every platform. The stream is a
        // temporary, so the file is flushed and closed before the path is handed back.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingStatus status_;
    framework::RecordingReport report_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

// A QVERIFY that fails here leaves init at once, and Qt Test then skips the test function.
void MaintainExemptionsTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir()).isOk());
    QVERIFY(store::checksys(dataDir()).isOk());
    auto session = std::move(*store::DataSession::open(dataDir()));
    // The lines are deliberately unlike any sorted order: area codes run 305, 201, 212 while
    // phones run downwards, so a sort shows in which row comes first. The last line stops after
    // the date and so has no note. The date passed in, June 2, 2025, is what the Date Added column
    // shows later.
    auto seeded = imports::importExemptionFile(*session,
                                               writeFile("seed.csv",
                                                         "305,5550003,C,03/01/2023,,signed\n"
                                                         "201,5550002,P,01/15/2024,,order 7\n"
                                                         "212,5550001,I,06/01/2025\n"),
                                               false, {2025, 6, 2});
    QVERIFY(seeded.isOk());
    framework::stdform::setDataFolder(dataDir());
    // The test object outlives a single test, so answers, prompts and documents left from the one
    // before are dropped here; otherwise the check for exactly one report could count old ones.
    prompter_ = framework::ScriptedPrompter();
    report_ = framework::RecordingReport();
    // The ports hold pointers to this object's members, which therefore have to outlive ports_.
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, nullptr, &status_, nullptr, &report_});
    // Returns an empty name in place of a file dialog, which would wait for a person.
    maintain_exemptions_import::setPicker([](QWidget*, const QString&) { return QString(); });
}

// The ports and the data folder setting are released before the temporary folder they were used
// with goes away.
void MaintainExemptionsTest::cleanup() {
    maintain_exemptions_import::setPicker(nullptr);
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

void MaintainExemptionsTest::controlsAndColumns() {
    maintain_exemptions screen;
    screen.show();
    QVERIFY(screen.opened());
    QCOMPARE(screen.windowTitle(), QString("Maintain Exemptions"));
    QVERIFY(screen.isModal());
    QCOMPARE(control<QLabel>(screen, "lblSearch")->text(), QString("Area Code/Phone Search:"));
    QCOMPARE(control<QLabel>(screen, "lblCount")->text(), QString("Exemptions:"));
    QCOMPARE(control<QLabel>(screen, "exempt_records")->text(), QString("3"));
    QVERIFY(control<QLabel>(screen, "lblInstructions")->text().startsWith("Kind: P purchase"));
    QCOMPARE(control<QPushButton>(screen, "importbutton")->toolTip(),
             QString("Click to import a file of exemptions..."));
    QStringList headings;
    for (int c = 0; c < screen.grid()->model()->columnCount(); ++c)
        headings << screen.grid()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Area Code", "Phone Number", "Kind", "Date", "End Date", "Note",
                                    "Date Added"}));
    QCOMPARE(phoneOf(screen), std::string("5550002"));  // area code and phone order: 201 first
    QCOMPARE(screen.grid()->model()->index(0, 3).data().toString(), QString("01/15/2024"));
    QCOMPARE(screen.grid()->model()->index(0, 5).data().toString(), QString("order 7"));
    QCOMPARE(screen.grid()->model()->index(0, 6).data().toString(), QString("06/02/2025"));
}

void MaintainExemptionsTest::headingClickSorts_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("first");
    QTest::newRow("Phone Number") << 1 << "Phone Search:"
                                  << "5550001";
    QTest::newRow("Kind") << 2 << "Kind Search:"
                          << "5550003";  // C before I and P
    // Distinguishes date order from text order: as text "01/15/2024" would come before
    // "03/01/2023" and give 5550002, while by date 2023 comes first and gives 5550003.
    QTest::newRow("Date") << 3 << "Date Search:"
                          << "5550003";
    QTest::newRow("Note") << 5 << "Note Search:"
                          << "5550001";  // the blank note first
}

void MaintainExemptionsTest::headingClickSorts() {
    QFETCH(int, column);
    QFETCH(QString, label);
    QFETCH(QString, first);
    maintain_exemptions screen;
    screen.show();
    // Starts from a chosen record, so the click has to move the current row to the top of the new
    // order. No expected phone is 5550002, the one current when the screen opens.
    QVERIFY(screen.table()->go(2).isOk());
    QHeaderView* header = screen.grid()->horizontalHeader();
    // Mouse events of a header go to its viewport, and the position is in viewport coordinates: 5
    // pixels into the section, halfway down.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    QCOMPARE(control<QLabel>(screen, "lblSearch")->text(), label);
    QCOMPARE(QString::fromStdString(phoneOf(screen)), first);
    QCOMPARE(screen.grid()->currentIndex().row(), 0);
}

void MaintainExemptionsTest::addGivesTodayAndABlankKind() {
    maintain_exemptions screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* bar = control<QWidget>(screen, "stdcontrols1");
    control<QPushButton>(*bar, "addbutton")->click();
    QVERIFY(screen.table()->isAppended());
    const QModelIndex current = screen.grid()->currentIndex();
    const QString today = QString::fromStdString(store::formatDate(framework::today()));
    QCOMPARE(current.siblingAtColumn(3).data().toString(), today);
    QCOMPARE(current.siblingAtColumn(6).data().toString(), today);
    QCOMPARE(current.siblingAtColumn(2).data().toString(), QString());
    // The first pair is written out because the element type is deduced from it; bare braces give
    // nothing to deduce from.
    for (auto [column, value] : {std::pair{0, "404"}, {1, "5550009"}, {2, "P"}})
        QVERIFY(
            screen.grid()->model()->setData(current.siblingAtColumn(column), value, Qt::EditRole));
    control<QPushButton>(*bar, "savebutton")->click();
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    QCOMPARE(control<QLabel>(screen, "exempt_records")->text(), QString("4"));
    // Reads the record back from the table rather than the grid. Three records were seeded, so the
    // added one is number 4.
    auto stored = (*(*screen.session())->useTable("EXEMPTS"))->read(4);
    QVERIFY(stored.isOk() && stored->has_value());
    QCOMPARE(std::get<std::string>((*stored)->values[2]), std::string("P"));
    QCOMPARE(std::get<store::Date>((*stored)->values[3]), framework::today());
}

void MaintainExemptionsTest::deleteHidesTheRow() {
    maintain_exemptions screen;
    screen.show();
    // The answer is queued before the click, because the delete asks its question while click() is
    // still running.
    prompter_.answers() = {framework::box::kAnswerYes};
    control<QPushButton>(*control<QWidget>(screen, "stdcontrols1"), "deletebutton")->click();
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    // The deleted row was 201/5550002, first in area code order; the next one, 212/5550001,
    // becomes current.
    QCOMPARE(phoneOf(screen), std::string("5550001"));
}

void MaintainExemptionsTest::importListsTheLinesNotStored() {
    auto file =
        writeFile("new.csv", "818,5551111,P,02/02/2026\n818,5551112,Z,02/02/2026\n818,1,P,x\n");
    maintain_exemptions screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Must exist before the button is clicked, since that click does not return until the import
    // screen closes.
    norvane::testing::ModalWatch<maintain_exemptions_import> watch(
        [&](maintain_exemptions_import* importScreen) {
            QCOMPARE(importScreen->windowTitle(), QString("Import Exemptions"));
            control<QLineEdit>(*importScreen, "Stdtextbox1")
                ->setText(QString::fromStdString(file.string()));
            control<QPushButton>(*importScreen, "importbutton")->click();
            // Closes the screen if the import left it open, so that the outer click can return.
            if (importScreen->isVisible()) importScreen->reject();
        });
    control<QPushButton>(screen, "importbutton")->click();
    QVERIFY(watch.seen());
    QCOMPARE(control<QLabel>(screen, "exempt_records")->text(), QString("4"));
    QCOMPARE(report_.documents().size(), std::size_t(1));
    const auto& document = report_.documents().front();
    QCOMPARE(document.title, std::string("Exemptions Not Imported"));
    QCOMPARE(document.rows.size(), std::size_t(2));
    QCOMPARE(document.rows[0].cells[0], std::string("2"));
    QCOMPARE(document.rows[0].cells[2], std::string("the kind \"Z\" is not P, I or C"));
    QCOMPARE(document.rows[1].cells[0], std::string("3"));
}

void MaintainExemptionsTest::menuButtonOpensTheScreen() {
    program::sys_main menu(false);
    framework::stdform::setMainWindow(&menu);
    menu.show();
    // Key shortcuts reach only the active window, so the key press waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    bool overMenu = false;
    norvane::testing::ModalWatch<maintain_exemptions> watch([&](maintain_exemptions* screen) {
        // Noted in a flag while the screen exists, and checked after it has closed.
        overMenu = screen->parentWidget() == &menu;
        QTest::keyClick(screen, Qt::Key_C, Qt::AltModifier);
        // If Alt+C has not closed the screen within two seconds, it is rejected so the modal loop
        // ends and the test can report.
        if (!QTest::qWaitFor([&] { return !screen->isVisible(); }, 2000)) screen->reject();
    });
    QTest::keyClick(&menu, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(watch.seen());
    QVERIFY(overMenu);
    // Waits for the modal screen to be gone before the menu is withdrawn as main window; the menu
    // is a local that dies on return, so the pointer must not stay behind.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    framework::stdform::setMainWindow(nullptr);
}

// Supplies main with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(MaintainExemptionsTest)
#include "maintain_exemptions_test.moc"
