/*
 * Passes values between the dialog's controls and a TableTransfer object that holds the request.
 * takeControls() copies the selection and the two texts into the logic and runs before each step
 * that lets the logic act on them. refresh() goes the other way, but only for the button caption
 * and the enabled states; the texts are written back by the constructor and pickFile(). A refused
 * request leaves the dialog open with the focus on the control to correct, and an accepted one
 * closes it.
 */
#include "program/screens/sys_impexp.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/widgets/captions.h"
#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/file_picker_button.h"
#include "framework/widgets/qt_text.h"
#include "framework/widgets/std_label.h"

namespace norvane::program {
namespace {

using framework::qt;

QString platformPicker(QWidget* parent, const QString& start) {
    return framework::openFileDialog(
        parent, {"Select Import File...", "CSV (*.csv *.CSV)", "Import from File:", "Select"},
        start);
}

// One picker serves the whole process. It is set up on first use and returned by reference, so
// that setPicker() can assign through it.
ImportFilePicker& picker() {
    static ImportFilePicker current = platformPicker;
    return current;
}

using framework::ScreenButton;

}  // namespace

ImportFilePicker sys_impexp::setPicker(ImportFilePicker replacement) {
    ImportFilePicker previous = picker();
    // An empty replacement restores the platform dialog, so the current picker can be called
    // without a check. Handing the returned picker back to this method undoes a replacement.
    picker() = replacement ? std::move(replacement) : ImportFilePicker(platformPicker);
    return previous;
}

sys_impexp::sys_impexp(QWidget* parent) : stdform(parent), logic_(dataFolder(), Utilities) {
    setObjectName("sys_impexp");
    setWindowTitle("Import/Export Data");
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    build();
    // A constructor has no result to return, so the outcome is kept for exec() and opened(). The
    // item names are read only after this call.
    opened_ = logic_.open();
    for (const std::string& item : logic_.items()) lstFiles_->addItem(qt(item));
    txtPath_->setText(qt(logic_.path));  // the folder of the last export or import
    refresh();
    adjustSize();
    centre(*this, framework::CentreOn::Owner);
}

int sys_impexp::exec() {
    // A failed open gives the same result as Cancel, without showing the window; callers that need
    // to tell the two apart can ask opened().
    if (!opened_) return QDialog::Rejected;
    return stdform::exec();
}

void sys_impexp::build() {
    auto* listLabel = new framework::stdlabel("System Files:", this);
    lstFiles_ = new framework::stdlistbox(this);
    lstFiles_->setObjectName("lstFiles");
    // In this mode each click switches one item on or off and leaves the others as they are, with
    // no Ctrl key needed.
    lstFiles_->setSelectionMode(QAbstractItemView::MultiSelection);
    // The logic hands the names sorted; the list keeps its order so both count alike.
    lstFiles_->setMinimumSize(170, 190);
    listLabel->setBuddy(lstFiles_);

    auto* modeBox = new QGroupBox(this);
    modeBox->setObjectName("opgMode");
    auto* exportOption = new QRadioButton("Export Data to Selected File", modeBox);
    exportOption->setObjectName("optExport");
    auto* importOption = new QRadioButton("Import Data from Selected File", modeBox);
    importOption->setObjectName("optImport");
    mode_ = new QButtonGroup(this);
    // The button ids are the enum's own values, which lets the slot below cast an id straight back
    // to a mode.
    mode_->addButton(exportOption, static_cast<int>(TableTransfer::Mode::Export));
    mode_->addButton(importOption, static_cast<int>(TableTransfer::Mode::Import));
    // This does not reach the logic: idClicked comes only from a user's click. The logic therefore
    // has to start in Export mode for its caption to agree with the checked option.
    exportOption->setChecked(true);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeLayout->addWidget(exportOption);
    modeLayout->addWidget(importOption);
    connect(mode_, &QButtonGroup::idClicked, this, [this](int id) {
        // The present selection and texts are stored first, so that whatever refresh() asks the
        // logic is answered from what the screen shows.
        takeControls();
        logic_.mode = static_cast<TableTransfer::Mode>(id);
        refresh();
    });

    auto* pathLabel = new framework::stdlabel("Selected Path:", this);
    txtPath_ = new framework::stdtextbox(this);
    txtPath_->setObjectName("txtPath");
    txtPath_->setMinimumWidth(320);
    pathLabel->setBuddy(txtPath_);
    cmdPath_ = new framework::folderselect(this);
    cmdPath_->setObjectName("cmdPath");
    // The same word as the object name of txtPath_ above; change both together.
    cmdPath_->setCfield("txtPath");
    cmdPath_->setCdescription("Select the folder for import/export...");
    // Keeps Enter in a text box from pressing the folder button, which as an auto-default button
    // could become the dialog's default.
    cmdPath_->setAutoDefault(false);
    cmdPath_->setStyleSheet("min-width: 0px; padding: 4px 7px;");

    auto* fileLabel = new framework::stdlabel("Selected File:", this);
    fileLabel->setObjectName("lblFile");
    txtFile_ = new framework::stdtextbox(this);
    txtFile_->setObjectName("txtFile");
    fileLabel->setBuddy(txtFile_);
    cmdFile_ = new framework::FilePickerButton([this] { pickFile(); }, this);
    cmdFile_->setObjectName("cmdFile");

    // The caption is provisional: refresh() replaces it with the logic's own before the
    // constructor ends.
    cmdProcess_ = new ScreenButton(
        "\\<Export", [this] { process(); }, this);
    cmdProcess_->setObjectName("cmdProcess");
    cmdCancel_ = new ScreenButton(
        "\\<Cancel", [this] { reject(); }, this);
    cmdCancel_->setObjectName("cmdCancel");

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(8);
    right->setVerticalSpacing(8);
    right->addWidget(modeBox, 0, 0, 1, 3);
    right->addWidget(pathLabel, 1, 0, 1, 3);
    right->addWidget(txtPath_, 2, 0, 1, 2);
    right->addWidget(cmdPath_, 2, 2);
    right->addWidget(fileLabel, 3, 0, 1, 3);
    right->addWidget(txtFile_, 4, 0, 1, 2);
    right->addWidget(cmdFile_, 4, 2);
    // The empty row 5 takes any spare height, so the controls above it stay together at the top.
    right->setRowStretch(5, 1);
    right->setColumnStretch(0, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(lstFiles_, 1);

    auto* body = new QHBoxLayout;
    body->setSpacing(18);
    body->addLayout(left);
    body->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdProcess_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(14);
    layout->addLayout(body);
    layout->addLayout(buttons);
}

// List row i belongs to selected[i], so the list must keep the order in which items() delivered
// the names. Rows beyond the end of `selected` are skipped: with 10 flags and 12 rows, rows 10 and
// 11 are ignored.
void sys_impexp::takeControls() {
    for (int i = 0; i < lstFiles_->count(); ++i) {
        auto at = static_cast<std::size_t>(i);
        if (at < logic_.selected.size()) logic_.selected[at] = lstFiles_->item(i)->isSelected();
    }
    logic_.path = txtPath_->text().toStdString();
    logic_.file = txtFile_->text().toStdString();
}

// Needs the widgets, so it may run only after build(). The file box, its button and its label
// always switch together.
void sys_impexp::refresh() {
    cmdProcess_->setText(framework::accessCaption(logic_.processCaption()));
    txtFile_->setEnabled(logic_.fileEnabled());
    cmdFile_->setEnabled(logic_.fileEnabled());
    findChild<QWidget*>("lblFile")->setEnabled(logic_.fileEnabled());
    stdform::refresh();
}

void sys_impexp::pickFile() {
    // pickerStart() below then works from the texts as they now stand, including a path typed but
    // not yet used.
    takeControls();
    QString chosen = picker()(this, qt(logic_.pickerStart().string()));
    // An empty result means cancelled, and both text boxes stay as they were.
    if (chosen.isEmpty()) return;
    logic_.fileChosen(chosen.toStdString());
    // Both texts are read back after fileChosen(), so the boxes show exactly what the logic now
    // holds.
    txtPath_->setText(qt(logic_.path));
    txtFile_->setText(qt(logic_.file));
    txtFile_->setFocus();
}

void sys_impexp::process() {
    takeControls();
    TableTransfer::Refusal refusal = logic_.process();
    switch (refusal.focus) {
        case TableTransfer::Focus::List:
            lstFiles_->setFocus();
            return;
        case TableTransfer::Focus::Path:
            txtPath_->setFocus();
            return;
        case TableTransfer::Focus::File:
            txtFile_->setFocus();
            return;
        // The one listed value that leads on to accept(). A focus value added to the enum without
        // its own return here would close the screen as well.
        case TableTransfer::Focus::None:
            break;
    }
    accept();
}

}  // namespace norvane::program
