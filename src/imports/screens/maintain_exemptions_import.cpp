#include "imports/screens/maintain_exemptions_import.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/clock.h"
#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/std_label.h"
#include "imports/company_list.h"

namespace norvane::imports {
namespace {

QString platformPicker(QWidget* parent, const QString& start) {
    return framework::openFileDialog(
        parent,
        {"Select Exemptions Import File", "CSV (*.csv);;Text (*.txt)", "Import File:", "Select"},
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

maintain_exemptions_import::maintain_exemptions_import(store::DataSession& session, QWidget* parent)
    : stdform(parent), session_(session) {
    setObjectName("maintain_exemptions_import");
    setWindowTitle("Import Exemptions");
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    build();
    Stdtextbox1_->setFocus();
}

maintain_exemptions_import::~maintain_exemptions_import() = default;

CompanyFilePicker maintain_exemptions_import::setPicker(CompanyFilePicker replacement) {
    CompanyFilePicker previous = picker();
    picker() = replacement ? std::move(replacement) : CompanyFilePicker(platformPicker);
    return previous;
}

void maintain_exemptions_import::build() {
    auto* fileLabel = new framework::stdlabel("Exemptions to Import:", this);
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
    cleartable_->setText("Clear the exemptions table before import...");
    cleartable_->setChecked(false);

    auto* instructions = new framework::stdinstructions(
        "To import exemptions, create a comma delimited file with the following layout (Do Not "
        "Include A Header Record!); kind P purchase, I inquiry, C written consent:",
        this);
    instructions->setObjectName("lblInstructions");
    auto* layoutLine = new framework::stdlabel(
        "Area Code, Phone Number, Kind, 99/99/9999[, 99/99/9999, Note]", this);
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

void maintain_exemptions_import::pickFile() {
    const QString chosen = picker()(this, maintain_cdnc_list_import::pickerStartFolder());
    Stdtextbox1_->setText(chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen));
    Stdtextbox1_->setFocus();
}

void maintain_exemptions_import::runImport() {
    if (importExemptionList(session_, Stdtextbox1_->text().toStdString(), cleartable_->isChecked(),
                            framework::today(), Utilities)) {
        accept();
        return;
    }
    Stdtextbox1_->setFocus();
}

}  // namespace norvane::imports
