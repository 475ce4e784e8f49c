#include "framework/widgets/qt_report_output.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <memory>

#include "framework/report_render/report_pages.h"
#include "framework/utilities.h"
#include "framework/widgets/dialog_owner.h"
#include "framework/widgets/file_open_dialog.h"

namespace norvane::framework {
namespace {

// The preview's size where the screen has room for it; a smaller screen gets all of its free
// area less the window manager's title bar and frame.
constexpr QSize kPreviewSize(900, 760);
constexpr int kFrameAllowance = 40;

// Gives the file name box of the printer dialog the report's own file when it opens: the dialog
// fills it from the current folder (or the home folder) and the printer's document name each
// time it shows.
class PrintFileDefault : public QObject {
  public:
    PrintFileDefault(QString file, QObject* parent) : QObject(parent), file_(std::move(file)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            // The printer dialog the preview makes for its print button; it is still being built.
            if (auto* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Show && qobject_cast<QPrintDialog*>(watched)) {
            if (auto* box = watched->findChild<QLineEdit*>("filename")) box->setText(file_);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QString file_;
};

}  // namespace

QString QtReportOutput::suggestedPdfFile(const report::Document& document) {
    QString name = QString::fromStdString(document.title.empty() ? document.name : document.title);
    if (name.trimmed().isEmpty()) name = "report";
    // A title may hold characters a file name cannot.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
            c == u'<' || c == u'>' || c == u'|')
            c = u'_';
    const QString folder =
        document.folder.empty() ? QDir::currentPath() : QString::fromStdString(document.folder);
    return QDir(folder).absoluteFilePath(name.trimmed() + ".pdf");
}

QPrintPreviewDialog* QtReportOutput::makePreview(const report::Document& document,
                                                 QPrinter& printer, QWidget* parent) {
    printer.setDocName(
        QString::fromStdString(document.name.empty() ? document.title : document.name));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    auto* preview = new QPrintPreviewDialog(&printer, parent);
    preview->setObjectName("report_preview");
    preview->setWindowTitle(QString::fromStdString(document.title));
    standAboveOwner(*preview);
    QSize size = kPreviewSize;
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        size = size.boundedTo(free.size() - QSize(kFrameAllowance / 2, kFrameAllowance));
        preview->resize(size);
        preview->move(free.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        preview->resize(size);
    }
    preview->installEventFilter(new PrintFileDefault(suggestedPdfFile(document), preview));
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
            QFileDialog dialog(preview, "Save as PDF", suggestedPdfFile(document),
                               "PDF files (*.pdf *.PDF)");
            dialog.setObjectName("savePdfDialog");
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setOption(QFileDialog::DontUseNativeDialog, true);
            fitFileDialog(dialog);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
            const QString file = dialog.selectedFiles().front();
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
    std::unique_ptr<QPrintPreviewDialog> preview(makePreview(document, printer, dialogOwner()));
    preview->exec();
}

Status QtReportOutput::savePdf(const report::Document& document, const QString& file,
                               const QPageLayout& layout) {
    Status written = writeReportPdfFile(document, file, layout);
    if (!written.isOk()) utilities().msgbox(written.message(), framework::msgtype::kSysError);
    return written;
}

}  // namespace norvane::framework
