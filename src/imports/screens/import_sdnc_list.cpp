/*
 * Shows the states' statistics in a grid and binds the options and buttons around it to the logic.
 * StateListModel keeps no rows of its own but reads logic_.rows() whenever the grid asks, so the
 * model has to be reset after an import has changed them, which showRows() does. A move in the
 * grid selects that row in the logic, and refresh() then rewrites the option boxes, their captions
 * and the view button to suit. The constructor opens the logic first, builds the widgets next and
 * fills them last.
 */
#include "imports/screens/import_sdnc_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <ctime>

#include "framework/clock.h"
#include "framework/ports.h"
#include "framework/widgets/captions.h"
#include "framework/widgets/qt_text.h"
#include "imports/file_stamp.h"
#include "imports/screens/import_screen_parts.h"
#include "imports/screens/import_sdnc_list_view_numbers.h"

namespace norvane::imports {
namespace {

using framework::qt;

// Local to this file, so setPicker() of this class replaces the picker of this screen alone.
ImportFilePicker& picker() {
    static ImportFilePicker current = platformPicker;
    return current;
}

// The values are the model's column numbers: their order is the order on the screen and has to
// match kCaptions in headerData(). kColumns stands last and so gives the number of columns, 4.
enum Column { kName, kCount, kLastUpdate, kUpdateBefore, kColumns };

}  // namespace

int StateListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has rows. A count for a valid parent would
    // tell a view that the cells have children.
    return parent.isValid() ? 0 : static_cast<int>(logic_.rows().size());
}

int StateListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant StateListModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the current list, since the rows belong to the logic and may have
    // become fewer since the index was made.
    if (!index.isValid() || index.row() >= static_cast<int>(logic_.rows().size())) return {};
    const StateRow& row = logic_.rows()[static_cast<std::size_t>(index.row())];
    // Answered before the column is looked at, so each cell of a row gives the same record number.
    if (role == framework::kRecnoRole) return QVariant::fromValue<qint64>(row.recno);
    // Counts stand to the right so that their digits line up, names to the left, the two date
    // columns in the middle.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue<int>(Qt::AlignVCenter |
                                        (index.column() == kCount  ? Qt::AlignRight
                                         : index.column() == kName ? Qt::AlignLeft
                                                                   : Qt::AlignHCenter));
    // An empty value for the remaining roles, such as font or colours, leaves the view its
    // defaults.
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kName:
            return qt(row.name);
        case kCount:
            return qt(countText(row.count));
        case kLastUpdate:
            return qt(lastUpdateText(row));
        case kUpdateBefore:
            return qt(nextUpdateText(row));
        default:
            return {};
    }
}

QVariant StateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The vertical header gets no text from the model.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kCaptions[] = {"Name", "Count", "Last Update", "Update Before"};
    return section >= 0 && section < kColumns ? QString(kCaptions[section]) : QVariant();
}

import_sdnc_list::import_sdnc_list(QWidget* parent)
    : stdform(parent), logic_(programWorkFolder(), Utilities) {
    setObjectName("import_sdnc_list");
    setWindowTitle("Import State DNC Lists");
    setModal(true);
    framework::ports().status->clear();
    // Opened before build(), because the grid asks the model for rows as soon as it is given it,
    // and the model reads them from the logic.
    opened_ = logic_.open();
    build();
    refresh();
    files_.Stdtextbox1->setFocus();
}

import_sdnc_list::~import_sdnc_list() = default;

void import_sdnc_list::showEvent(QShowEvent* event) {
    stdform::showEvent(event);
    activateWindow();
}

ImportFilePicker import_sdnc_list::setPicker(ImportFilePicker replacement) {
    ImportFilePicker previous = picker();
    // An empty replacement restores the platform's dialog. The old picker is returned so that the
    // caller can put it back later.
    picker() = replacement ? std::move(replacement) : ImportFilePicker(platformPicker);
    return previous;
}

int import_sdnc_list::exec() {
    // The screen is not shown when its logic could not be opened; the answer equals that of the
    // Close button.
    if (!opened_) return QDialog::Rejected;
    return stdform::exec();
}

void import_sdnc_list::build() {
    files_ = importFileRows(
        this, "State DNC Lists Import Path:", "State List to Import:", [this] { pickFile(); },
        [this](const QString& text) { logic_.setFileName(text.toStdString()); });
    auto* heading = sectionHeading("State DNC Statistics:", "lblStatistics", this);

    model_ = new StateListModel(logic_, this);
    grid_ = new framework::stdgrid(this);
    grid_->setObjectName("grdStatelist");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The model goes in before the widths are set: until then the header has no sections, and
    // resizeSection() would do nothing. The four widths add up to 530, which leaves 30 of the
    // grid's minimum width of 560 for its frame and whatever stands beside the columns. With the
    // horizontal scroll bar off, columns wider than the grid could not be scrolled to.
    grid_->setModel(model_);
    grid_->horizontalHeader()->resizeSection(kName, 150);
    grid_->horizontalHeader()->resizeSection(kCount, 95);
    grid_->horizontalHeader()->resizeSection(kLastUpdate, 175);
    grid_->horizontalHeader()->resizeSection(kUpdateBefore, 110);
    // Every default state shows without scrolling.
    grid_->setMinimumSize(560, grid_->horizontalHeader()->sizeHint().height() +
                                   15 * grid_->verticalHeader()->defaultSectionSize() +
                                   2 * grid_->frameWidth() + 2);
    connect(grid_, &framework::_stdgrid::rowColChanged, this, [this] {
        // If the grid reports a change while no cell is current, the logic keeps its selection;
        // showRows() needs it to find the row again after a reset.
        if (grid_->currentIndex().isValid()) logic_.select(grid_->currentIndex().row());
        refresh();
    });

    cleartable_ = new framework::stdcheckbox(this);
    cleartable_->setObjectName("cleartable");
    cleartable_->setText("Delete ALL records before Import");
    // It gets no caption here, since the text depends on the selected state and refresh() writes
    // it.
    clearstate_ = new framework::stdcheckbox(this);
    clearstate_->setObjectName("clearstate");
    // Both options go through the logic, and refresh() then shows the state of both boxes, because
    // a click on one may change or disable the other.
    connect(cleartable_, &QCheckBox::toggled, this, [this](bool checked) {
        logic_.cleartableClick(checked);
        refresh();
    });
    connect(clearstate_, &QCheckBox::toggled, this, [this](bool checked) {
        logic_.clearstateClick(checked);
        refresh();
    });

    viewnumbersbutton_ = screenButton(
        "\\<View Numbers", "viewnumbersbutton", [this] { viewNumbers(); }, this);
    printbutton_ = screenButton(
        "\\<Print SDNC Statistics", "printbutton", [this] { printStatistics(); }, this);
    importbutton_ = screenButton(
        "\\<Import", "importbutton", [this] { runImport(); }, this);
    cancelbutton_ = screenButton(
        "\\<Close", "cancelbutton", [this] { reject(); }, this);

    auto* options = new QVBoxLayout;
    options->setSpacing(6);
    options->addWidget(cleartable_);
    options->addWidget(clearstate_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(viewnumbersbutton_);
    buttons->addWidget(printbutton_);
    buttons->addStretch(1);
    buttons->addWidget(importbutton_);
    buttons->addWidget(cancelbutton_);

    QVBoxLayout* layout = importScreenLayout(this, 12);
    layout->addLayout(files_.layout);
    layout->addSpacing(4);
    layout->addWidget(heading);
    layout->addWidget(grid_, 1);
    layout->addLayout(options);
    layout->addWidget(buttonRule(this));
    layout->addLayout(buttons);

    setTabOrder(files_.Stdtextbox1, grid_);
    setTabOrder(grid_, cleartable_);
    setTabOrder(cleartable_, clearstate_);
    setTabOrder(clearstate_, viewnumbersbutton_);
    setTabOrder(viewnumbersbutton_, printbutton_);
    setTabOrder(printbutton_, importbutton_);
    setTabOrder(importbutton_, cancelbutton_);

    // The longest state name in the clear option's caption sets the screen's width.
    clearstate_->setText("Delete existing MASSACHUSETTS records before import");
    // Measured while the long caption is in place and then fixed. The refresh() that follows in
    // the constructor puts in the real caption without changing the size.
    adjustSize();
    setFixedSize(size());
}

void import_sdnc_list::showRows() {
    // A reset makes the grid drop its current cell, so the logic's selected row has to be made
    // current again below. A negative selection means there is none, and the grid then stays
    // without a current cell.
    model_->reset();
    if (logic_.selected() >= 0) {
        // With the selection model silent, restoring the cell does not count as a move by the
        // user, so the handler connected in build() does not select and refresh again. The grid
        // does not hear of the change either, hence the explicit scrollTo().
        const QSignalBlocker block(grid_->selectionModel());
        // NoUpdate moves the current cell and leaves the selection as it is.
        grid_->selectionModel()->setCurrentIndex(model_->index(logic_.selected(), 0),
                                                 QItemSelectionModel::NoUpdate);
        grid_->scrollTo(model_->index(logic_.selected(), 0));
    }
}

void import_sdnc_list::refresh() {
    const StateImportControls& shown = logic_.controls();
    showImportFileBoxes(files_, shown);
    for (auto [box, checked, enabled] :
         {std::tuple{cleartable_, shown.cleartable, shown.cleartableEnabled},
          std::tuple{clearstate_, shown.clearstate, shown.clearstateEnabled}}) {
        // setChecked() would otherwise emit toggled and report the logic's own value back to it as
        // a click, ending in another refresh().
        const QSignalBlocker block(box);
        box->setChecked(checked);
        box->setEnabled(enabled);
    }
    clearstate_->setText(qt(logic_.clearstateCaption()));
    viewnumbersbutton_->setText(framework::accessCaption("\\<" + logic_.viewnumbersCaption()));
    // Without a selected row there are no numbers to view, so the button is off.
    const bool any = logic_.selectedRow() != nullptr;
    viewnumbersbutton_->setEnabled(any);
    grid_->highlightCurrent();
    stdform::refresh();
}

void import_sdnc_list::pickFile() {
    // Qt splits the filter text at ";;", so the dialog offers two kinds of file, the text files
    // first. The title is asked of the logic at each call instead of being a constant.
    ImportFilePickerTexts texts{qt(logic_.pickerTitle()),
                                qt(kStatePickerTextName) + " (" + qt(kStatePickerTextPattern) +
                                    ");;" + qt(kStatePickerCsvName) + " (" +
                                    qt(kStatePickerCsvPattern) + ")",
                                qt(kStatePickerPrompt), qt(kStatePickerConfirm)};
    const std::filesystem::path chosen =
        pickImportFile(picker(), this, texts, logic_.pickerStartFolder());
    // Cancelled: neither the logic nor the screen is touched.
    if (chosen.empty()) return;
    if (logic_.fileChosen(chosen)) {
        files_.Stdtextbox1->setFocus();
        refresh();
    }
}

void import_sdnc_list::runImport() {
    ImportButtonResult result = logic_.importbutton();
    // The grid is reset only when an import ran. showRows() goes before refresh(), which then
    // works on the restored current row.
    if (result.ran) showRows();
    refresh();
    if (result.focusFileName) files_.Stdtextbox1->setFocus();
}

void import_sdnc_list::printStatistics() {
    // The time comes from the program's own clock, which keeps printing in step with whatever
    // clock the framework has been given.
    logic_.printbutton(framework::clock().now());
}

void import_sdnc_list::viewNumbers() {
    Utilities.setmouse("WAIT");
    auto view = logic_.stateview();
    // Set back before the result is looked at, so that neither the message nor the viewer opens
    // under the waiting pointer.
    Utilities.setmouse("NORMAL");
    if (!view.isOk()) {
        Utilities.msgbox("The state's numbers cannot be read:\r" + view.status().message(),
                         framework::msgtype::kSysError);
        return;
    }
    // The view is moved into the viewer, so it must not be used here afterwards. The viewer lives
    // on the stack: exec() returns once it is closed, and it is destroyed at the end of this
    // method, before its parent screen could delete it.
    import_sdnc_list_view_numbers viewer(std::move(*view), this);
    viewer.exec();
}

}  // namespace norvane::imports
