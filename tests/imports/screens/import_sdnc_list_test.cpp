// The state import screen and the number viewer: controls and captions, the grid in name order
// and its row changes, the clear options, the picker, an import through the button with the
// hourglass, the print button's report, the viewer's grid over its rows and its search, and the
// main menu button opening the screen.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/qt_busy_pointer.h"
#include "framework/widgets/std_form.h"
#include "imports/import_folder.h"
#include "imports/screens/import_sdnc_list.h"
#include "imports/screens/import_sdnc_list_view_numbers.h"
#include "imports/state_list.h"
#include "modal_watch.h"
#include "program/screens/sys_main.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using imports::import_sdnc_list;
using imports::import_sdnc_list_view_numbers;

// Drives the state import screen and its number viewer through their real widgets and checks grid,
// captions, options, stored folder and report. init() builds a new database with the state rows,
// installs the recording ports and replaces the file picker; cleanup() undoes this in time for the
// next test. seed() adds numbers before a screen is built, since the screen brings its counts up
// to date when it opens. The selected grid row decides which state the captions, the picker, the
// import and the viewer deal with, and until a test selects another it is Colorado, the first by
// name.
class ImportSdncListTest : public QObject {
    Q_OBJECT
  private slots:
    // Keeps Qt from quitting when a test closes the last window, since later tests still need the
    // application.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void controlsAndCaptions_data();
    void controlsAndCaptions();
    void gridShowsTheStatesInNameOrderAndARowChangeRefreshesTheCaptions();
    void clearOptionsDisableEachOther();
    void pickerOffersTextAndCsvAndStoresTheFolder();
    void importButtonImportsTheSelectedState_data();
    void importButtonImportsTheSelectedState();
    void printButtonShowsTheStatisticsReport();
    void viewerShowsTheStateNumbersAndSearches();
    void menuButtonOpensTheScreen();

  private:
    std::filesystem::path dataDir() const { return dir_->path() / "data"; }
    std::filesystem::path importDir() const { return dir_->path() / "import"; }
    // Adds numbers to one state without touching the stored totals. The session is local and ends
    // with the call, so it is gone before a screen opens its own.
    void seed(const std::string& state, std::vector<std::uint64_t> numbers) {
        auto session = std::move(*store::DataSession::open(dataDir()));
        QVERIFY((*session->useStates())->appendNumbers(state, numbers).isOk());
    }
    template <class T>
    T* control(QWidget& screen, const char* name) {
        T* found = screen.findChild<T*>(name);
        // Ends the run at a wrong name or type, so a result can be used without a null check.
        if (!found) qFatal("no control %s", name);
        return found;
    }

    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingProgress progress_;
    framework::RecordingStatus status_;
    framework::RecordingReport report_;
    framework::QtBusyPointer busy_;
    // Held by pointer so that cleanup() can end the ports while the members they point to are
    // still alive.
    std::unique_ptr<framework::ScopedPorts> ports_;
    imports::ImportFilePickerTexts pickerTexts_;
    QString pickerStart_;
    QString pickerAnswer_;
};

void ImportSdncListTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir()).isOk());
    QVERIFY(store::checksys(dataDir()).isOk());
    QVERIFY(imports::stateupdate(dataDir()).isOk());
    std::filesystem::create_directories(importDir());
    framework::stdform::setDataFolder(dataDir());
    // The same test object runs every slot, so boxes and reports recorded by an earlier test are
    // dropped here; tests compare exact counts.
    prompter_ = framework::ScriptedPrompter();
    report_ = framework::RecordingReport();
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, &progress_, &status_, nullptr, &report_, &busy_});
    pickerAnswer_.clear();
    // Records the texts and start folder it is given and returns pickerAnswer_. An empty answer
    // stands for a cancelled picker.
    import_sdnc_list::setPicker(
        [this](QWidget*, const imports::ImportFilePickerTexts& texts, const QString& start) {
            pickerTexts_ = texts;
            pickerStart_ = start;
            return pickerAnswer_;
        });
}

void ImportSdncListTest::cleanup() {
    // The replacement captures this test object and is set on the class, so it is removed before
    // anything else is taken down.
    import_sdnc_list::setPicker(nullptr);
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

// The captions that name a state are those of a newly opened screen, where the Colorado row is
// selected: its full name in capitals on the option, its code CO on the button.
void ImportSdncListTest::controlsAndCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("import path label") << "lblImportPath"
                                       << "State DNC Lists Import Path:";
    QTest::newRow("file name label") << "lblFileName"
                                     << "State List to Import:";
    QTest::newRow("grid heading") << "lblStatistics"
                                  << "State DNC Statistics:";
    QTest::newRow("cleartable") << "cleartable"
                                << "Delete ALL records before Import";
    QTest::newRow("clearstate") << "clearstate"
                                << "Delete existing COLORADO records before import";
    QTest::newRow("viewnumbersbutton") << "viewnumbersbutton"
                                       << "&View CO Numbers";
    QTest::newRow("printbutton") << "printbutton"
                                 << "&Print SDNC Statistics";
    QTest::newRow("importbutton") << "importbutton"
                                  << "&Import";
    QTest::newRow("cancelbutton") << "cancelbutton"
                                  << "&Close";
}

void ImportSdncListTest::controlsAndCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    import_sdnc_list screen;
    QVERIFY(screen.opened());
    QCOMPARE(screen.windowTitle(), QString("Import State DNC Lists"));
    QWidget* widget = control<QWidget>(screen, name.toUtf8().constData());
    // Each row names a label or a button, so whatever is not a label is cast to a button without a
    // check; a new row must keep to these two kinds.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), caption);
    else
        QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), caption);
    // Both clear options must start unticked, so that nothing is deleted unless the user asks for
    // it.
    if (auto* box = qobject_cast<QCheckBox*>(widget)) QVERIFY(!box->isChecked());
}

void ImportSdncListTest::gridShowsTheStatesInNameOrderAndARowChangeRefreshesTheCaptions() {
    seed("TX", {2145551234, 2145551235});
    // Opening recounts (the totals disagree), so the grid shows the count.
    import_sdnc_list screen;
    screen.show();
    auto* grid = control<QTableView>(screen, "grdStatelist");
    QAbstractItemModel* model = grid->model();
    // One row for each state, with or without numbers; the statistics report further down has the
    // same 15.
    QCOMPARE(model->rowCount(), 15);
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c)
        headings << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"Name", "Count", "Last Update", "Update Before"}));
    QCOMPARE(model->index(0, 0).data().toString(), QString("Colorado"));
    QCOMPARE(model->index(12, 0).data().toString(), QString("User Defined"));
    // Starts at -1 so that a missing Texas row fails the check after the loop and is not used as
    // an index.
    int texas = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == "Texas") texas = r;
    QVERIFY(texas >= 0);
    // The two seeded numbers. They were added behind the totals, so this value can only come from
    // the recount.
    QCOMPARE(model->index(texas, 1).data().toString(), QString("2"));
    QCOMPARE(model->index(0, 1).data().toString(), QString(""));  // blank when 0
    QCOMPARE(model->index(0, 2).data().toString(), QString(""));  // no date
    // Changing the current row is what refreshes the captions; no click is needed.
    grid->setCurrentIndex(model->index(texas, 0));
    QCOMPARE(control<QCheckBox>(screen, "clearstate")->text(),
             QString("Delete existing TEXAS records before import"));
    QCOMPARE(control<QPushButton>(screen, "viewnumbersbutton")->text(),
             QString("&View TX Numbers"));
    QCOMPARE(screen.logic().selectedRow()->state, std::string("TX"));
}

// Goes through both directions: ticking one option disables the other, and unticking it frees the
// other again. So at most one of them can be on when the import starts.
void ImportSdncListTest::clearOptionsDisableEachOther() {
    import_sdnc_list screen;
    auto* all = control<QCheckBox>(screen, "cleartable");
    auto* state = control<QCheckBox>(screen, "clearstate");
    all->click();
    QVERIFY(all->isChecked());
    QVERIFY(!state->isEnabled());
    all->click();
    QVERIFY(state->isEnabled());
    state->click();
    QVERIFY(!all->isEnabled());
}

void ImportSdncListTest::pickerOffersTextAndCsvAndStoresTheFolder() {
    import_sdnc_list screen;
    screen.show();
    // The screen already stands when the file is written, as the folder is looked at only when a
    // file is picked.
    const auto file = importDir() / "colorado.txt";
    norvane::testing::writeFile(file, "3035551234,\n");
    pickerAnswer_ = QString::fromStdString(file.string());
    // Calls the pick action directly, so no button has to be found and clicked.
    screen.pickFile();
    // The title names the state of the selected row, here still the first one.
    QCOMPARE(pickerTexts_.title, QString("Select Colorado Import File"));
    QCOMPARE(pickerTexts_.filter, QString("Text (*.txt *.TXT);;CSV (*.csv *.CSV)"));
    QCOMPARE(pickerTexts_.prompt, QString("Import File:"));
    QCOMPARE(pickerTexts_.confirm, QString("Select"));
    QCOMPARE(control<QLineEdit>(screen, "Stdtextbox1")->text(), QString("colorado.txt"));
    const std::string folder = imports::importFolderText(importDir());
    QCOMPARE(control<QLineEdit>(screen, "txtImportPath")->text().toStdString(), folder);
    // Read back from the database, which shows that the pick stored the folder and did not just
    // display it.
    QCOMPARE(*imports::readImportFolder(dataDir()), folder);
    // A cancelled picker changes nothing.
    pickerAnswer_.clear();
    screen.pickFile();
    QCOMPARE(control<QLineEdit>(screen, "Stdtextbox1")->text(), QString("colorado.txt"));
}

// After the import "Delete ALL records before Import" is unchecked and "Delete existing ...
// records" keeps its setting.
void ImportSdncListTest::importButtonImportsTheSelectedState_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("clearAllAfter");
    QTest::addColumn<bool>("clearAllEnabledAfter");
    QTest::addColumn<bool>("clearStateAfter");
    QTest::newRow("cleartable") << "cleartable"
                                << "You have indicated that you want to DELETE ALL records" << false
                                << true << false;
    // The question names the state in capitals; the line break after it belongs to the compared
    // prefix.
    QTest::newRow("clearstate") << "clearstate"
                                << "You have indicated that you want to DELETE ALL COLORADO\r"
                                << false << false << true;
}

void ImportSdncListTest::importButtonImportsTheSelectedState() {
    QFETCH(QString, option);
    QFETCH(QString, question);
    QFETCH(bool, clearAllAfter);
    QFETCH(bool, clearAllEnabledAfter);
    QFETCH(bool, clearStateAfter);
    // An old number that is not in the file, so the count afterwards tells whether it was deleted.
    seed("CO", {3035550001});
    import_sdnc_list screen;
    screen.setStatusPause(std::chrono::milliseconds(0));
    screen.show();
    const auto file = importDir() / "colorado.txt";
    norvane::testing::writeFile(file, "3035551234,\n3035551235,\n");
    // The folder is stored after the screen was built, so the logic has to open again and the
    // widgets be refreshed before the screen knows it.
    QVERIFY(imports::storeImportFolder(dataDir(), imports::importFolderText(importDir())).isOk());
    QVERIFY(screen.logic().open());
    screen.refresh();
    control<QLineEdit>(screen, "Stdtextbox1")->setText("colorado.txt");
    control<QCheckBox>(screen, option.toUtf8().constData())->click();
    bool hourglass = false;
    // Both options ask before they delete; without a Yes the import would not go on.
    prompter_.answers() = {framework::box::kAnswerYes};
    // The hourglass stands while the import runs: look at it from the progress window.
    struct Watch : framework::RecordingProgress {
        QWidget* screen = nullptr;
        bool* seen = nullptr;
        void update(double percent, const std::string& caption) override {
            // The base class still records the step; the cursor check is added to it.
            RecordingProgress::update(percent, caption);
            if (screen->findChild<QLineEdit*>("Stdtextbox1")->cursor().shape() == Qt::WaitCursor)
                *seen = true;
        }
    } watch;
    watch.screen = &screen;
    watch.seen = &hourglass;
    // Puts the watch in place of the recording progress port and keeps the others. It is declared
    // after the watch and so is destroyed first, which means no port ever points to a dead object.
    framework::ScopedPorts ports(
        framework::Ports{&prompter_, &watch, &status_, nullptr, &report_, &busy_});
    QTest::mouseClick(control<QPushButton>(screen, "importbutton"), Qt::LeftButton);
    // True only if an update came while the name box showed the wait cursor, so it also proves
    // that the import reported progress.
    QVERIFY(hourglass);
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    // Compares the start of the question only, so the rest of its wording is left open.
    QVERIFY(prompter_.last().text.rfind(question.toStdString(), 0) == 0);
    // The two numbers of the file. Had the old 3035550001 survived, Colorado would show 3.
    QCOMPARE(control<QTableView>(screen, "grdStatelist")->model()->index(0, 1).data().toString(),
             QString("2"));
    // The file name is emptied after the import, so a second click does not import the same file
    // again.
    QCOMPARE(control<QLineEdit>(screen, "Stdtextbox1")->text(), QString(""));
    QCOMPARE(control<QCheckBox>(screen, "cleartable")->isChecked(), clearAllAfter);
    QCOMPARE(control<QCheckBox>(screen, "cleartable")->isEnabled(), clearAllEnabledAfter);
    QCOMPARE(control<QCheckBox>(screen, "clearstate")->isChecked(), clearStateAfter);
    QVERIFY(control<QCheckBox>(screen, "clearstate")->isEnabled());
    // The hourglass must be gone once the click returns.
    QVERIFY(control<QLineEdit>(screen, "Stdtextbox1")->cursor().shape() != Qt::WaitCursor);
}

void ImportSdncListTest::printButtonShowsTheStatisticsReport() {
    import_sdnc_list screen;
    // Qt delivers the click to the button although the screen is never shown.
    QTest::mouseClick(control<QPushButton>(screen, "printbutton"), Qt::LeftButton);
    QCOMPARE(report_.documents().size(), std::size_t(1));
    QCOMPARE(report_.documents().front().name, std::string("vyxstate_statistics"));
    // One report row for each row of the grid, states without numbers included.
    QCOMPARE(report_.documents().front().rows.size(), std::size_t(15));
}

void ImportSdncListTest::viewerShowsTheStateNumbersAndSearches() {
    // Deliberately out of order. Sorted, the rows are 0: 214 5550001, 1: 214 5550009, 2: 817
    // 5550000, 3: 972 5550001, 4: 972 5550002, and the searches below rely on these positions.
    seed("TX", {9725550002, 2145550009, 9725550001, 2145550001, 8175550000});
    import_sdnc_list screen;
    screen.show();
    auto* grid = control<QTableView>(screen, "grdStatelist");
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == "Texas")
            grid->setCurrentIndex(grid->model()->index(r, 0));
    // Stays false if the viewer never comes up, and falls back to false if one of the checks
    // inside fails.
    bool checked = false;
    norvane::testing::ModalWatch<import_sdnc_list_view_numbers> watch(
        [&](import_sdnc_list_view_numbers* viewer) {
            checked = true;
            auto* rows = viewer->findChild<QTableView*>("grdStateview");
            auto* model = rows->model();
            // Results are kept as flags because QVERIFY inside the lambda would return from the
            // lambda only.
            const bool title = viewer->windowTitle() == "View State Numbers";
            const bool columns = model->columnCount() == 3 &&
                                 model->headerData(1, Qt::Horizontal).toString() == "A/C";
            const bool sorted = model->rowCount() == 5 &&
                                model->index(0, 1).data().toString() == "214" &&
                                model->index(0, 2).data().toString() == "5550001" &&
                                model->index(4, 2).data().toString() == "5550002" &&
                                model->index(0, 0).data().toString() == "TX";
            auto* search = viewer->findChild<QLineEdit*>("txtSearch");
            // The blanks around the area code must be ignored. The search goes to the first row of
            // 972, which is row 3, and empties the box.
            search->setText(" 972 ");
            viewer->search();
            const bool found = rows->currentIndex().row() == 3 && search->text().isEmpty();
            // No row has this area code, so the selection stays on row 3 while the box is emptied
            // all the same.
            search->setText("999");
            viewer->search();
            const bool stays = rows->currentIndex().row() == 3 && search->text().isEmpty();
            // The rule runs when the focus leaves the box (the window must be active for focus
            // changes to arrive, even offscreen and on a busy machine).
            viewer->activateWindow();
            (void)QTest::qWaitForWindowActive(viewer, 2000);
            // The box must have the focus before the Tab key can take it away, and leaving the box
            // is what starts the search.
            search->setFocus();
            QTest::keyClicks(search, "817");
            QTest::keyClick(search, Qt::Key_Tab);
            // 817 has a single row, number 2, so the selection moves up from row 3 without a call
            // to search().
            const bool onLeaving = rows->currentIndex().row() == 2 && search->text().isEmpty();
            if (!(title && columns && sorted && found && stays && onLeaving)) checked = false;
            QTest::keyClick(viewer, Qt::Key_C, Qt::AltModifier);
            // Closes the viewer by force if Alt+C did not, so the click that opened it can return.
            if (!QTest::qWaitFor([&] { return !viewer->isVisible(); }, 2000)) viewer->reject();
        });
    // The viewer is modal: this click returns only after the watch above has done its checks and
    // closed it.
    QTest::mouseClick(control<QPushButton>(screen, "viewnumbersbutton"), Qt::LeftButton);
    QVERIFY(watch.seen());
    QVERIFY(checked);
}

void ImportSdncListTest::menuButtonOpensTheScreen() {
    program::sys_main menu(false);
    // Makes the menu the parent of the screens it opens, as the watch checks below.
    framework::stdform::setMainWindow(&menu);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    bool overMenu = false;
    bool focused = false;
    norvane::testing::ModalWatch<import_sdnc_list> watch([&](import_sdnc_list* screen) {
        overMenu = screen->parentWidget() == &menu;
        // Waits up to two seconds inside the screen's event loop, since the focus may arrive only
        // after the window is active.
        focused = QTest::qWaitFor(
            [&] {
                return QApplication::focusWidget() == screen->findChild<QWidget*>("Stdtextbox1");
            },
            2000);
        QTest::keyClick(screen, Qt::Key_C, Qt::AltModifier);
        // Without this fallback a screen that ignored Alt+C would block the test for good.
        if (!QTest::qWaitFor([&] { return !screen->isVisible(); }, 2000)) screen->reject();
    });
    // Alt+S is the shortcut of the menu button, so the way from button to screen is tested as a
    // user takes it.
    QTest::keyClick(&menu, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(watch.seen());
    QVERIFY(overMenu);
    QVERIFY(focused);
    // Opening with an intact database puts no message or question before the user.
    QVERIFY(prompter_.requests().empty());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Cleared before the local menu is destroyed, so no later screen gets a dead parent.
    framework::stdform::setMainWindow(nullptr);
}

// Supplies main() with a QApplication, which the widgets need; the generated moc code follows
// because the test class is declared in this source file.
QTEST_MAIN(ImportSdncListTest)
#include "import_sdnc_list_test.moc"
