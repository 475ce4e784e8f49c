#pragma once
// The desktop's report output: a modal print preview of the report (zoom, page setup, the
// printer's own dialog behind its print button) with a "Save as PDF" action on its tool bar.

#include <QPageLayout>
#include <QString>

#include "framework/ports.h"
#include "platform/status.h"

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace norvane::framework {

inline constexpr const char* kSaveAsPdfAction = "actSaveAsPdf";

class QtReportOutput : public ReportOutput {
  public:
    // Shows the preview over the screen the person works in (dialogOwner()) and returns when the
    // person closes it.
    void show(const report::Document& document) override;

    // The preview, not yet shown, over `printer` (which must outlive it), sized to fit the screen;
    // show() runs it. Its "Save as PDF" action asks for a file name and writes the report on the
    // printer's paper; it and the printer dialog's print-to-file propose suggestedPdfFile().
    static QPrintPreviewDialog* makePreview(const report::Document& document, QPrinter& printer,
                                            QWidget* parent);
    // The report's title as a PDF file in the document's folder, else in the working folder.
    static QString suggestedPdfFile(const report::Document& document);
    // What "Save as PDF" does once it has a file name; a failure is shown as a message.
    static Status savePdf(const report::Document& document, const QString& file,
                          const QPageLayout& layout);
};

}  // namespace norvane::framework
