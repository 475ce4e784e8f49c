/*
 * Turns a report document into one flowing QTextDocument and paints it in page-high slices on a
 * paged device. layOut writes the title, heading lines, table, totals and footer in reading order
 * through a single cursor, once per ReportPages object. Each paint call then binds that body to
 * the device and the height left between the bands, so the page count depends on the device and
 * not on the document alone. paintBands draws the header and footer outside the body, in page
 * coordinates. writeReportPdfFile runs the same steps on a PDF writer and renames the finished
 * file into place.
 */
#include "framework/report_render/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextTable>
#include <algorithm>

#include "framework/clock.h"
#include "store/value.h"

namespace norvane::framework {
namespace {

// Heights in millimetres taken from the top and bottom of the device's page; the body gets what is
// left. At 600 dpi the 10 mm header is 10 * 600 / 25.4, about 236 device units.
constexpr double kHeaderMm = 10;
constexpr double kFooterMm = 9;
constexpr double kBodyPoints = 9.5;

const QColor kCaptionBack(0xe4, 0xe7, 0xeb);
const QColor kStripeBack(0xf5, 0xf6, 0xf8);
const QColor kRuleColour(0x55, 0x5b, 0x63);

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

Qt::Alignment alignmentOf(report::Align align) {
    switch (align) {
        case report::Align::Right:
            return Qt::AlignRight;
        case report::Align::Center:
            return Qt::AlignHCenter;
        case report::Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

QTextCharFormat charFormat(double points, bool bold = false, bool italic = false) {
    QTextCharFormat format;
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    return format;
}

// Formats and fills one cell. The text goes in at the cell's first position, so a second call for
// the same cell would put its text before the first. The block format carries the alignment, the
// character format the font.
void setCell(QTextTable* table, int row, int column, const QString& text, Qt::Alignment align,
             const QTextCharFormat& format) {
    QTextTableCell cell = table->cellAt(row, column);
    if (align == Qt::AlignRight) {
        // Figures keep clear of the text of the column after them.
        QTextTableCellFormat padded = cell.format().toTableCellFormat();
        // Replaces the table's general padding of 3 on this one side. The format is a changed copy
        // of the cell's own, so other properties already set on the cell are kept.
        padded.setRightPadding(12);
        cell.setFormat(padded);
    }
    QTextCursor cursor = cell.firstCursorPosition();
    QTextBlockFormat block;
    block.setAlignment(align);
    cursor.setBlockFormat(block);
    cursor.insertText(text, format);
}

// A rule along one edge of a table cell.
void ruleCell(QTextTable* table, int row, int column, bool top, double width) {
    QTextTableCell cell = table->cellAt(row, column);
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    if (top) {
        format.setTopBorder(width);
        format.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setTopBorderBrush(kRuleColour);
    } else {
        format.setBottomBorder(width);
        format.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBottomBorderBrush(kRuleColour);
    }
    cell.setFormat(format);
}

// Like ruleCell, reads the cell's format, changes one property and writes it back, so padding,
// background and rules can be added to a cell one after another without wiping each other out.
void backCell(QTextTable* table, int row, int column, const QColor& colour) {
    QTextTableCell cell = table->cellAt(row, column);
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setBackground(colour);
    cell.setFormat(format);
}

// Builds the body without a page size; paint sets that later. Needs a running QGuiApplication,
// since the base font is taken from it. A document without columns gets no table, and its rows and
// totals are then left out.
std::unique_ptr<QTextDocument> layOut(const report::Document& document) {
    auto body = std::make_unique<QTextDocument>();
    body->setDocumentMargin(0);
    // The document is written once by code, so keeping undo steps for every insertion would cost
    // memory for nothing.
    body->setUndoRedoEnabled(false);
    QFont base = QGuiApplication::font();
    base.setPointSizeF(kBodyPoints);
    body->setDefaultFont(base);

    QTextCursor cursor(body.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The new document already holds one empty block. The title uses that block, so no blank line
    // stands above it; later lines add blocks of their own.
    cursor.setBlockFormat(centred);
    cursor.insertText(qt(document.title), charFormat(15, true));
    for (std::size_t i = 0; i < document.heading.size(); ++i) {
        QTextBlockFormat line = centred;
        if (i == 0) line.setTopMargin(4);
        cursor.insertBlock(line);
        cursor.insertText(qt(document.heading[i]), charFormat(10));
    }

    const int columns = static_cast<int>(document.columns.size());
    if (columns > 0) {
        QTextBlockFormat gap;
        gap.setTopMargin(14);
        // A spacer between heading and table. Its 4 point font keeps the empty block low, so the
        // distance comes mainly from the 14 unit margin.
        cursor.insertBlock(gap, charFormat(4));
        // An empty report still gets one body row, which carries the empty text. The table then
        // has 1 caption row, this row and the totals, so the totals start at 1 + rows in both
        // cases.
        const int rows = static_cast<int>(std::max<std::size_t>(1, document.rows.size()));
        const int totals = static_cast<int>(document.totals.size());
        QTextTableFormat format;
        // Qt repeats this many top rows on each page the table runs on to.
        format.setHeaderRowCount(1);
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setBorder(0);
        format.setBorderCollapse(true);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // Weights below 1 count as 1 in both the sum and the shares, so the sum cannot be zero and
        // the shares add up to 100. Weights 1, 3 and 0 count as 1, 3 and 1 and give 20, 60 and 20
        // percent.
        int weights = 0;
        for (const report::Column& column : document.columns) weights += std::max(1, column.weight);
        QList<QTextLength> widths;
        for (const report::Column& column : document.columns)
            widths.append(QTextLength(QTextLength::PercentageLength,
                                      100.0 * std::max(1, column.weight) / weights));
        format.setColumnWidthConstraints(widths);
        QTextTable* table = cursor.insertTable(1 + rows + totals, columns, format);

        for (int c = 0; c < columns; ++c) {
            const report::Column& column = document.columns[c];
            setCell(table, 0, c, qt(column.caption), alignmentOf(column.align),
                    charFormat(kBodyPoints, true));
            backCell(table, 0, c, kCaptionBack);
            ruleCell(table, 0, c, false, 1);
        }
        // Writes one row of cells at table row `at`. A row with fewer cells than columns is filled
        // up with empty text, and cells beyond the last column are ignored.
        auto fill = [&](int at, const report::Row& row, bool bold) {
            for (int c = 0; c < columns; ++c) {
                const std::string cell =
                    static_cast<std::size_t>(c) < row.cells.size() ? row.cells[c] : std::string();
                setCell(table, at, c, qt(cell), alignmentOf(document.columns[c].align),
                        charFormat(kBodyPoints, bold || row.emphasis));
            }
        };
        if (document.rows.empty()) {
            // The row is merged first, so that the text is centred over the full table width and
            // not inside the first column.
            table->mergeCells(1, 0, 1, columns);
            setCell(table, 1, 0, qt(document.emptyText), Qt::AlignHCenter,
                    charFormat(kBodyPoints, false, true));
        }
        for (std::size_t r = 0; r < document.rows.size(); ++r) {
            const int at = 1 + static_cast<int>(r);
            fill(at, document.rows[r], false);
            // Shades the second, fourth and further even data rows. The count starts at the data
            // rows, so the first row under the captions stays white.
            if (r % 2 == 1)
                for (int c = 0; c < columns; ++c) backCell(table, at, c, kStripeBack);
        }
        for (int t = 0; t < totals; ++t) {
            const int at = 1 + rows + t;
            // All cells are filled before any are merged. After a merge, a covered column resolves
            // to the merged cell, and filling it would change the alignment of the caption there.
            fill(at, document.totals[t], true);
            // A total's caption runs on over the empty cells after it rather than breaking
            // inside its own narrow column ("TOTAL NDNC NUMBERS:" under "AreaCd"); only a
            // left-aligned one, which stays where its column starts.
            const report::Row& total = document.totals[t];
            // A cell missing from a short row counts as empty, just like one holding an empty
            // string.
            auto empty = [&](int c) {
                return static_cast<std::size_t>(c) >= total.cells.size() || total.cells[c].empty();
            };
            for (int c = 0; c < columns; ++c) {
                if (empty(c) || document.columns[c].align != report::Align::Left) continue;
                // Counts the caption's own cell and the empty ones after it. With cells "TOTAL:",
                // "", "", "12" in four columns the span grows to 3, columns 0 to 2 are merged, and
                // the search goes on at column 3.
                int span = 1;
                while (c + span < columns && empty(c + span)) ++span;
                if (span > 1) table->mergeCells(at, c, 1, span);
                c += span - 1;
            }
            // The rule separates the totals from the rows, so just the first total carries it. For
            // a column inside a merged span, cellAt gives the merged cell, so the line is
            // unbroken.
            if (t == 0)
                for (int c = 0; c < columns; ++c) ruleCell(table, at, c, true, 1);
        }
        // insertTable leaves the cursor inside the first cell. Without this move the footer lines
        // would be written into the table's caption row.
        cursor.movePosition(QTextCursor::End);
    }

    for (std::size_t i = 0; i < document.footer.size(); ++i) {
        QTextBlockFormat line;
        if (i == 0) line.setTopMargin(12);
        cursor.insertBlock(line);
        cursor.insertText(qt(document.footer[i]), charFormat(8.5));
    }
    return body;
}

}  // namespace

// The printed moment is fixed here, so every page and every later paint of this object shows the
// same one. A document that brings its own text keeps it; otherwise the clock is read.
ReportPages::ReportPages(const report::Document& document)
    : document_(document), body_(layOut(document)) {
    printed_ = document.printed.empty() ? qt(store::formatDateTime(framework::clock().now()))
                                        : qt(document.printed);
}

ReportPages::~ReportPages() = default;

int ReportPages::paint(QPainter& painter, QPagedPaintDevice& device, int first, int last) {
    const double dpi = device.logicalDpiY();
    auto mm = [dpi](double value) { return value * dpi / 25.4; };
    const QRectF page(0, 0, device.width(), device.height());
    const double header = mm(kHeaderMm);
    const double footer = mm(kFooterMm);
    const double bodyHeight = std::max(1.0, page.height() - header - footer);
    // Fonts are measured at the device's resolution, and the body breaks into pages of the
    // height between the page header and footer.
    body_->documentLayout()->setPaintDevice(&device);
    body_->setPageSize(QSizeF(page.width(), bodyHeight));
    const int count = std::max(1, body_->pageCount());
    // The range is brought into 1 to count before painting. With 5 pages, 2 and 0 paint pages 2 to
    // 5, 9 and 0 paint page 5, and 4 and 2 paint page 4 alone, so at least one page is painted.
    first = std::clamp(first, 1, count);
    last = last <= 0 || last > count ? count : std::max(last, first);
    for (int number = first; number <= last; ++number) {
        // The device starts out on a fresh page, so a new one is asked for between pages and not
        // before the first or after the last.
        if (number > first) device.newPage();
        paintBands(painter, page, header, footer, number, count);
        painter.save();
        const double top = (number - 1) * bodyHeight;
        // Moves the page's slice of the body to just under the header. With a body height of 1000
        // and a header of 100, page 3 starts at 2000 and is shifted by -1900, so its first line
        // lands at 100.
        painter.translate(0, header - top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, top, page.width(), bodyHeight);
        // A paint context takes its text colour from the application's palette. Black is set so
        // that a dark desktop theme does not print pale text on white paper.
        context.palette.setColor(QPalette::Text, Qt::black);
        // Set after the shift, so the clip is in body coordinates like `top`. It keeps lines of
        // the neighbouring pages out of the two bands; restore then takes off both shift and clip
        // before the next bands are drawn.
        painter.setClipRect(context.clip);
        body_->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return count;
}

// Text fills the outer 60 percent of each band and the rule lies 1 mm further in. For the 10 mm
// header that is text down to 6 mm and a rule at 7 mm, leaving 3 mm before the body. Texts and
// rules share one pen, so both are grey.
void ReportPages::paintBands(QPainter& painter, const QRectF& page, double header, double footer,
                             int number, int count) const {
    painter.save();
    const double dpi = painter.device()->logicalDpiY();
    QFont font = body_->defaultFont();
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(QPen(kRuleColour, 0.25 * dpi / 25.4));
    const double band = header * 0.6;
    const QRectF top(0, 0, page.width(), band);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(top, Qt::AlignLeft | Qt::AlignBottom, qt(document_.title));
    painter.setFont(font);
    painter.drawText(top, Qt::AlignRight | Qt::AlignBottom, "Printed: " + printed_);
    painter.drawLine(QPointF(0, band + dpi / 25.4), QPointF(page.width(), band + dpi / 25.4));
    const QRectF bottom(0, page.height() - footer * 0.6, page.width(), footer * 0.6);
    painter.drawLine(QPointF(0, bottom.top() - dpi / 25.4),
                     QPointF(page.width(), bottom.top() - dpi / 25.4));
    painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignBottom,
                     QString("Page %1 of %2").arg(number).arg(count));
    painter.restore();
}

QPageLayout reportPageLayout(QPageSize::PageSizeId paper) {
    return QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

Status writeReportPdfFile(const report::Document& document, const QString& file,
                          const QPageLayout& layout) {
    const QString part = file + ".part";
    {
        QPdfWriter writer(part);
        // Page layout and resolution are set before the painter begins, because the first page is
        // started with them.
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setTitle(qt(document.title));
        writer.setCreator("Norvane");
        QPainter painter;
        if (!painter.begin(&writer))
            return Status::io("Unable to write the PDF file " + file.toStdString() + ".");
        ReportPages pages(document);
        pages.paint(painter, writer);
        // Ending the painter completes the PDF, so a failure to finish it shows here. The inner
        // block then closes the writer before the file is renamed.
        if (!painter.end()) {
            QFile::remove(part);
            return Status::io("Unable to write the PDF file " + file.toStdString() + ".");
        }
    }
    // QFile::rename does not replace an existing file, so an earlier copy has to be gone first.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        return Status::io("Unable to write the PDF file " + file.toStdString() + ".");
    }
    return Status::ok();
}

}  // namespace norvane::framework
