// Reports on paper: the page layout over several pages (captions on every page, "Page N of M",
// A4 and Letter, every row once across the page breaks) read back from the PDF it writes, a page
// range printed from the preview, and the print preview with its Save as PDF.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTextTable>
#include <QtTest>
#include <map>
#include <sstream>

#include "framework/recording_ports.h"
#include "framework/report_render/report_pages.h"
#include "framework/report_render/report_pdf.h"
#include "framework/widgets/qt_report_output.h"
#include "modal_watch.h"
#include "peers.h"
#include "temp_dir.h"

using namespace norvane;

namespace {

framework::report::Document longReport(int rows) {
    framework::report::Document document;
    document.name = "vyxdnc_alerts";
    document.title = "National DNC List Compliance Alert";
    document.heading = {"Area codes last updated 7 days or more ago"};
    document.printed = "03/05/2026 02:07:09 PM";
    document.columns = {{"Area Code", framework::report::Align::Left, 1},
                        {"Numbers", framework::report::Align::Right, 2}};
    for (int i = 0; i < rows; ++i)
        document.rows.push_back({{"AC" + std::to_string(100 + i), std::to_string(i * 1000)}});
    document.totals = {{{"Total", "everything"}}};
    document.footer = {"Download the area codes listed."};
    return document;
}

std::string pdfText(const std::filesystem::path& file, int page) {
    return testing::runCommand("pdftotext -layout -f " + std::to_string(page) + " -l " +
                               std::to_string(page) + " " + testing::shellQuoted(file.string()) +
                               " -")
        .output;
}

int pdfPages(const std::filesystem::path& file) {
    const std::string info =
        testing::runCommand("pdfinfo " + testing::shellQuoted(file.string())).output;
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// How often each word of `text` starting with "AC" occurs.
std::map<std::string, int> areaCodeWords(const std::string& text) {
    std::map<std::string, int> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        if (word.starts_with("AC")) ++words[word];
    return words;
}

}  // namespace

class ReportOutputTest : public QObject {
    Q_OBJECT
  private slots:
    void pdfPagesCarryCaptionsAndPageNumbers_data();
    void pdfPagesCarryCaptionsAndPageNumbers();
    void everyRowIsPrintedOnceAcrossThePageBreaks();
    void aPageRangeFromPageTwoPrintsNoBlankFirstSheet();
    void previewPaintsTheReportAndSavesItAsPdf();
    void showRunsThePreviewUntilItIsClosed();
    void aSavedCopyIsNamedAfterTheTitleInTheReportsFolder_data();
    void aSavedCopyIsNamedAfterTheTitleInTheReportsFolder();
    void thePreviewFitsTheScreenAndItsPrintToFileProposesTheReport();
    void aTotalsCaptionRunsOverTheEmptyCellsAfterIt();
};

void ReportOutputTest::pdfPagesCarryCaptionsAndPageNumbers_data() {
    QTest::addColumn<int>("paper");
    QTest::addColumn<QString>("size");
    QTest::newRow("Letter") << int(framework::Paper::Letter) << "612 x 792 pts (letter)";
    QTest::newRow("A4") << int(framework::Paper::A4) << "595 x 842 pts (A4)";
}

void ReportOutputTest::pdfPagesCarryCaptionsAndPageNumbers() {
    if (!testing::onPath("pdftotext") || !testing::onPath("pdfinfo"))
        QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
    QFETCH(int, paper);
    QFETCH(QString, size);
    testing::TempDir dir;
    const auto file = dir / "report.pdf";
    QVERIFY(framework::writeReportPdf(longReport(150), file, framework::Paper(paper)).isOk());
    QVERIFY(!std::filesystem::exists(dir / "report.pdf.part"));
    const std::string info = testing::runCommand("pdfinfo " + file.string()).output;
    QVERIFY2(info.find(size.toStdString()) != std::string::npos, info.c_str());
    const int pages = pdfPages(file);
    QVERIFY2(pages >= 3, info.c_str());
    for (int page = 1; page <= pages; ++page) {
        const std::string text = pdfText(file, page);
        const std::string number = "Page " + std::to_string(page) + " of " + std::to_string(pages);
        QVERIFY2(text.find(number) != std::string::npos, text.c_str());
        QVERIFY2(text.find("Printed: 03/05/2026 02:07:09 PM") != std::string::npos, text.c_str());
        // The captions head the table on every page.
        QVERIFY2(text.find("Area Code") != std::string::npos, text.c_str());
    }
    const std::string first = pdfText(file, 1);
    QVERIFY(first.find("Area codes last updated 7 days or more ago") != std::string::npos);
    QVERIFY(first.find("AC100") != std::string::npos);
    const std::string last = pdfText(file, pages);
    QVERIFY(last.find("AC249") != std::string::npos);
    QVERIFY(last.find("everything") != std::string::npos);
    QVERIFY(last.find("Download the area codes listed.") != std::string::npos);
}

void ReportOutputTest::everyRowIsPrintedOnceAcrossThePageBreaks() {
    if (!testing::onPath("pdftotext") || !testing::onPath("pdfinfo"))
        QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
    constexpr int kRows = 1200;
    for (auto paper : {framework::Paper::Letter, framework::Paper::A4}) {
        testing::TempDir dir;
        const auto file = dir / "long.pdf";
        QVERIFY(framework::writeReportPdf(longReport(kRows), file, paper).isOk());
        const int pages = pdfPages(file);
        QVERIFY(pages > 20);
        std::map<std::string, int> seen;
        for (int page = 1; page <= pages; ++page) {
            const std::string text = pdfText(file, page);
            // The captions once at the top of each page, nothing of the next page's top.
            const auto captions = text.find("Area Code");
            QVERIFY2(captions != std::string::npos &&
                         text.find("Area Code", captions + 1) == std::string::npos,
                     text.c_str());
            const auto words = areaCodeWords(text);
            // Every page but the last is filled with rows.
            if (page < pages) QVERIFY2(words.size() > 20, qPrintable(QString::number(page)));
            for (const auto& [word, count] : words) seen[word] += count;
        }
        QCOMPARE(int(seen.size()), kRows);
        for (int i = 0; i < kRows; ++i) {
            const std::string row = "AC" + std::to_string(100 + i);
            QVERIFY2(seen[row] == 1,
                     (row + " printed " + std::to_string(seen[row]) + " times").c_str());
        }
    }
}

// The printer dialog's range "2 to 3": the job holds pages 2 and 3 only, the first sheet is
// page 2 (no blank sheet before it).
void ReportOutputTest::aPageRangeFromPageTwoPrintsNoBlankFirstSheet() {
    if (!testing::onPath("pdftotext") || !testing::onPath("pdfinfo"))
        QSKIP("poppler-utils (pdftotext, pdfinfo) is not installed");
    const framework::report::Document document = longReport(150);
    testing::TempDir dir;
    QPrinter shown(QPrinter::HighResolution);
    shown.setPageSize(QPageSize(QPageSize::A4));
    std::unique_ptr<QPrintPreviewDialog> preview(
        framework::QtReportOutput::makePreview(document, shown, nullptr));
    QVERIFY(framework::QtReportOutput::savePdf(
                document, QString::fromStdString((dir / "all.pdf").string()), shown.pageLayout())
                .isOk());
    const int count = pdfPages(dir / "all.pdf");
    QVERIFY(count >= 4);
    const std::string total = " of " + std::to_string(count);

    struct Range {
        int from, to;
        std::vector<int> printed;
    };
    for (const Range& range : {Range{2, 3, {2, 3}}, Range{2, 2, {2}}, Range{count, count, {count}},
                               Range{1, 2, {1, 2}}}) {
        const auto file =
            dir / ("range" + std::to_string(range.from) + "-" + std::to_string(range.to) + ".pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(shown.pageLayout());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(range.from, range.to);
        emit preview->paintRequested(&printer);
        QCOMPARE(pdfPages(file), int(range.printed.size()));
        for (std::size_t sheet = 0; sheet < range.printed.size(); ++sheet) {
            const std::string text = pdfText(file, int(sheet) + 1);
            const std::string number = "Page " + std::to_string(range.printed[sheet]) + total;
            QVERIFY2(text.find(number) != std::string::npos, text.c_str());
            QVERIFY2(!areaCodeWords(text).empty(), text.c_str());
        }
    }
}

void ReportOutputTest::previewPaintsTheReportAndSavesItAsPdf() {
    const framework::report::Document document = longReport(150);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    std::unique_ptr<QPrintPreviewDialog> preview(
        framework::QtReportOutput::makePreview(document, printer, nullptr));
    QCOMPARE(preview->windowTitle(), QString("National DNC List Compliance Alert"));
    QAction* save = preview->findChild<QAction*>(framework::kSaveAsPdfAction);
    QVERIFY(save);
    QCOMPARE(save->text(), QString("Save as PDF"));
    preview->show();
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    QVERIFY(pages);
    QTRY_VERIFY(pages->pageCount() > 0);
    // The preview shows as many pages as the same layout takes in a PDF on the same paper.
    testing::TempDir dir;
    QVERIFY(framework::QtReportOutput::savePdf(
                document, QString::fromStdString((dir / "a.pdf").string()), printer.pageLayout())
                .isOk());
    if (testing::onPath("pdfinfo")) QCOMPARE(pages->pageCount(), pdfPages(dir / "a.pdf"));
    preview->close();

    framework::ScriptedPrompter prompter;
    framework::ScopedPorts ports({&prompter});
    QVERIFY(!framework::QtReportOutput::savePdf(document, "/nonexistent/folder/a.pdf",
                                                printer.pageLayout())
                 .isOk());
    QCOMPARE(prompter.requests().size(), std::size_t(1));
    QCOMPARE(prompter.last().title, std::string("System Error!"));
}

void ReportOutputTest::showRunsThePreviewUntilItIsClosed() {
    QString title;
    bool printAction = false;
    testing::ModalWatch<QPrintPreviewDialog> watch([&](QPrintPreviewDialog* preview) {
        title = preview->windowTitle();
        for (QAction* action : preview->findChildren<QAction*>())
            if (action->text().contains("Print", Qt::CaseInsensitive)) printAction = true;
        preview->reject();
    });
    framework::QtReportOutput output;
    output.show(longReport(3));
    QVERIFY(watch.seen());
    QCOMPARE(title, QString("National DNC List Compliance Alert"));
    QVERIFY(printAction);
}

void ReportOutputTest::aSavedCopyIsNamedAfterTheTitleInTheReportsFolder_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");  // relative to the working folder when it is
    QTest::newRow("the scrub's report beside its output")
        << "Call List Scrub Statistics"
        << "/srv/out"
        << "/srv/out/Call List Scrub Statistics.pdf";
    QTest::newRow("in the working folder") << "Norvane State DNC Statistics"
                                           << ""
                                           << "Norvane State DNC Statistics.pdf";
    QTest::newRow("a slash in the title") << "Calls 1/2"
                                          << "/srv"
                                          << "/srv/Calls 1_2.pdf";
    QTest::newRow("no title") << ""
                              << "/srv"
                              << "/srv/vyxdnc_alerts.pdf";
}

void ReportOutputTest::aSavedCopyIsNamedAfterTheTitleInTheReportsFolder() {
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    framework::report::Document document;
    document.name = "vyxdnc_alerts";
    document.title = title.toStdString();
    document.folder = folder.toStdString();
    QCOMPARE(framework::QtReportOutput::suggestedPdfFile(document),
             QDir::current().absoluteFilePath(expected));
}

// The offscreen screen is smaller than the preview's own size; the printer dialog's file box,
// which the dialog fills from the home folder and the document name, shows the report's file.
void ReportOutputTest::thePreviewFitsTheScreenAndItsPrintToFileProposesTheReport() {
    framework::report::Document document = longReport(3);
    testing::TempDir dir;
    document.folder = dir.path().string();
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintPreviewDialog> preview(
        framework::QtReportOutput::makePreview(document, printer, nullptr));
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(free.contains(preview->geometry()), qPrintable(QString("%1x%2 on %3x%4")
                                                                .arg(preview->width())
                                                                .arg(preview->height())
                                                                .arg(free.width())
                                                                .arg(free.height())));
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    QAction* print = nullptr;
    for (QAction* action : preview->findChildren<QAction*>())
        if (action->text() == "Print") print = action;
    QVERIFY(print);
    QString proposed;
    testing::ModalWatch<QPrintDialog> watch([&](QPrintDialog* dialog) {
        if (auto* box = dialog->findChild<QLineEdit*>("filename")) proposed = box->text();
        dialog->reject();
    });
    print->trigger();
    QVERIFY(watch.seen());
    QCOMPARE(proposed,
             QString::fromStdString((dir / "National DNC List Compliance Alert.pdf").string()));
    preview->close();
}

QTEST_MAIN(ReportOutputTest)
void ReportOutputTest::aTotalsCaptionRunsOverTheEmptyCellsAfterIt() {
    framework::report::Document document;
    document.title = "Norvane NDNC Statistics";
    document.columns = {{"AreaCd", framework::report::Align::Left, 1},
                        {"No-Sell", framework::report::Align::Center, 1},
                        {"Last Update", framework::report::Align::Left, 3},
                        {"Count", framework::report::Align::Right, 2},
                        {"Update Before", framework::report::Align::Left, 2}};
    document.rows = {{{"201", "", "12/22/2026 10:27:06 AM", "2,000,000", "01/22/2027"}}};
    document.totals = {{{"TOTAL NDNC NUMBERS:", "", "", "2,000,000", ""}}};
    framework::ReportPages pages(document);
    QTextTable* table = nullptr;
    for (QTextFrame* frame : pages.body().rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame))) break;
    QVERIFY(table);
    const int last = table->rows() - 1;
    const QTextTableCell caption = table->cellAt(last, 0);
    QCOMPARE(caption.columnSpan(), 3);
    QCOMPARE(caption.firstCursorPosition().block().text(), QString("TOTAL NDNC NUMBERS:"));
    const QTextTableCell count = table->cellAt(last, 3);
    QCOMPARE(count.column(), 3);
    QCOMPARE(count.firstCursorPosition().block().text(), QString("2,000,000"));
    QCOMPARE(table->cellAt(last, 4).columnSpan(), 1);  // nothing before it to run on
}

#include "report_output_test.moc"
