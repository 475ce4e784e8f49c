// The Scrub History screen: the entries newest first, the chosen entry's details, Print
// Certificate through the report port, Verify on a whole and on an altered log, and its button
// on the About screen.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "audit/audit_log.h"
#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "modal_watch.h"
#include "platform/sqlite/connection.h"
#include "program/screens/scrub_history.h"
#include "program/screens/sys_about.h"
#include "store/audit_log.h"
#include "store/dbcbuilder.h"
#include "temp_dir.h"

using namespace norvane;
using norvane::testing::ModalWatch;
using program::scrub_history;

// Each test works on a fresh data folder that init fills with two logged operations, one finished
// and one failed. It then builds the screen, finds its widgets by object name, drives them, and
// reads the result from the grid, the details text, the recorded prompts or the recorded
// documents. The data folder and the ports are set before a screen is constructed, and cleanup
// takes them away again.
class ScrubHistoryTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void gridNewestFirstWithDetails();
    void columnsFitTheirTexts();
    void printCertificateShowsTheEntrysCertificate();
    void verifySaysWhetherTheChainHolds();
    void theAboutScreenOpensIt();

  private:
    std::filesystem::path data() const { return dir_->path() / "data"; }
    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingReport report_;
    // Holds the addresses of prompter_ and report_. It is declared after them so that it is
    // destroyed before them.
    std::unique_ptr<framework::ScopedPorts> ports_;
};

void ScrubHistoryTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", data()).isOk());
    // Written before the scrub entry begins, because that entry records the facts of this file.
    // Its name is what the grid shows in column 4.
    norvane::testing::writeFile(dir_->path() / "calls.csv", "Home\n2125550100\n");
    {
        auto first = audit::Operation::begin(
            data(), "scrub",
            {{"inputs", audit::Json::array({audit::fileFacts(dir_->path() / "calls.csv")})}});
        QVERIFY(first.isOk());
        // The order here fixes the numbers the tests rely on: the scrub becomes entry 1 and the
        // import entry 3. Entry 2 lies between them and has no grid row of its own.
        QVERIFY(first->finish({{"counts", {{"TOTREC", 1}}}}).isOk());
        auto second = audit::Operation::begin(data(), "table import", audit::Json::object());
        QVERIFY(second.isOk());
        QVERIFY(second->fail("Line 2 is wrong.").isOk());
    }
    framework::stdform::setDataFolder(data());
    prompter_.clear();
    // The ports are filled by position, the prompter first and the report fifth.
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, nullptr, nullptr, nullptr, &report_});
}

void ScrubHistoryTest::cleanup() {
    // The ports and the data folder setting go before the folder itself is deleted, so neither
    // outlives what it points to.
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

void ScrubHistoryTest::gridNewestFirstWithDetails() {
    scrub_history screen;
    QCOMPARE(screen.windowTitle(), QString("Scrub History"));
    auto* grid = screen.findChild<QTableWidget*>("grdEntries");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), QString("3"));
    QCOMPARE(grid->item(0, 2)->text(), QString("table import"));
    QCOMPARE(grid->item(0, 3)->text(), QString("failed"));
    QCOMPARE(grid->item(1, 0)->text(), QString("1"));
    QCOMPARE(grid->item(1, 4)->text(), QString("calls.csv"));
    auto* details = screen.findChild<QPlainTextEdit*>("txtDetails");
    // No cell has been chosen yet, so the import's message here shows that the screen opens on the
    // newest entry.
    QVERIFY(details->toPlainText().contains("message: Line 2 is wrong."));
    // Moving the current cell is enough to change the details; no click is needed.
    grid->setCurrentCell(1, 0);
    QVERIFY(details->toPlainText().startsWith("Entry 1: scrub (finished)"));
    QVERIFY(details->toPlainText().contains("TOTREC: 1"));
}

// The time, the operation and the status are never cut short, in the font the screen shows them
// in, even one it takes after it is built.
void ScrubHistoryTest::columnsFitTheirTexts() {
    scrub_history screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* grid = screen.findChild<QTableWidget*>("grdEntries");
    QFont larger = screen.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.6);
    screen.setFont(larger);
    // Lets the pending font and layout events run before the columns are measured.
    QApplication::processEvents();
    // Covers columns 0 to 3; the input names in column 4 carry no such promise.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QString text = grid->item(row, column)->text();
            // Measured with the grid's own font, and strictly greater, so a text exactly as wide
            // as its column counts as cut short.
            QVERIFY2(grid->columnWidth(column) > QFontMetrics(grid->font()).horizontalAdvance(text),
                     qPrintable(text));
        }
}

void ScrubHistoryTest::printCertificateShowsTheEntrysCertificate() {
    scrub_history screen;
    // Row 1 is not the row chosen at opening, so the certificate must follow the current cell to
    // name entry 1.
    screen.findChild<QTableWidget*>("grdEntries")->setCurrentCell(1, 0);
    screen.findChild<QPushButton*>("btnPrintCertificate")->click();
    QCOMPARE(report_.documents().size(), std::size_t(1));
    const auto& document = report_.documents().front();
    QCOMPARE(QString::fromStdString(document.title), QString("Scrub Certificate"));
    QCOMPARE(QString::fromStdString(document.heading.front()),
             QString("Audit entry 1: scrub (finished)"));
}

void ScrubHistoryTest::verifySaysWhetherTheChainHolds() {
    {
        scrub_history screen;
        screen.findChild<QPushButton*>("btnVerify")->click();
        QCOMPARE(prompter_.requests().size(), std::size_t(1));
        QVERIFY(QString::fromStdString(prompter_.last().text).startsWith("The audit log holds"));
    }
    {
        // The connection closes at the end of this block, before the second screen checks the log.
        auto connection = sqlite::Connection::open(store::auditLogFile(data()).string());
        // One added space leaves the entry in place but changes its stored body, which is enough
        // for Verify to name entry 2.
        QVERIFY(connection->exec("UPDATE auditlog SET body = body || ' ' WHERE seq = 2").isOk());
    }
    scrub_history screen;
    screen.findChild<QPushButton*>("btnVerify")->click();
    // The first answer is still recorded, so the newest request is the one to read.
    QVERIFY(QString::fromStdString(prompter_.last().text)
                .contains("Entry 2 breaks the chain: entry 2 has been altered"));
}

void ScrubHistoryTest::theAboutScreenOpensIt() {
    program::sys_about about;
    // Starts at -1 so that a callback that never ran can be told from an empty grid, which would
    // give 0.
    int rows = -1;
    // The results are read straight after the click, so the watch must be in place before it. The
    // callback also closes the history screen.
    ModalWatch<scrub_history> watch([&](scrub_history* history) {
        rows = history->findChild<QTableWidget*>("grdEntries")->rowCount();
        history->findChild<QPushButton*>("btnClose")->click();
    });
    about.findChild<QPushButton*>("btnScrubHistory")->click();
    QVERIFY(watch.seen());
    QCOMPARE(rows, 2);
}

QTEST_MAIN(ScrubHistoryTest)
#include "scrub_history_test.moc"
