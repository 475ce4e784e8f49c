#pragma once
// A report document laid out for paper: a QTextDocument built once from the document (title,
// heading lines, the table with its captions repeated on every page, the totals, the footer),
// painted page by page onto any paged device (a printer, the print preview, a PDF writer) with a
// page header (the title and the printed date) and a page footer ("Page N of M").

#include <QPageLayout>
#include <QString>
#include <QTextDocument>
#include <memory>

#include "framework/report_document.h"
#include "platform/status.h"

class QPagedPaintDevice;
class QPainter;

namespace norvane::framework {

class ReportPages {
  public:
    // Needs a QGuiApplication (fonts).
    explicit ReportPages(const report::Document& document);
    ~ReportPages();

    // Lays the document out for the device's page (its size, margins and resolution) and paints
    // the pages `first` to `last` (counted from 1; 0 as `last`: to the end) with `painter`, which
    // is active on `device`; starts a new page of the device between two pages. Returns the
    // number of pages the document takes.
    int paint(QPainter& painter, QPagedPaintDevice& device, int first = 1, int last = 0);

    // The laid-out body, for tests and for the number of pages at a given size.
    QTextDocument& body() { return *body_; }

  private:
    void paintBands(QPainter& painter, const QRectF& page, double header, double footer, int number,
                    int count) const;

    report::Document document_;
    QString printed_;
    std::unique_ptr<QTextDocument> body_;
};

// Writes the document as a PDF file with the given page layout; the file appears whole or not at
// all (written beside it and renamed). Needs a QGuiApplication.
Status writeReportPdfFile(const report::Document& document, const QString& file,
                          const QPageLayout& layout);

// The page layout reports start from: the paper with 15 mm margins, portrait.
QPageLayout reportPageLayout(QPageSize::PageSizeId paper);

}  // namespace norvane::framework
