#include "framework/widgets/qt_report_output.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <memory>

#include "framework/utilities.h"
#include "framework/widgets/report/report_pages.h"

namespace norvane::framework {
namespace {

QString suggestedFile(const report::Document& document) {
    const std::string name = document.name.empty() ? "report" : document.name;
    return QDir::home().filePath(QString::fromStdString(name) + ".pdf");
}

}  // namespace

QPrintPreviewDialog* QtReportOutput::makePreview(const report::Document& document,
                                                 QPrinter& printer, QWidget* parent) {
    printer.setDocName(
        QString::fromStdString(document.name.empty() ? document.title : document.name));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    auto* preview = new QPrintPreviewDialog(&printer, parent);
    preview->setObjectName("report_preview");
    preview->setWindowTitle(QString::fromStdString(document.title));
    preview->resize(900, 760);
    // Laid out once for the preview; painting again after a page setup change lays it out anew
    // for the new paper.
    auto pages = std::make_shared<ReportPages>(document);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [pages](QPrinter* target) {
                         QPainter painter(target);
                         pages->paint(painter, *target, target->fromPage(), target->toPage());
                     });
    if (auto* bar = preview->findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* save = bar->addAction("Save as PDF");
        save->setObjectName(kSaveAsPdfAction);
        save->setToolTip("Save the report as a PDF file");
        QObject::connect(save, &QAction::triggered, preview, [document, preview, &printer] {
            const QString file = QFileDialog::getSaveFileName(
                preview, "Save as PDF", suggestedFile(document), "PDF files (*.pdf)");
            if (file.isEmpty()) return;
            // A failure has been shown as a message.
            (void)savePdf(document,
                          file.endsWith(".pdf", Qt::CaseInsensitive) ? file : file + ".pdf",
                          printer.pageLayout());
        });
    }
    return preview;
}

void QtReportOutput::show(const report::Document& document) {
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintPreviewDialog> preview(
        makePreview(document, printer, QApplication::activeWindow()));
    preview->exec();
}

Status QtReportOutput::savePdf(const report::Document& document, const QString& file,
                               const QPageLayout& layout) {
    Status written = writeReportPdfFile(document, file, layout);
    if (!written.isOk()) utilities().msgbox(written.message(), framework::msgtype::kSysError);
    return written;
}

}  // namespace norvane::framework
