// The company list screen and its import screen: controls and captions, heading clicks with
// their orders and search labels, the search, Add with today's date, editing in place, the
// count with deleted rows, the import with the clear option, the picker, and the menu button.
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
#include "imports/company_import.h"
#include "imports/company_list.h"
#include "imports/screens/maintain_cdnc_list.h"
#include "imports/screens/maintain_cdnc_list_import.h"
#include "modal_watch.h"
#include "program/screens/sys_main.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using imports::maintain_cdnc_list;
using imports::maintain_cdnc_list_import;
using norvane::testing::control;

// Drives the real screens against a small company list that init builds anew for each test. Tests
// work the controls as a user would, then compare three things that must agree: the grid, the
// table's current record, and, where saving matters, what a second session reads from disk.
// Prompts are answered by prompter_, and the import screen's file choice comes from pickerAnswer_.
// Dialogs opened by a button block the click, so those tests act through a ModalWatch created
// beforehand.
class MaintainCdncListTest : public QObject {
    Q_OBJECT
  private slots:
    // The tests close their last visible window again and again. By default Qt would take that as
    // a request to quit, which would disturb the event loops that later tests wait in.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void controlsAndCaptions();
    void headingClickSorts_data();
    void headingClickSorts();
    void searchFindsOrLeavesNoRow_data();
    void searchFindsOrLeavesNoRow();
    void addGivesTodayAndSaveWritesIt();
    void saveGivesTheFocusBackToTheList_data();
    void saveGivesTheFocusBackToTheList();
    void editInPlaceIsCommittedByTheMove();
    void deleteKeepsTheRowInTheCount();
    void aBarButtonFinishesTheOpenEdit();
    void importWithClearShowsOnlyTheNewRows();
    void importScreenControlsAndPicker();
    void menuButtonOpensTheScreen();

  private:
    std::filesystem::path dataDir() const { return dir_->path() / "data"; }
    std::string nameOf(maintain_cdnc_list& screen) {
        auto row = screen.table()->currentRow();
        return row ? std::get<std::string>(screen.table()->row(*row)->values[2]) : "<none>";
    }
    // The temporary stream is closed before the path is returned, so the caller can read the file
    // at once. Binary mode keeps the line ends as written on every platform.
    std::filesystem::path writeFile(const std::string& name, const std::string& text) {
        auto path = dir_->path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Leaves the search box the way a person does: the focus goes elsewhere.
    void leave(QWidget* box, QWidget& screen) {
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        control<QPushButton>(screen, "importbutton")->setFocus();
        QTRY_VERIFY(!box->hasFocus());
    }

    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingStatus status_;
    // Holds pointers to prompter_ and status_, so it is declared after them and goes first on
    // destruction.
    std::unique_ptr<framework::ScopedPorts> ports_;
    // What the next picker click returns; empty stands for a cancelled choice. The folder the
    // picker was told to start in is kept in pickerStart_.
    QString pickerAnswer_;
    QString pickerStart_;
};

void MaintainCdncListTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir()).isOk());
    QVERIFY(store::checksys(dataDir()).isOk());
    auto session = std::move(*store::DataSession::open(dataDir()));
    // The order of the seed lines matters. Carter, Baker and Adams become records 1, 2 and 3, and
    // tests read record 3 to find Adams. The rows are chosen so that the sort orders differ: by
    // name Adams, Baker, Carter; by area code 201, 212, 305, which is Baker, Adams, Carter; by
    // date the blank of Adams, then Carter in 2023, then Baker in 2024. Changing a line changes
    // expected values in many tests.
    QVERIFY(imports::importCompanyFile(*session,
                                       writeFile("seed.csv",
                                                 "305,5550003,Carter,03/01/2023\n"
                                                 "201,5550001,Baker,01/15/2024\n"
                                                 "212,5550002,Adams,\n"),
                                       false)
                .isOk());
    framework::stdform::setDataFolder(dataDir());
    // Drops the requests and leftover answers of the previous test, since the object is shared by
    // the whole run.
    prompter_ = framework::ScriptedPrompter();
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, nullptr, &status_, nullptr});
    pickerAnswer_.clear();
    // Captures this and reads pickerAnswer_ when clicked, so a test can change the answer between
    // two clicks without setting the picker again.
    maintain_cdnc_list_import::setPicker([this](QWidget*, const QString& start) {
        pickerStart_ = start;
        return pickerAnswer_;
    });
}

void MaintainCdncListTest::cleanup() {
    // The picker is held statically and would otherwise stay in place with a pointer to this
    // object.
    maintain_cdnc_list_import::setPicker(nullptr);
    ports_.reset();
    // The screens find their tables through this setting, so it is cleared before the folder it
    // names is removed.
    framework::stdform::setDataFolder({});
    dir_.reset();
}

void MaintainCdncListTest::controlsAndCaptions() {
    maintain_cdnc_list screen;
    screen.show();
    QVERIFY(screen.opened());
    QCOMPARE(screen.windowTitle(), QString("Maintain Company DNC List"));
    QVERIFY(screen.isModal());
    QCOMPARE(control<QLabel>(screen, "lblSearch")->text(), QString("Name Search:"));
    QCOMPARE(control<QLabel>(screen, "lblCount")->text(), QString("CDNC Count:"));
    QCOMPARE(control<QLabel>(screen, "cdnc_records")->text(), QString("3"));
    QCOMPARE(control<QLabel>(screen, "lblInstructions")->text(),
             QString("You can change the sort order of the list by clicking on the column "
                     "header..."));
    QCOMPARE(control<QPushButton>(screen, "importbutton")->text(), QString("&Import"));
    auto* bar = control<QWidget>(screen, "stdcontrols1");
    QCOMPARE(control<QPushButton>(*bar, "exitbutton")->text(), QString("&Close"));
    for (const char* name : {"addbutton", "deletebutton", "undobutton", "savebutton"})
        QVERIFY(control<QPushButton>(*bar, name)->isVisible());
    QStringList headings;
    // Headings are read from the model, so this checks their order as well as their text; the
    // column numbers in the other tests (0 area code, 1 phone, 2 name, 3 date) rely on it.
    for (int c = 0; c < screen.grid()->model()->columnCount(); ++c)
        headings << screen.grid()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Area Code", "Phone Number", "Name", "Date Added"}));
    // Opened in name order on its first row; dates as MM/DD/YYYY, blank when empty.
    QCOMPARE(nameOf(screen), std::string("Adams"));
    QCOMPARE(screen.grid()->currentIndex().row(), 0);
    // In name order row 0 is Adams, seeded without a date, and row 1 is Baker with 01/15/2024.
    QCOMPARE(screen.grid()->model()->index(0, 3).data().toString(), QString());
    QCOMPARE(screen.grid()->model()->index(1, 3).data().toString(), QString("01/15/2024"));
    // The grid keeps a record number of its own, which must match the table's after any move.
    QCOMPARE(screen.grid()->nrecno(), screen.table()->currentRecno());
}

// The first row follows from the seed: 201 is the lowest area code and 5550001 the lowest phone
// number, both Baker's, while Adams leads by name and by the blank date.
void MaintainCdncListTest::headingClickSorts_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("first");
    QTest::newRow("Area Code") << 0 << "Area Code/Phone Search:"
                               << "Baker";
    QTest::newRow("Phone Number") << 1 << "Phone Search:"
                                  << "Baker";
    QTest::newRow("Name") << 2 << "Name Search:"
                          << "Adams";
    QTest::newRow("Date Added") << 3 << "Date Search:"
                                << "Adams";  // the blank date first
}

void MaintainCdncListTest::headingClickSorts() {
    QFETCH(int, column);
    QFETCH(QString, label);
    QFETCH(QString, first);
    maintain_cdnc_list screen;
    screen.show();
    // Moves the table off Adams, where the screen opens. Without this the Name and Date Added rows
    // would already show the expected record, and a click that did nothing would pass.
    QVERIFY(screen.table()->go(2).isOk());
    QHeaderView* header = screen.grid()->horizontalHeader();
    // Mouse events of a header go to its viewport, so the position is in viewport coordinates:
    // five pixels into the wanted section, at half height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    QCOMPARE(control<QLabel>(screen, "lblSearch")->text(), label);
    QCOMPARE(QString::fromStdString(nameOf(screen)), first);
    QCOMPARE(screen.grid()->currentIndex().row(), 0);
}

// Each text is matched as a prefix of the sorted column. " Ba " finds Baker, so surrounding blanks
// do not count, while "ba" finds nothing because case does. "2125" runs across two fields: area
// code 212 and the first digit of 5550002. Dates are compared year first, so "202401" reaches
// Baker's 01/15/2024 although the grid shows the month in front.
void MaintainCdncListTest::searchFindsOrLeavesNoRow_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::newRow("name prefix") << 2 << " Ba "
                                 << "Baker";
    QTest::newRow("letters exactly") << 2 << "ba"
                                     << "<none>";
    QTest::newRow("area code and phone") << 0 << "2125"
                                         << "Adams";
    QTest::newRow("year") << 3 << "2023"
                          << "Carter";
    QTest::newRow("month") << 3 << "202401"
                           << "Baker";
    QTest::newRow("no such date") << 3 << "2025"
                                  << "<none>";
}

void MaintainCdncListTest::searchFindsOrLeavesNoRow() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, found);
    maintain_cdnc_list screen;
    screen.show();
    // The search starts when the box loses the focus, and focus changes need a window that is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.sortBy(column);
    auto* box = control<QLineEdit>(screen, "Stdtextbox1");
    box->setText(text);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Tab takes the focus out of the box, which runs the search. The grid must end up with the
    // focus whether or not a row was found.
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QString::fromStdString(nameOf(screen)), found);
    QTRY_VERIFY(screen.grid()->hasFocus());
    // The box keeps the text as typed, blanks included; trimming applies to the comparison alone.
    QCOMPARE(box->text(), text);
    if (found == "<none>") {
        // A failed search must not leave the old row selected, or a following edit or delete would
        // hit a record the user did not ask for. The grid shows this as an invalid index and
        // record number 0.
        QVERIFY(!screen.grid()->currentIndex().isValid());
        QCOMPARE(screen.grid()->nrecno(), qint64{0});
    } else {
        QCOMPARE(screen.grid()->currentIndex().column(), 0);
        // Checks that the grid highlights the table's current row, not just that the table moved.
        QCOMPARE(screen.grid()->currentIndex().row(),
                 static_cast<int>(*screen.table()->currentRow()));
    }
}

void MaintainCdncListTest::addGivesTodayAndSaveWritesIt() {
    maintain_cdnc_list screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* bar = control<QWidget>(screen, "stdcontrols1");
    control<QPushButton>(*bar, "addbutton")->click();
    // The new record is still pending here; Add has put the cursor in its first column, ready for
    // typing.
    QVERIFY(screen.table()->isAppended());
    QCOMPARE(screen.grid()->currentIndex().column(), 0);
    QTRY_VERIFY(screen.grid()->hasFocus());
    QString today = QString::fromStdString(store::formatDate(framework::today()));
    // The current cell is in column 0, so the date is read from the same row's column 3. It is
    // compared as text in the format the store uses.
    QCOMPARE(screen.grid()->currentIndex().siblingAtColumn(3).data().toString(), today);
    QVERIFY(control<QPushButton>(*bar, "savebutton")->isEnabled());
    // Gives the new row a name it can be recognised by after saving, when its place in the name
    // order may have changed.
    QVERIFY(screen.grid()->model()->setData(screen.grid()->currentIndex().siblingAtColumn(2), "Zed",
                                            Qt::EditRole));
    control<QPushButton>(*bar, "savebutton")->click();
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    // Three seeded rows and the added one.
    QCOMPARE(control<QLabel>(screen, "cdnc_records")->text(), QString("4"));
    QCOMPARE(nameOf(screen), std::string("Zed"));
}

// The two ways start from different focus positions: a mouse click goes to the button itself,
// while the access key is typed with the focus in the grid.
void MaintainCdncListTest::saveGivesTheFocusBackToTheList_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("access key") << false;
    QTest::newRow("mouse") << true;
}

// Save disables itself; the focus goes back to the list, not on to Close, where the next Enter
// would close the screen.
void MaintainCdncListTest::saveGivesTheFocusBackToTheList() {
    QFETCH(bool, byMouse);
    maintain_cdnc_list screen;
    screen.show();
    // Access keys work only in the active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.grid()->setFocus();
    QTRY_VERIFY(screen.grid()->hasFocus());
    // Makes a change, since Save is disabled while nothing is pending.
    QVERIFY(screen.grid()->model()->setData(screen.grid()->model()->index(0, 2), "Typed",
                                            Qt::EditRole));
    auto* save = control<QPushButton>(*control<QWidget>(screen, "stdcontrols1"), "savebutton");
    QVERIFY(save->isEnabled());
    if (byMouse)
        QTest::mouseClick(save, Qt::LeftButton);
    else
        QTest::keyClick(screen.grid(), Qt::Key_S, Qt::AltModifier);
    // An access key presses the button and releases it a moment later, so the message may not be
    // there yet when keyClick returns.
    QTRY_VERIFY(!prompter_.requests().empty());
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    QVERIFY(!save->isEnabled());
    // Waits because the focus may move only after the save has finished. The cast gives both sides
    // the same pointer type, which the macro needs.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(screen.grid()));
}

void MaintainCdncListTest::editInPlaceIsCommittedByTheMove() {
    maintain_cdnc_list screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* bar = control<QWidget>(screen, "stdcontrols1");
    QAbstractItemModel* model = screen.grid()->model();
    // Too long for the field, or no date: refused, nothing pending.
    QVERIFY(!model->setData(model->index(0, 0), "2123", Qt::EditRole));
    QVERIFY(!model->setData(model->index(0, 3), "13/45/2024", Qt::EditRole));
    QVERIFY(!control<QPushButton>(*bar, "savebutton")->isEnabled());
    QVERIFY(model->setData(model->index(0, 2), "Abbot", Qt::EditRole));
    QVERIFY(control<QPushButton>(*bar, "undobutton")->isEnabled());
    // Going to another row is what writes the edit; Save is not pressed in this test.
    screen.grid()->setCurrentIndex(model->index(2, 1));
    // A second session reads what was stored. The screen's own table would show "Abbot" even if it
    // were still pending.
    auto session = std::move(*store::DataSession::open(dataDir()));
    // Adams was the third seed line, hence record 3. The number stays the same whatever the sort
    // order, unlike the grid row.
    auto stored = (*session->useTable("COMPDATA"))->read(3);
    QCOMPARE(std::get<std::string>((*stored)->values[2]), std::string("Abbot"));
    QCOMPARE(screen.grid()->nrecno(), screen.table()->currentRecno());
}

void MaintainCdncListTest::deleteKeepsTheRowInTheCount() {
    maintain_cdnc_list screen;
    screen.show();
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    prompter_.answers() = {framework::box::kAnswerYes};
    control<QPushButton>(*control<QWidget>(screen, "stdcontrols1"), "deletebutton")->click();
    // Adams, the opening row, is gone from the grid and Baker, next by name, takes its place. The
    // label still says 3, since a deleted record stays in the table and is counted.
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    QCOMPARE(nameOf(screen), std::string("Baker"));
    QCOMPARE(control<QLabel>(screen, "cdnc_records")->text(), QString("3"));
}

void MaintainCdncListTest::aBarButtonFinishesTheOpenEdit() {
    maintain_cdnc_list screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QModelIndex cell = screen.grid()->model()->index(0, 2);
    screen.grid()->setCurrentIndex(cell);
    // Opens the cell editor and gives it the focus, which is how the next line gets hold of it;
    // that needs the active window awaited above.
    screen.grid()->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The text is in the editor only and has not reached the model. The Close button must first
    // commit it, or it would see nothing pending, ask nothing and lose the edit.
    editor->setText("Typed");
    prompter_.answers() = {framework::box::kAnswerYes};
    // A press that does not move the focus itself (as an access key does not).
    control<QPushButton>(*control<QWidget>(screen, "stdcontrols1"), "exitbutton")->click();
    // One question and no second message, after which the Yes lets the screen close.
    QCOMPARE(prompter_.requests().size(), std::size_t{1});
    QCOMPARE(prompter_.last().text, std::string("Do you want to save your changes?"));
    QVERIFY(!screen.isVisible());
    auto session = std::move(*store::DataSession::open(dataDir()));
    QCOMPARE(std::get<std::string>((*(*session->useTable("COMPDATA"))->read(3))->values[2]),
             std::string("Typed"));
}

void MaintainCdncListTest::importWithClearShowsOnlyTheNewRows() {
    // The second line ends after the name, so the file also shows that a row without a date is
    // imported.
    auto file = writeFile("new.csv", "818,5551111,Nash,02/02/2022\n818,5551112,Moss\n");
    maintain_cdnc_list screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The phone order is set before the import to show that it survives it. Moss would come first
    // by name; by phone 5551111 puts Nash first.
    screen.sortBy(1);
    prompter_.answers() = {framework::box::kAnswerYes};
    bool onTop = false;
    // Must exist before the click on Import: that click does not return until the import screen is
    // closed, so the watch does the work there in the meantime.
    norvane::testing::ModalWatch<maintain_cdnc_list_import> watch(
        [&](maintain_cdnc_list_import* importScreen) {
            // Results are kept in variables and checked after the click, because a failing QVERIFY
            // inside the lambda would leave only the lambda.
            onTop = importScreen->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Takes out the pause for status messages, which would just slow the test down.
            importScreen->setStatusPause(std::chrono::milliseconds(0));
            control<QLineEdit>(*importScreen, "Stdtextbox1")
                ->setText(QString::fromStdString(file.string()));
            control<QCheckBox>(*importScreen, "cleartable")->setChecked(true);
            control<QPushButton>(*importScreen, "importbutton")->click();
            // If the import did not close its screen, this does, so a failure shows up in the
            // checks below instead of hanging the run.
            if (importScreen->isVisible()) importScreen->reject();
        });
    control<QPushButton>(screen, "importbutton")->click();
    QVERIFY(watch.seen());
    QVERIFY(onTop);
    // The grid leaves out the three cleared rows, but the count keeps them: 3 deleted and 2 new
    // make 5.
    QCOMPARE(screen.grid()->model()->rowCount(), 2);
    QCOMPARE(control<QLabel>(screen, "cdnc_records")->text(), QString("5"));
    QCOMPARE(nameOf(screen), std::string("Nash"));  // the first row of the phone order
    QCOMPARE(screen.grid()->currentIndex().row(), 0);
}

void MaintainCdncListTest::importScreenControlsAndPicker() {
    // Declared before the screen, which takes it by reference, so it outlives the screen.
    auto session = std::move(*store::DataSession::open(dataDir()));
    maintain_cdnc_list_import screen(*session);
    screen.setStatusPause(std::chrono::milliseconds(0));
    screen.show();
    QCOMPARE(screen.windowTitle(), QString("Import Company Do Not Call List"));
    QCOMPARE(control<QLabel>(screen, "lblFileName")->text(), QString("Company List to Import:"));
    QCOMPARE(control<QCheckBox>(screen, "cleartable")->text(),
             QString("Clear Company DNC table before import..."));
    QVERIFY(!control<QCheckBox>(screen, "cleartable")->isChecked());
    QVERIFY(control<QLabel>(screen, "lblInstructions")
                ->text()
                .endsWith("(Do Not Include A Header Record!):"));
    QCOMPARE(control<QLabel>(screen, "lblLayout")->text(),
             QString("Area Code, Phone Number, Name, 99/99/9999"));
    QCOMPARE(control<QPushButton>(screen, "importbutton")->text(), QString("&Import"));
    QCOMPARE(control<QPushButton>(screen, "cancelbutton")->text(), QString("&Cancel"));
    auto* picker = control<QPushButton>(screen, "Folderselect1");
    QCOMPARE(picker->text(), QString());
    // The picker button stays out of the focus chain: neither Tab nor a click on it takes the
    // focus from another control.
    QCOMPARE(picker->focusPolicy(), Qt::NoFocus);
    auto* name = control<QLineEdit>(screen, "Stdtextbox1");

    pickerAnswer_ = "/somewhere/list.csv";
    picker->click();
    QCOMPARE(name->text(), pickerAnswer_);
    QCOMPARE(pickerStart_, QDir::currentPath());  // the working folder, not the home folder
    pickerAnswer_.clear();
    picker->click();
    QCOMPARE(name->text(), QString());  // cancelled: emptied

    // The import button stops with the box empty and keeps the screen open.
    control<QPushButton>(screen, "importbutton")->click();
    QCOMPARE(prompter_.last().text,
             std::string("You must select a file before the import process can begin!"));
    QVERIFY(screen.isVisible());
    control<QPushButton>(screen, "cancelbutton")->click();
    QVERIFY(!screen.isVisible());
}

void MaintainCdncListTest::menuButtonOpensTheScreen() {
    program::sys_main menu(false);
    // Screens opened from the menu take this window as their parent, which is checked through
    // overMenu.
    framework::stdform::setMainWindow(&menu);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    bool overMenu = false;
    norvane::testing::ModalWatch<maintain_cdnc_list> watch([&](maintain_cdnc_list* screen) {
        overMenu = screen->parentWidget() == &menu;
        // Alt+C is the Close button: nothing pending, so it closes at once.
        QTest::keyClick(screen, Qt::Key_C, Qt::AltModifier);
        // The close by access key comes with a short delay, so up to two seconds are allowed.
        // After that the screen is rejected, since the modal loop would otherwise keep the test
        // waiting.
        if (!QTest::qWaitFor([&] { return !screen->isVisible(); }, 2000)) screen->reject();
    });
    // The same key as in the watch, but sent to the menu, where it opens the company list.
    QTest::keyClick(&menu, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(watch.seen());
    QVERIFY(overMenu);
    QVERIFY(prompter_.requests().empty());
    // Waits until the modal screen is gone, because its parent is a local object about to be
    // destroyed.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Clears the pointer while menu still exists, so later screens do not get a destroyed parent.
    framework::stdform::setMainWindow(nullptr);
}

QTEST_MAIN(MaintainCdncListTest)
#include "maintain_cdnc_list_test.moc"
