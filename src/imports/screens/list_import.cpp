/*
 * The constructor builds the dialog from a list's captions, and from then on the file name box is
 * the one place where the chosen path lives. The picker button writes that box, and Import reads
 * it together with the check box and hands both to the derived class's importFile. Only a true
 * result closes the dialog as accepted. The picker slot is held by reference, so it must outlive
 * the screen.
 */
#include "imports/screens/list_import.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/widgets/file_picker_button.h"
#include "framework/widgets/std_label.h"

namespace norvane::imports {

// A replacement wins whenever one is set; texts_ matters only to the platform dialog.
QString ListFilePickerSlot::pick(QWidget* parent, const QString& start) const {
    if (replaced_) return replaced_(parent, start);
    return framework::openFileDialog(parent, texts_, start);
}

// What comes back can always be called. With no replacement set, it is a function that opens the
// platform dialog, so passing it to a later replace() restores that behaviour. A null replacement
// leaves replaced_ empty, and pick() then goes to the dialog directly.
ListFilePicker ListFilePickerSlot::replace(ListFilePicker replacement) {
    ListFilePicker previous = replaced_;
    if (!previous) {
        // Copied so that the returned function does not depend on this slot.
        const framework::FileOpenTexts texts = texts_;
        previous = [texts](QWidget* parent, const QString& start) {
            return framework::openFileDialog(parent, texts, start);
        };
    }
    replaced_ = std::move(replacement);
    return previous;
}

ListImportScreen::ListImportScreen(const ListImportLayout& layout, ListFilePickerSlot& picker,
                                   QWidget* parent)
    : stdform(parent), picker_(picker) {
    setObjectName(layout.objectName);
    setWindowTitle(layout.title);
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    build(layout);
    // Has to follow build(), which creates the box; until then the pointer is null.
    Stdtextbox1_->setFocus();
}

QString ListImportScreen::pickerStartFolder() {
    // The working folder, where the program runs, as the other import screens start.
    return QDir::currentPath();
}

void ListImportScreen::build(const ListImportLayout& layout) {
    auto* fileLabel = new framework::stdlabel(layout.fileLabel, this);
    fileLabel->setObjectName("lblFileName");
    Stdtextbox1_ = new framework::stdtextbox(this);
    Stdtextbox1_->setObjectName("Stdtextbox1");
    Stdtextbox1_->setMinimumWidth(360);
    fileLabel->setBuddy(Stdtextbox1_);

    Folderselect1_ = new framework::FilePickerButton([this] { pickFile(); }, this);
    Folderselect1_->setObjectName("Folderselect1");
    Folderselect1_->setCfield("Stdtextbox1");
    Folderselect1_->setFocusPolicy(Qt::NoFocus);  // skipped by the tab key

    cleartable_ = new framework::stdcheckbox(this);
    cleartable_->setObjectName("cleartable");
    cleartable_->setText(layout.clearCaption);
    cleartable_->setChecked(false);

    auto* instructions = new framework::stdinstructions(layout.instructions, this);
    instructions->setObjectName("lblInstructions");
    auto* layoutLine = new framework::stdlabel(layout.layoutLine, this);
    layoutLine->setObjectName("lblLayout");
    QFont bold = layoutLine->font();
    bold.setBold(true);
    layoutLine->setFont(bold);

    importbutton_ = new framework::ScreenButton(
        "\\<Import", [this] { runImport(); }, this);
    importbutton_->setObjectName("importbutton");
    cancelbutton_ = new framework::ScreenButton(
        "\\<Cancel", [this] { reject(); }, this);
    cancelbutton_->setObjectName("cancelbutton");

    auto* file = new QGridLayout;
    file->setHorizontalSpacing(10);
    file->addWidget(fileLabel, 0, 0);
    file->addWidget(Stdtextbox1_, 0, 1);
    file->addWidget(Folderselect1_, 0, 2);
    file->setColumnStretch(1, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importbutton_);
    buttons->addWidget(cancelbutton_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    column->addLayout(file);
    column->addWidget(cleartable_);
    column->addSpacing(4);
    column->addWidget(instructions);
    column->addWidget(layoutLine, 0, Qt::AlignHCenter);
    column->addWidget(rule);
    column->addLayout(buttons);

    setTabOrder(Stdtextbox1_, cleartable_);
    setTabOrder(cleartable_, importbutton_);
    setTabOrder(importbutton_, cancelbutton_);
    // The width is fixed first, so adjustSize() settles the height for 620 pixels; the resulting
    // size is then frozen.
    setFixedWidth(620);
    adjustSize();
    setFixedSize(size());
}

// A cancelled dialog returns an empty text, which also wipes a name typed earlier. On Windows a
// choice of C:/lists/a.csv is shown as C:\lists\a.csv.
void ListImportScreen::pickFile() {
    const QString chosen = picker_.pick(this, pickerStartFolder());
    Stdtextbox1_->setText(chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen));
    Stdtextbox1_->setFocus();
}

// After a false result the dialog stays open with the name and the option unchanged, so the user
// can correct the name and try again.
void ListImportScreen::runImport() {
    if (importFile(Stdtextbox1_->text().toStdString(), cleartable_->isChecked())) {
        accept();
        return;
    }
    Stdtextbox1_->setFocus();
}

}  // namespace norvane::imports
