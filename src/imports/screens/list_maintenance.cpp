/*
 * The constructor opens the layout's table in the screen's session and builds the controls over it
 * only if that worked; a null table_ marks a screen that never opened. Sorting, searching, adding
 * and importing then follow one pattern: change the table, bring the model or grid up to date,
 * show the current row, and end in refresh(), which renews the count and the control bar. What
 * differs between lists is called through the functions in layout_.
 */
#include "imports/screens/list_maintenance.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "framework/clock.h"
#include "framework/widgets/qt_text.h"
#include "imports/company_list.h"

namespace norvane::imports {

using framework::qt;

// Session, table and opening order are tried in turn, and the first failure is kept for the
// message. table_ is set only after all three succeed. On failure the constructor returns before
// build(), so every control pointer stays null, which is why exec() and refresh() test the table
// first.
ListMaintenanceScreen::ListMaintenanceScreen(ListMaintenanceLayout layout, QWidget* parent)
    : stdform(parent), layout_(std::move(layout)) {
    setObjectName(layout_.objectName);
    setWindowTitle(layout_.title);
    setModal(true);
    auto session = this->session();
    Status failed = Status::ok();
    if (!session.isOk()) {
        failed = session.status();
    } else if (auto buffered = (*session)->buffered(layout_.table); !buffered.isOk()) {
        failed = buffered.status();
    } else {
        // at() throws when openingColumn lies outside the columns, so a layout needs at least one
        // column.
        failed = (*buffered)->setOrder(layout_.columns.at(layout_.openingColumn).order);
        if (failed.isOk()) table_ = *buffered;
    }
    if (!table_) {
        Utilities.msgbox(std::string(layout_.openFailure) + "\r" + failed.message(),
                         framework::msgtype::kSysError);
        return;
    }
    build();
    // The session can be dereferenced here because table_ is set only on the path where it was
    // obtained.
    stdcontrols1_->setCalias(layout_.table, *session);
    refresh();
}

int ListMaintenanceScreen::exec() {
    if (!opened()) return QDialog::Rejected;
    return stdform::exec();
}

void ListMaintenanceScreen::build() {
    // The model gets its columns in the order of layout_.columns, so a clicked header section is
    // also the index that sortBy() looks up there.
    std::vector<framework::GridColumn> columns;
    for (const ListColumn& column : layout_.columns)
        columns.push_back({qt(column.heading), std::string(column.field), true});
    grid_ = new framework::stdgrid(this);
    grid_->setObjectName(layout_.gridName);
    model_ = new framework::BufferedTableModel(table_, std::move(columns), this);
    grid_->setItemDelegate(new framework::FieldDelegate(grid_, 1));
    grid_->setModel(model_);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    // Widths come after setModel(), since the header has no sections to size before it.
    for (std::size_t column = 0; column < layout_.columns.size(); ++column)
        grid_->setColumnWidth(static_cast<int>(column), layout_.columns[column].width);
    grid_->setMinimumSize(layout_.gridMinimumWidth, 360);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortBy(column); });

    searchLabel_ =
        new framework::stdlabel(qt(layout_.columns[layout_.openingColumn].searchLabel), this);
    searchLabel_->setObjectName("lblSearch");
    // Sorting changes this label's text. Reserving the width of this text plus 4 pixels keeps the
    // search box in place for labels that are no wider.
    searchLabel_->setMinimumWidth(
        searchLabel_->fontMetrics().horizontalAdvance("Area Code/Phone Search:") + 4);
    Stdtextbox1_ = new framework::stdtextbox(this);
    Stdtextbox1_->setObjectName("Stdtextbox1");
    Stdtextbox1_->setMinimumWidth(220);
    // Sends the box's events through eventFilter(), which starts the search.
    Stdtextbox1_->installEventFilter(this);
    searchLabel_->setBuddy(Stdtextbox1_);

    auto* countLabel = new framework::stdlabel(layout_.countCaption, this);
    countLabel->setObjectName("lblCount");
    count_ = new framework::stdlabel(this);
    count_->setObjectName(layout_.countName);
    count_->setText(QString());
    count_->setMinimumWidth(90);

    auto* instructions = new framework::stdlabel(layout_.instructions, this);
    instructions->setObjectName("lblInstructions");

    stdcontrols1_ = new framework::stdcontrols(this);
    stdcontrols1_->setCaption(framework::stdcontrols::Button::Exit, "\\<Close");
    stdcontrols1_->setClick(framework::stdcontrols::Button::Add, [this] { add(); });
    // The count shows what is stored, so it is shown again after a save.
    stdcontrols1_->setClick(framework::stdcontrols::Button::Save, [this] {
        stdcontrols1_->saveClick();
        refresh();
    });
    binding_ = new framework::GridBinding(grid_, model_, stdcontrols1_, [this] { refresh(); });
    importbutton_ = new framework::ScreenButton(
        "\\<Import", [this] { openImport(); }, this);
    importbutton_->setObjectName("importbutton");
    importbutton_->setToolTip(layout_.importTip);

    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel_);
    search->addWidget(Stdtextbox1_);
    search->addStretch(1);
    search->addWidget(countLabel);
    search->addWidget(count_);

    auto* bar = new QHBoxLayout;
    bar->addWidget(importbutton_);
    bar->addStretch(1);
    bar->addWidget(stdcontrols1_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    layout->addLayout(search);
    layout->addWidget(grid_, 1);
    layout->addWidget(instructions);
    layout->addLayout(bar);
    resize(layout_.width, 520);
}

// Needs the binding, the count label and the control bar, so it may run only after build(). A
// failed count shows as blank, not as zero, so it cannot be mistaken for an empty list.
void ListMaintenanceScreen::refresh() {
    if (!table_) return;
    binding_->refreshGrid();
    auto count = table_->recordCount();
    count_->setText(count.isOk() ? qt(cdncCountText(*count)) : QString());
    stdcontrols1_->navupdate();
    stdform::refresh();
}

// Indexes outside the columns are ignored: with four columns, -1 and 4 both return at once.
void ListMaintenanceScreen::sortBy(int column) {
    if (column < 0 || column >= static_cast<int>(layout_.columns.size())) return;
    // A heading takes no focus: an edit still open in a cell is finished first.
    if (QWidget* focus = QApplication::focusWidget();
        focus && focus != grid_ && grid_->isAncestorOf(focus))
        grid_->setFocus(Qt::OtherFocusReason);
    Status sorted = layout_.sort(*table_, static_cast<std::size_t>(column));
    if (!sorted.isOk()) {
        stdcontrols1_->reportCommitFailure(sorted);
        refresh();
        return;
    }
    // Changed only after the sort succeeded, so a failed sort leaves the label of the earlier
    // order.
    searchLabel_->setText(qt(layout_.columns[static_cast<std::size_t>(column)].searchLabel));
    model_->reload();
    binding_->showCurrent(0);
    refresh();
}

// Does not test table_ itself; eventFilter() does so before calling. An empty text is passed on
// like any other. The grid is redrawn and takes the focus even after a failure.
void ListMaintenanceScreen::search() {
    auto found = searchCompanyList(*table_, Stdtextbox1_->text().toStdString());
    if (!found.isOk()) stdcontrols1_->reportCommitFailure(found.status());
    binding_->refreshGrid();
    binding_->showCurrent(0);
    refresh();
    grid_->setFocus(Qt::OtherFocusReason);
}

// addClick() reports nothing back, so isAppended() tells whether a new row is current. Without
// that test, fillAdded could put today's date into an existing row.
void ListMaintenanceScreen::add() {
    stdcontrols1_->addClick();
    if (!table_->isAppended()) return;  // the row left could not be committed
    (void)layout_.fillAdded(*table_, framework::today());
    binding_->refreshGrid();
    binding_->showCurrent(0);
    refresh();
    grid_->setFocus(Qt::OtherFocusReason);
}

void ListMaintenanceScreen::openImport() {
    // The pending edit of the current row is written before the file is appended.
    Status committed = table_->commit();
    if (!committed.isOk()) {
        stdcontrols1_->reportCommitFailure(committed);
        refresh();
        return;
    }
    // The import screen returns no result, so the steps below run after a cancel as well. The
    // order is set again to its present value, and the model is reloaded even if that fails, once
    // the message has been shown.
    layout_.runImport(**session(), this);
    Status reloaded = table_->setOrder(table_->order());
    if (!reloaded.isOk()) Utilities.msgbox(reloaded.message(), framework::msgtype::kSysError);
    model_->reload();
    binding_->showCurrent(0);
    refresh();
}

// Opening the box's context menu also takes the focus, with the popup reason; searching then would
// move the focus to the grid. The event type is tested before the cast, which is valid only for
// focus events. The event still goes on to the base class, so the box handles its own focus loss.
bool ListMaintenanceScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Stdtextbox1_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && table_)
        search();
    return stdform::eventFilter(watched, event);
}

}  // namespace norvane::imports
