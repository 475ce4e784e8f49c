#include "imports/screens/import_ndnc_list.h"

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/widgets/qt_text.h"
#include "imports/screens/import_screen_parts.h"

namespace norvane::imports {
namespace {

using framework::qt;

ImportFilePicker& picker() {
    static ImportFilePicker current = platformPicker;
    return current;
}

framework::stdcheckbox* checkBox(const char* caption, const char* name, QWidget* parent) {
    auto* box = new framework::stdcheckbox(parent);
    box->setObjectName(name);
    box->setText(caption);
    return box;
}

}  // namespace

import_ndnc_list::import_ndnc_list(QWidget* parent)
    : stdform(parent), logic_(programWorkFolder(), Utilities) {
    setObjectName("import_ndnc_list");
    setWindowTitle("Import National DNC List");
    setModal(true);
    build();
    opened_ = logic_.open();
    refresh();
    files_.Stdtextbox1->setFocus();
}

void import_ndnc_list::showEvent(QShowEvent* event) {
    stdform::showEvent(event);
    activateWindow();
}

ImportFilePicker import_ndnc_list::setPicker(ImportFilePicker replacement) {
    ImportFilePicker previous = picker();
    picker() = replacement ? std::move(replacement) : ImportFilePicker(platformPicker);
    return previous;
}

int import_ndnc_list::exec() {
    if (!opened_) return QDialog::Rejected;
    return stdform::exec();
}

void import_ndnc_list::build() {
    files_ = importFileRows(
        this, "National DNC List Import Path:", "DNC List to Import:", [this] { pickFile(); },
        [this](const QString& text) { logic_.setFileName(text.toStdString()); });
    auto* heading = sectionHeading("Import Configuration:", "lblConfiguration", this);

    fullimport_ = checkBox("I am importing the full National DNC List", "fullimport", this);
    compresstable_ = checkBox("Compress National DNC table", "compresstable", this);
    chkAllFiles_ = checkBox("Import ALL files found in the Import Path", "chkAllFiles", this);
    connect(fullimport_, &QCheckBox::toggled, this, [this](bool checked) {
        logic_.fullimportClick(checked);
        refresh();
    });
    connect(compresstable_, &QCheckBox::toggled, this, [this](bool checked) {
        logic_.setCompresstable(checked);
        refresh();
    });
    connect(chkAllFiles_, &QCheckBox::toggled, this,
            [this](bool checked) { logic_.setChkAllFiles(checked); });

    importbutton_ = screenButton(
        "\\<Import", "importbutton", [this] { runImport(); }, this);
    cancelbutton_ = screenButton(
        "\\<Close", "cancelbutton", [this] { reject(); }, this);

    auto* options = new QVBoxLayout;
    options->setSpacing(6);
    options->addWidget(heading);
    options->addSpacing(2);
    for (QWidget* box : {static_cast<QWidget*>(fullimport_), static_cast<QWidget*>(compresstable_),
                         static_cast<QWidget*>(chkAllFiles_)}) {
        auto* row = new QHBoxLayout;
        row->addSpacing(16);
        row->addWidget(box);
        row->addStretch(1);
        options->addLayout(row);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importbutton_);
    buttons->addWidget(cancelbutton_);

    QVBoxLayout* layout = importScreenLayout(this, 16);
    layout->addLayout(files_.layout);
    layout->addLayout(options);
    layout->addWidget(buttonRule(this));
    layout->addLayout(buttons);

    setTabOrder(files_.Stdtextbox1, fullimport_);
    setTabOrder(fullimport_, compresstable_);
    setTabOrder(compresstable_, chkAllFiles_);
    setTabOrder(chkAllFiles_, importbutton_);
    setTabOrder(importbutton_, cancelbutton_);

    adjustSize();
    setFixedSize(size());
}

void import_ndnc_list::refresh() {
    const ImportControls& shown = logic_.controls();
    showImportFileBoxes(files_, shown);
    for (auto [box, checked] :
         {std::pair{fullimport_, shown.fullimport}, std::pair{compresstable_, shown.compresstable},
          std::pair{chkAllFiles_, shown.chkAllFiles}}) {
        const QSignalBlocker block(box);
        box->setChecked(checked);
    }
    compresstable_->setEnabled(shown.compresstableEnabled);
    stdform::refresh();
}

void import_ndnc_list::pickFile() {
    ImportFilePickerTexts texts{qt(kPickerTitle),
                                qt(kPickerFilterName) + " (" + qt(kPickerFilterPattern) + ")",
                                qt(kPickerPrompt), qt(kPickerConfirm)};
    const std::filesystem::path chosen =
        pickImportFile(picker(), this, texts, logic_.pickerStartFolder());
    if (chosen.empty()) return;
    if (logic_.fileChosen(chosen)) {
        files_.Stdtextbox1->setFocus();
        refresh();
    }
}

void import_ndnc_list::runImport() {
    ImportButtonResult result = logic_.importbutton();
    if (result.closeScreen) {
        accept();
        return;
    }
    refresh();
    if (result.focusFileName) files_.Stdtextbox1->setFocus();
}

}  // namespace norvane::imports
