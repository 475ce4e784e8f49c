/*
 * Shows the rows of a logic object in a grid and the chosen row's details in a text box below it.
 * The constructor builds the widgets first and then loads and fills, because filling writes to
 * both. Grid row i stands for element i of the logic's rows, and this shared index is how the
 * current line finds its details and its certificate. Sorting or filtering the grid by itself
 * would break that link.
 */
#include "program/screens/scrub_history.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/clock.h"
#include "framework/ports.h"
#include "framework/widgets/qt_text.h"
#include "framework/widgets/std_button.h"

namespace norvane::program {

using framework::qt;

scrub_history::scrub_history(QWidget* parent)
    : stdform(parent), logic_(framework::stdform::dataFolder()) {
    setObjectName("scrub_history");
    setWindowTitle("Scrub History");
    build();
    fill();
}

void scrub_history::build() {
    grid_ = new QTableWidget(this);
    grid_->setObjectName("grdEntries");
    grid_->setColumnCount(5);
    grid_->setHorizontalHeaderLabels({"Entry", "Time", "Operation", "Status", "Files"});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Every column but the files as wide as its widest text in the font shown, whatever font the
    // screen takes after it is built, so that no time or operation is cut short.
    for (int column = 0; column < 4; ++column)
        grid_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The slot writes to details_, which is created just below. That works because the grid has no
    // rows, and so no current cell to change, until fill() runs.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showDetails(); });

    details_ = new QPlainTextEdit(this);
    details_->setObjectName("txtDetails");
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* print = new framework::_stdbtn("\\<Print Certificate", this);
    print->setObjectName("btnPrintCertificate");
    connect(print, &QPushButton::clicked, this, &scrub_history::printCertificate);
    auto* verifyButton = new framework::_stdbtn("\\<Verify", this);
    verifyButton->setObjectName("btnVerify");
    connect(verifyButton, &QPushButton::clicked, this, &scrub_history::verify);
    auto* close = new framework::_stdbtn("\\<Close", this);
    close->setObjectName("btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(verifyButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 3);
    layout->addWidget(details_, 2);
    layout->addLayout(buttons);
    resize(860, 560);
}

void scrub_history::fill() {
    // A failed load is reported but does not end the fill: whatever rows the logic holds after it,
    // perhaps none, are still shown.
    if (Status loaded = logic_.load(); !loaded.isOk())
        Utilities.msgbox(loaded.message(), framework::msgtype::kSysError);
    const auto& rows = logic_.rows();
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const audit::HistoryRow& row = rows[std::size_t(i)];
        const std::string cells[] = {std::to_string(row.number), row.time, row.operation,
                                     row.status, row.files};
        for (int c = 0; c < 5; ++c) grid_->setItem(i, c, new QTableWidgetItem(qt(cells[c])));
    }
    if (!rows.empty()) grid_->setCurrentCell(0, 0);
    // Needed for an empty history, where no cell becomes current and no signal comes. With rows,
    // setCurrentCell() has already run showDetails() through the signal, and this second run sets
    // the same text.
    showDetails();
}

void scrub_history::showDetails() {
    const int row = grid_->currentRow();
    std::string text;
    // currentRow() is -1 when no cell is current; the text then stays empty and the box is
    // cleared.
    if (row >= 0)
        for (const std::string& line : logic_.details(std::size_t(row))) text += line + "\n";
    details_->setPlainText(qt(text));
}

void scrub_history::printCertificate() {
    const int row = grid_->currentRow();
    // Has to come before the cast below, which would turn -1 into the largest std::size_t and ask
    // for a row that does not exist.
    if (row < 0) {
        Utilities.msgbox("Choose an entry of the history first.", framework::msgtype::kDataError);
        return;
    }
    // The time passed along is the moment of the click, not the time of the entry.
    framework::ports().report->show(
        logic_.certificate(std::size_t(row), store::formatDateTime(framework::clock().now())));
}

void scrub_history::verify() {
    // Works without a chosen row. The flag selects only the kind of message; the text is shown in
    // both cases.
    auto [holds, text] = logic_.verify();
    Utilities.msgbox(text, holds ? framework::msgtype::kSysInfo : framework::msgtype::kSysError);
}

}  // namespace norvane::program
