/*
 * Shows the numbers of one state in a read-only grid and jumps to an area code. The screen owns
 * the StateView moved into it, and the model reads single cells from it as the grid asks, so no
 * second copy of the rows is built. A search runs from the text box, by Enter or by leaving it,
 * through search() to view_.search(), whose row number becomes the grid's current row. Nothing
 * here replaces view_ once the screen is built, so the model has no reset.
 */
#include "imports/screens/import_sdnc_list_view_numbers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "framework/ports.h"
#include "framework/widgets/std_label.h"
#include "platform/text.h"

namespace norvane::imports {
namespace {

// The same order as kCaptions in headerData(); kColumns comes out as the count, 3.
enum Column { kState, kAreacode, kPhone, kColumns };

class CloseButton : public framework::_stdbtn {
  public:
    // The screen is both parent and target, so the stored pointer stays valid as long as the
    // button exists.
    CloseButton(QDialog* screen) : _stdbtn("\\<Close", screen), screen_(screen) {}
    void onclick(const QVariant&) override { screen_->reject(); }

  private:
    QDialog* screen_;
};

// The search box: its rule runs when the focus leaves it.
class SearchBox : public framework::stdtextbox {
  public:
    // left must hold a function: it is called without a test, and an empty std::function would
    // throw.
    SearchBox(std::function<void()> left, QWidget* parent)
        : stdtextbox(parent), left_(std::move(left)) {}

  protected:
    // The base class first finishes its own focus handling, then the rule runs and may empty the
    // box.
    void focusOutEvent(QFocusEvent* event) override {
        stdtextbox::focusOutEvent(event);
        left_();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Enter searches too, and leaves the focus where it is.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Returning without the base class ends the key here, so the dialog does not take
            // Enter as a press of a default button. The search empties the box, so leaving it
            // afterwards finds no text and does not move the grid again.
            left_();
            return;
        }
        stdtextbox::keyPressEvent(event);
    }

  private:
    std::function<void()> left_;
};

}  // namespace

int StateViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(view_.size());
}

int StateViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant StateViewModel::data(const QModelIndex& index, int role) const {
    // Guards the row before it becomes an unsigned index. The column needs no test, since an
    // unknown one ends in the default case.
    if (!index.isValid() || index.row() >= static_cast<int>(view_.size())) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // The record number is the position counted from 1: row 0 gives 1, row 41 gives 42.
    if (role == framework::kRecnoRole) return QVariant::fromValue<qint64>(index.row() + 1);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue<int>(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kState:
            // One value for the whole view, hence no row is passed.
            return QString::fromStdString(view_.state());
        case kAreacode:
            return QString::fromStdString(view_.areacode(row));
        case kPhone:
            return QString::fromStdString(view_.phone(row));
        default:
            return {};
    }
}

QVariant StateViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kCaptions[] = {"State", "A/C", "Phone"};
    return section >= 0 && section < kColumns ? QString(kCaptions[section]) : QVariant();
}

// Takes the view by value and moves it into view_. This must happen before build(), because the
// model keeps a reference to the member.
import_sdnc_list_view_numbers::import_sdnc_list_view_numbers(StateView view, QWidget* parent)
    : stdform(parent), view_(std::move(view)) {
    setObjectName("import_sdnc_list_view_numbers");
    setWindowTitle("View State Numbers");
    setModal(true);
    build();
}

void import_sdnc_list_view_numbers::build() {
    model_ = new StateViewModel(view_, this);
    grid_ = new framework::stdgrid(this);
    grid_->setObjectName("grdStateview");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Millions of rows: every row has the same height, so the grid never measures them.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setModel(model_);
    // 70 + 70 + 110 = 250, within the minimum width of 290. The horizontal scroll bar is off, so
    // wider columns could end up out of reach.
    grid_->horizontalHeader()->resizeSection(kState, 70);
    grid_->horizontalHeader()->resizeSection(kAreacode, 70);
    grid_->horizontalHeader()->resizeSection(kPhone, 110);
    // Eighteen row heights in all, from which the column header also takes its share: at 20 pixels
    // a row the grid is at least 360 high and shows somewhat fewer than 18 rows.
    grid_->setMinimumSize(290, 18 * grid_->verticalHeader()->defaultSectionSize());
    // No other control depends on the current row, so the highlight is all that must follow it.
    connect(grid_, &framework::_stdgrid::rowColChanged, this,
            [this] { grid_->highlightCurrent(); });

    auto* searchLabel = new framework::stdlabel("Search A/C:", this);
    searchLabel->setObjectName("lblSearch");
    txtSearch_ = new SearchBox([this] { search(); }, this);
    txtSearch_->setObjectName("txtSearch");
    txtSearch_->setMaxLength(10);
    txtSearch_->setFixedWidth(60);
    searchLabel->setBuddy(txtSearch_);
    auto* instructions = new framework::stdinstructions(
        "Enter an area code to view numbers in a different portion of this list.", this);
    instructions->setObjectName("lblInstructions");

    cmdClose_ = new CloseButton(this);
    cmdClose_->setObjectName("cmdClose");
    cmdClose_->setAutoDefault(false);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(txtSearch_);
    searchRow->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(grid_, 1);
    layout->addLayout(searchRow);
    layout->addWidget(instructions);
    layout->addLayout(buttons);

    // Tab from the search box leads to Close, and leaving the box on the way runs the search.
    setTabOrder(grid_, txtSearch_);
    setTabOrder(txtSearch_, cmdClose_);
    adjustSize();
    setFixedSize(size());
}

void import_sdnc_list_view_numbers::search() {
    const std::string text = txtSearch_->text().toStdString();
    // Blanks count as no text and move nothing. Trimming serves this test alone: view_.search()
    // gets the text as typed.
    if (!platform::trim(text).empty()) {
        framework::ports().status->show("Searching...");
        const long long row = view_.search(text);
        // A negative row means nothing was found, and the current row stays where it is.
        if (row >= 0) {
            const QModelIndex at = model_->index(static_cast<int>(row), 0);
            grid_->setCurrentIndex(at);
            // Making the index current may scroll just far enough to show it. This puts it in the
            // top line, with the numbers that follow it below.
            grid_->scrollTo(at, QAbstractItemView::PositionAtTop);
        }
        grid_->highlightCurrent();
        framework::ports().status->clear();
    }
    // The box is emptied whether or not a row was found, with its signals blocked so that nothing
    // reacts to the clearing.
    const QSignalBlocker block(txtSearch_);
    txtSearch_->clear();
}

}  // namespace norvane::imports
