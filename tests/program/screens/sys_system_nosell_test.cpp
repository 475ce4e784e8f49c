// The no-sell screen: its controls, the search, ticking and saving, Undo before a move, and
// that only area codes with national data are listed.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "find_control.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "program/nosell.h"
#include "program/screens/sys_system_nosell.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using norvane::testing::control;
using program::sys_system_nosell;

// Fixture for the no-sell screen on a database whose ACSTATS table holds three area codes. The
// tests tick rows with real mouse clicks and read the outcome through zones(), so a flag that is
// merely pending in the screen can be told from one that is stored.
class SysSystemNosellTest : public QObject {
    Q_OBJECT
  private slots:
    // The tests close their one window, which would otherwise ask the application to quit while
    // later tests still need its event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void controlsAndCaptions();
    void searchFindsOrLeavesNoRow_data();
    void searchFindsOrLeavesNoRow();
    void tickingTwoAndSavingStoresBoth();
    void undoBeforeAMoveKeepsTheFlag();
    // Not a test: saves a picture of the screen for scripts/screenshots.sh when asked to.
    void screenshot();

  private:
    std::filesystem::path dataDir() const { return dir_->path() / "data"; }
    // Reads through a new session, so a tick the screen has not committed does not appear here.
    std::vector<std::string> zones() {
        auto session = std::move(*store::DataSession::open(dataDir()));
        return *program::nosellZones(*session);
    }
    // Clicks the No-Sell Zone check box of a row.
    void tick(sys_system_nosell& screen, int row) {
        // Column 1 holds the check box. The click goes to the viewport because visualRect()
        // answers in viewport coordinates; the tests wait for the window to be exposed first so
        // that the cell has its real place.
        QRect cell = screen.grid()->visualRect(screen.grid()->model()->index(row, 1));
        QTest::mouseClick(screen.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

// Leaves three area codes and no zone marked. The session ends with this function, before a screen
// opens the same data.
void SysSystemNosellTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir()).isOk());
    auto session = std::move(*store::DataSession::open(dataDir()));
    auto* acstats = *session->useTable("ACSTATS");
    // Added out of order on purpose for the first test, which expects the grid to show 201, 212,
    // 305.
    for (const char* ac : {"305", "201", "212"})
        QVERIFY(acstats->append({std::string("NDNC"), std::string(ac), std::int64_t{4}}).isOk());
    framework::stdform::setDataFolder(dataDir());
    // A new prompter drops the messages and the unused answers of the test before.
    prompter_ = framework::ScriptedPrompter();
    ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{&prompter_});
}

// Ports and folder setting are given back before the folder itself is deleted.
void SysSystemNosellTest::cleanup() {
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

// Looks at the screen before anything is done in it. The rows are the area codes that have an
// ACSTATS record, in ascending order.
void SysSystemNosellTest::controlsAndCaptions() {
    sys_system_nosell screen;
    screen.show();
    QVERIFY(screen.opened());
    QCOMPARE(screen.windowTitle(), QString("Select No-Sell Zones..."));
    QVERIFY(screen.isModal());
    QVERIFY(screen.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(control<QLabel>(screen, "lblInstructions")
                ->text()
                .startsWith("Norvane allows you to select area codes considered to be 'No-Sell "
                            "Zones'."));
    QCOMPARE(control<QLabel>(screen, "lblSearch")->text(), QString("Search:"));
    auto* bar = control<QWidget>(screen, "stdcontrols1");
    // Rows can't be added or removed here, so the shared button bar has these two both hidden and
    // disabled.
    for (const char* hidden : {"addbutton", "deletebutton"}) {
        QVERIFY(!control<QPushButton>(*bar, hidden)->isVisible());
        QVERIFY(!control<QPushButton>(*bar, hidden)->isEnabled());
    }
    QCOMPARE(control<QPushButton>(*bar, "exitbutton")->text(), QString("E&xit"));
    QAbstractItemModel* model = screen.grid()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Area Code"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("No-Sell Zone"));
    QStringList areacodes;
    for (int r = 0; r < model->rowCount(); ++r) areacodes << model->index(r, 0).data().toString();
    QCOMPARE(areacodes, (QStringList{"201", "212", "305"}));
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));  // read-only
    QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable);
    QCOMPARE(model->index(0, 1).data().toString(), QString());  // a check box without caption
}

// The search takes the trimmed text as the start of an area code and stops at the first in order:
// " 30 " finds 305, and "2" finds 201, not 212. An empty second value means that no row is found.
void SysSystemNosellTest::searchFindsOrLeavesNoRow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::newRow("whole") << "212"
                           << "212";
    QTest::newRow("trimmed") << " 30 "
                             << "305";
    QTest::newRow("partial") << "2"
                             << "201";
    QTest::newRow("no match") << "9"
                              << "";
}

void SysSystemNosellTest::searchFindsOrLeavesNoRow() {
    QFETCH(QString, text);
    QFETCH(QString, found);
    sys_system_nosell screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* box = control<QLineEdit>(screen, "Stdtextbox1");
    box->setText(text);
    box->setFocus();
    // The box must really have the focus, because leaving it is what starts the search.
    QTRY_VERIFY(box->hasFocus());
    // Tab does two things: it ends the entry, which runs the search, and it moves the focus to the
    // grid.
    QTest::keyClick(box, Qt::Key_Tab);
    QTRY_VERIFY(screen.grid()->hasFocus());
    QModelIndex current = screen.grid()->currentIndex();
    if (found.isEmpty()) {
        // Without a match neither the grid nor the table under it keeps a current row, so the row
        // that was current before can't be taken for a result.
        QVERIFY(!current.isValid());
        QVERIFY(!screen.table()->currentRow());
    } else {
        QCOMPARE(current.data().toString(), found);
        QCOMPARE(current.column(), 0);
        // The grid and the table must agree on the record, since an edit made in the grid is
        // stored through the table.
        QCOMPARE(screen.grid()->nrecno(), screen.table()->currentRecno());
    }
}

// A tick is committed by moving to another row or by Save. Ticking 201 and then 305 stores 201 at
// the move while 305 is still pending; Save then adds 305.
void SysSystemNosellTest::tickingTwoAndSavingStoresBoth() {
    sys_system_nosell screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* bar = control<QWidget>(screen, "stdcontrols1");
    tick(screen, 0);
    // The first tick alone is a pending change, so Save is available before any move.
    QVERIFY(control<QPushButton>(*bar, "savebutton")->isEnabled());
    tick(screen, 2);  // moving commits the first
    QCOMPARE(zones(), std::vector<std::string>{"201"});
    control<QPushButton>(*bar, "savebutton")->click();
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    QCOMPARE(zones(), (std::vector<std::string>{"201", "305"}));
}

// The tick on 212 is still pending because the row was not left, so Undo can take it back. The
// stored zones stay empty.
void SysSystemNosellTest::undoBeforeAMoveKeepsTheFlag() {
    sys_system_nosell screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* bar = control<QWidget>(screen, "stdcontrols1");
    tick(screen, 1);
    QCOMPARE(screen.grid()->model()->index(1, 1).data(Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    // The answer for the question that Undo asks.
    prompter_.answers() = {framework::box::kAnswerYes};
    control<QPushButton>(*bar, "undobutton")->click();
    QCOMPARE(screen.grid()->model()->index(1, 1).data(Qt::CheckStateRole).toInt(),
             int(Qt::Unchecked));
    // No answer is queued for Exit: after the undo nothing is left to save and the screen just
    // closes.
    prompter_.answers() = {};
    control<QPushButton>(*bar, "exitbutton")->click();
    QVERIFY(!screen.isVisible());
    QVERIFY(zones().empty());
}

void SysSystemNosellTest::screenshot() {
    QString file = qEnvironmentVariable("NORVANE_SCREENSHOT");
    // The variable holds the path of the picture. It is unset in a normal run, and the test counts
    // as skipped.
    if (file.isEmpty()) QSKIP("only for scripts/screenshots.sh");
    sys_system_nosell screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    tick(screen, 1);
    // Runs the event loop for a moment so that the tick is painted before the picture is taken.
    QTest::qWait(300);
    QVERIFY(screen.grab().save(file));
}

QTEST_MAIN(SysSystemNosellTest)
#include "sys_system_nosell_test.moc"
