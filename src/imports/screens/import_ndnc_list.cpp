#include "imports/screens/import_ndnc_list.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <system_error>

#include "framework/widgets/qt_text.h"
#include "framework/widgets/std_label.h"
#include "imports/screens/import_screen_parts.h"

namespace norvane::imports {
namespace {

using framework::qt;

ImportFilePicker& picker() {
    static ImportFilePicker current = platformPicker;
    return current;
}

using framework::ScreenButton;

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
    Stdtextbox1_->setFocus();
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
    auto* pathLabel = new framework::stdlabel("National DNC List Import Path:", this);
    pathLabel->setObjectName("lblImportPath");
    txtImportPath_ = new framework::stdtextbox(this);
    txtImportPath_->setObjectName("txtImportPath");
    txtImportPath_->setReadOnly(true);
    txtImportPath_->setFocusPolicy(Qt::NoFocus);
    // Shown only: drawn as a box that cannot be typed into.
    txtImportPath_->setStyleSheet("background: #f1f2f4; color: #3d4752;");
    txtImportPath_->setMinimumWidth(380);
    pathLabel->setBuddy(txtImportPath_);

    auto* fileLabel = new framework::stdlabel("DNC List to Import:", this);
    fileLabel->setObjectName("lblFileName");
    Stdtextbox1_ = new framework::stdtextbox(this);
    Stdtextbox1_->setObjectName("Stdtextbox1");
    fileLabel->setBuddy(Stdtextbox1_);
    connect(Stdtextbox1_, &QLineEdit::textChanged, this,
            [this](const QString& text) { logic_.setFileName(text.toStdString()); });

    Folderselect1_ = new FilePickerButton([this] { pickFile(); }, this);
    Folderselect1_->setObjectName("Folderselect1");
    Folderselect1_->setCfield("Stdtextbox1");
    Folderselect1_->setFocusPolicy(Qt::NoFocus);
    Folderselect1_->setAutoDefault(false);
    // A square picture button beside the box.
    Folderselect1_->setStyleSheet("min-width: 0px; padding: 4px 7px;");

    auto* heading = new framework::stdlabel("Import Configuration:", this);
    heading->setObjectName("lblConfiguration");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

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

    importbutton_ = new ScreenButton(
        "\\<Import", [this] { runImport(); }, this);
    importbutton_->setObjectName("importbutton");
    importbutton_->setAutoDefault(false);
    cancelbutton_ = new ScreenButton(
        "\\<Close", [this] { reject(); }, this);
    cancelbutton_->setObjectName("cancelbutton");
    cancelbutton_->setAutoDefault(false);

    auto* files = new QGridLayout;
    files->setHorizontalSpacing(10);
    files->setVerticalSpacing(8);
    files->addWidget(pathLabel, 0, 0);
    files->addWidget(txtImportPath_, 0, 1, 1, 2);
    files->addWidget(fileLabel, 1, 0);
    files->addWidget(Stdtextbox1_, 1, 1);
    files->addWidget(Folderselect1_, 1, 2);
    files->setColumnStretch(1, 1);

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

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName("rule");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importbutton_);
    buttons->addWidget(cancelbutton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(16);
    layout->addLayout(files);
    layout->addLayout(options);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    setTabOrder(Stdtextbox1_, fullimport_);
    setTabOrder(fullimport_, compresstable_);
    setTabOrder(compresstable_, chkAllFiles_);
    setTabOrder(chkAllFiles_, importbutton_);
    setTabOrder(importbutton_, cancelbutton_);

    adjustSize();
    setFixedSize(size());
}

void import_ndnc_list::refresh() {
    const ImportControls& shown = logic_.controls();
    const QSignalBlocker blockPath(txtImportPath_);
    txtImportPath_->setText(QDir::toNativeSeparators(qt(shown.txtImportPath)));
    txtImportPath_->setCursorPosition(0);
    if (Stdtextbox1_->text().toStdString() != shown.Stdtextbox1) {
        const QSignalBlocker blockName(Stdtextbox1_);
        Stdtextbox1_->setText(qt(shown.Stdtextbox1));
    }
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
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    const QString start = QString::fromStdString(logic_.pickerStartFolder().string());
    const QString chosen = picker()(this, texts, start);
    if (!before.empty()) std::filesystem::current_path(before, ec);
    if (chosen.isEmpty()) return;
    if (logic_.fileChosen(QDir::fromNativeSeparators(chosen).toStdString())) {
        Stdtextbox1_->setFocus();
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
    if (result.focusFileName) Stdtextbox1_->setFocus();
}

}  // namespace norvane::imports
