#include "imports/screens/maintain_cdnc_list_import.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/std_label.h"

namespace norvane::imports {
namespace {

QString platformPicker(QWidget* parent, const QString& start) {
    return framework::openFileDialog(
        parent,
        {"Select Company Import File", "Text (*.txt *.TXT);;CSV (*.csv *.CSV)",
         "Import File:", "Select"},
        start);
}

CompanyFilePicker& picker() {
    static CompanyFilePicker current = platformPicker;
    return current;
}

class FileSelect : public framework::folderselect {
  public:
    FileSelect(std::function<void()> click, QWidget* parent)
        : folderselect(parent), click_(std::move(click)) {
        setToolTip("Click to select the file to import...");
    }
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

}  // namespace

maintain_cdnc_list_import::maintain_cdnc_list_import(store::DataSession& session, QWidget* parent)
    : stdform(parent), session_(session) {
    setObjectName("maintain_cdnc_list_import");
    setWindowTitle("Import Company Do Not Call List");
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    build();
    Stdtextbox1_->setFocus();
}

maintain_cdnc_list_import::~maintain_cdnc_list_import() = default;

CompanyFilePicker maintain_cdnc_list_import::setPicker(CompanyFilePicker replacement) {
    CompanyFilePicker previous = picker();
    picker() = replacement ? std::move(replacement) : CompanyFilePicker(platformPicker);
    return previous;
}

QString maintain_cdnc_list_import::pickerStartFolder() {
    // The working folder, where the program runs, as the other import screens start.
    return QDir::currentPath();
}

void maintain_cdnc_list_import::build() {
    auto* fileLabel = new framework::stdlabel("Company List to Import:", this);
    fileLabel->setObjectName("lblFileName");
    Stdtextbox1_ = new framework::stdtextbox(this);
    Stdtextbox1_->setObjectName("Stdtextbox1");
    Stdtextbox1_->setMinimumWidth(360);
    fileLabel->setBuddy(Stdtextbox1_);

    Folderselect1_ = new FileSelect([this] { pickFile(); }, this);
    Folderselect1_->setObjectName("Folderselect1");
    Folderselect1_->setCfield("Stdtextbox1");
    Folderselect1_->setFocusPolicy(Qt::NoFocus);  // skipped by the tab key
    Folderselect1_->setAutoDefault(false);
    Folderselect1_->setStyleSheet("min-width: 0px; padding: 4px 7px;");

    cleartable_ = new framework::stdcheckbox(this);
    cleartable_->setObjectName("cleartable");
    cleartable_->setText("Clear Company DNC table before import...");
    cleartable_->setChecked(false);

    auto* instructions = new framework::stdinstructions(
        "To import Company Do-Not-Call lists, you must create a comma delimited file with the "
        "following layout (Do Not Include A Header Record!):",
        this);
    instructions->setObjectName("lblInstructions");
    auto* layoutLine = new framework::stdlabel("Area Code, Phone Number, Name, 99/99/9999", this);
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    layout->addLayout(file);
    layout->addWidget(cleartable_);
    layout->addSpacing(4);
    layout->addWidget(instructions);
    layout->addWidget(layoutLine, 0, Qt::AlignHCenter);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    setTabOrder(Stdtextbox1_, cleartable_);
    setTabOrder(cleartable_, importbutton_);
    setTabOrder(importbutton_, cancelbutton_);
    setFixedWidth(620);
    adjustSize();
    setFixedSize(size());
}

void maintain_cdnc_list_import::pickFile() {
    const QString chosen = picker()(this, pickerStartFolder());
    Stdtextbox1_->setText(chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen));
    Stdtextbox1_->setFocus();
}

void maintain_cdnc_list_import::runImport() {
    if (importCompanyList(session_, Stdtextbox1_->text().toStdString(), cleartable_->isChecked(),
                          Utilities, statusPause_)) {
        accept();
        return;
    }
    Stdtextbox1_->setFocus();
}

}  // namespace norvane::imports
