// The Qt progress window and status message, and the Qt shell's answers for targets it cannot
// open. The progress window stands through a title bar's close box and Esc.
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "close_box.h"
#include "framework/widgets/dialog_owner.h"
#include "framework/widgets/qt_ports.h"
#include "framework/widgets/qt_progress_window.h"
#include "framework/widgets/qt_shell_port.h"
#include "framework/widgets/qt_status_message.h"
#include "modal_watch.h"
#include "temp_dir.h"

using namespace norvane::framework;

class QtWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void progressWindowShowsTitleBarAndCaption();
    void progressWindowOpensAgainFresh();
    void progressWindowDrawsEachStepAsItStarts();
    void progressWindowStandsUntilTheWorkClosesIt();
    void questionsAndProgressStandAboveTheScreenThatAsks();
    void statusMessageShowsUntilCleared();
    void statusMessageNeverCoversTheProgressWindow_data();
    void statusMessageNeverCoversTheProgressWindow();
    void shellAnswersForWhatItCannotOpen_data();
    void shellAnswersForWhatItCannotOpen();
};

void QtWindowsTest::progressWindowShowsTitleBarAndCaption() {
    QtProgressWindow progress;
    QCOMPARE(progress.window(), nullptr);
    progress.open("Importing National DNC List");
    QDialog* window = progress.window();
    QVERIFY(window);
    // Drawn before the work that follows holds the thread.
    QVERIFY(window->windowHandle() && window->windowHandle()->isExposed());
    QCOMPARE(window->windowTitle(), QString("Importing National DNC List"));
    auto* bar = window->findChild<QProgressBar*>("barProgress");
    auto* caption = window->findChild<QLabel*>("lblCaption");
    QTest::qWait(60);  // past the drawing interval
    progress.update(42.7, "Cleaning DNC Data...");
    QCOMPARE(bar->value(), 42);
    QCOMPARE(caption->text(), QString("Cleaning DNC Data..."));
    progress.update(43.1, "Cleaning DNC Data...");  // within the interval: drawn later
    progress.complete();
    QCOMPARE(bar->value(), 100);
    progress.close();
    QCOMPARE(progress.window(), nullptr);
}

void QtWindowsTest::progressWindowOpensAgainFresh() {
    QtProgressWindow progress;
    progress.open("First");
    progress.complete();
    progress.open("Second");
    auto* bar = progress.window()->findChild<QProgressBar*>("barProgress");
    QCOMPARE(bar->value(), 0);
    QCOMPARE(progress.window()->windowTitle(), QString("Second"));
    progress.close();
    progress.update(50, "ignored after close");  // harmless
}

// The captions stand as the window shows them the moment the long step after them begins.
void QtWindowsTest::progressWindowDrawsEachStepAsItStarts() {
    QtProgressWindow progress;
    progress.open("Importing DNC List File...Please Wait...");
    auto* caption = progress.window()->findChild<QLabel*>("lblCaption");
    auto* bar = progress.window()->findChild<QProgressBar*>("barProgress");
    for (int i = 1; i <= 1000; ++i)
        progress.update(i / 10.0,
                        "Loading DNC Data - Avg/Sec: " + std::to_string(i) + " Minutes Left: 0.00");
    progress.complete();
    progress.update(0, "Posting DNC Data");
    QCOMPARE(caption->text(), QString("Posting DNC Data"));
    QCOMPARE(bar->value(), 0);

    progress.open("Importing DNC Change File...Please Wait...");
    progress.update(33.33, "Creating Temporary Import File...");
    progress.update(66.67, "Loading DNC Change Data...");
    QCOMPARE(caption->text(), QString("Loading DNC Change Data..."));
    QCOMPARE(bar->value(), 66);
    progress.close();
}

void QtWindowsTest::progressWindowStandsUntilTheWorkClosesIt() {
    QtProgressWindow progress;
    progress.open("Scrubbing Call List...");
    QDialog* window = progress.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    norvane::testing::pressCloseBox(window);
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(window->isVisible());
    progress.update(50, "Removing Bad Phone Numbers...");
    QCOMPARE(progress.window(), window);
    progress.close();
    QCOMPARE(progress.window(), nullptr);
}

// The progress window is made once and opened again by every screen; each opening, and each
// question raised while it stands, belongs to the screen that asks and stands above it when that
// screen stays on top (as the import/export screen does), or the screen would hide them.
void QtWindowsTest::questionsAndProgressStandAboveTheScreenThatAsks() {
    QtPorts ports;
    auto screen = [](bool onTop) {
        auto window = std::make_unique<QDialog>();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        window->setWindowModality(Qt::ApplicationModal);
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        return window;
    };
    // A first opening over no screen at all, as a start-up step may.
    ports.progress().open("Verifying stored data...");
    ports.progress().close();

    auto first = screen(true);
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    QCOMPARE(dialogOwner(), first.get());
    ports.progress().open("Exporting Selected Datafiles...");
    QDialog* progress = ports.progress().window();
    QCOMPARE(progress->parentWidget(), first.get());
    QVERIFY(progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The progress window is modal over the screen; a question now is the screen's, not its.
    QCOMPARE(dialogOwner(), first.get());
    QWidget* boxOwner = nullptr;
    bool boxOnTop = false;
    norvane::testing::ModalWatch<QMessageBox> watch([&](QMessageBox* box) {
        boxOwner = box->parentWidget();
        boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::No)->click();
    });
    MessageBoxRequest question;
    question.text = "The output file: \r/tmp/Acstats.csv\ralready exists!";
    question.buttons = box::kYesNo;
    QCOMPARE(ports.prompter().show(question), box::kAnswerNo);
    QVERIFY(watch.seen());
    QCOMPARE(boxOwner, first.get());
    QVERIFY(boxOnTop);
    ports.progress().close();
    first->hide();

    // Used again by an ordinary screen: its own, and no longer on top.
    auto second = screen(false);
    QVERIFY(QTest::qWaitForWindowExposed(second.get()));
    ports.progress().open("Importing Data...");
    QCOMPARE(ports.progress().window(), progress);
    QCOMPARE(progress->parentWidget(), second.get());
    QVERIFY(!progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ports.progress().close();
}

void QtWindowsTest::statusMessageShowsUntilCleared() {
    QtStatusMessage status;
    QCOMPARE(status.window(), nullptr);
    status.show("Verifying stored data...");
    QVERIFY(status.window());
    QCOMPARE(status.window()->text(), QString("Verifying stored data..."));
    status.show("Packing DNCDATA...");
    QCOMPARE(status.window()->text(), QString("Packing DNCDATA..."));
    // The desktop lets a message stand as long as it is asked to.
    QElapsedTimer stood;
    stood.start();
    status.pause(std::chrono::milliseconds(80));
    QVERIFY(stood.elapsed() >= 75);
    QVERIFY(status.window());
    status.clear();
    QCOMPARE(status.window(), nullptr);
}

void QtWindowsTest::statusMessageNeverCoversTheProgressWindow_data() {
    QTest::addColumn<bool>("statusFirst");
    QTest::addColumn<int>("screenHeight");  // the owner's height: the screen's foot or not
    QTest::newRow("status while the window is open") << false << 300;
    QTest::newRow("window opened over the status") << true << 300;
    QTest::newRow("owner as tall as the screen") << false << 0;
}

void QtWindowsTest::statusMessageNeverCoversTheProgressWindow() {
    QFETCH(bool, statusFirst);
    QFETCH(int, screenHeight);
    QtPorts ports;
    QWidget owner;
    QRect desk = owner.screen()->availableGeometry();
    owner.setGeometry(desk.left() + 50, desk.top() + 40, 640,
                      screenHeight > 0 ? screenHeight : desk.height() - 40);
    owner.show();
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    if (statusFirst) ports.status().show("Extracting file...");
    ports.progress().open("Importing DNC Change File...Please Wait...");
    ports.progress().update(66.67, "Loading DNC Change Data...");
    ports.status().show("Adding Record 12K");
    QWidget* window = ports.progress().window();
    QLabel* status = ports.status().window();
    QVERIFY(window && status);
    QVERIFY2(!status->frameGeometry().intersects(window->frameGeometry()),
             qPrintable(QString("status at %1,%2 %3x%4; progress at %5,%6 %7x%8")
                            .arg(status->x())
                            .arg(status->y())
                            .arg(status->width())
                            .arg(status->height())
                            .arg(window->x())
                            .arg(window->y())
                            .arg(window->width())
                            .arg(window->height())));
    QVERIFY(desk.contains(status->frameGeometry()));
    // Nor the screen's own controls (an import screen's Import button at its foot), where the
    // screen has room beside it.
    if (screenHeight > 0)
        QVERIFY2(!status->frameGeometry().intersects(owner.frameGeometry()),
                 qPrintable(QString("status at %1,%2; owner's foot at %3")
                                .arg(status->x())
                                .arg(status->y())
                                .arg(owner.frameGeometry().bottom())));
    ports.status().clear();
    ports.progress().close();
}

void QtWindowsTest::shellAnswersForWhatItCannotOpen_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("result");
    QTest::newRow("unknown action") << "PRINT"
                                    << "https://www.norvane.example/" << 31;
    QTest::newRow("missing file") << "OPEN"
                                  << "no-such-file.txt" << 2;
    QTest::newRow("missing folder") << "open"
                                    << "/no/such/folder/file.txt" << 3;
    QTest::newRow("empty target") << "OPEN"
                                  << "" << 2;
}

void QtWindowsTest::shellAnswersForWhatItCannotOpen() {
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(int, result);
    norvane::testing::TempDir dir;
    QtShellPort shell;
    ShellRequest request;
    request.action = action.toStdString();
    request.target = target.toStdString();
    request.folder = dir.path().string();
    QCOMPARE(shell.open(request), result);
}

QTEST_MAIN(QtWindowsTest)
#include "qt_windows_test.moc"
