#include "scrub/screens/field_definition.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "framework/widgets/std_label.h"
#include "scrub/field_names.h"

namespace norvane::scrub {
namespace {

class Button : public framework::_stdbtn {
  public:
    Button(std::string_view caption, std::function<void()> click, QWidget* parent)
        : _stdbtn(caption, parent), click_(std::move(click)) {}
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

framework::stdtextbox* shownNumber(int number, const char* name, QWidget* parent) {
    auto* box = new framework::stdtextbox(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setText(QString::number(number));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(70);
    return box;
}

}  // namespace

field_definition::field_definition(FieldDefinition definition, QWidget* parent)
    : stdform(parent), definition_(std::move(definition)) {
    setObjectName("field_definition");
    setWindowTitle("Field Definition");
    setModal(true);

    auto* nameLabel = new framework::stdlabel("Field Name:", this);
    txtFieldName_ = new framework::stdtextbox(this);
    txtFieldName_->setObjectName("txtFieldName");
    txtFieldName_->setMaxLength(static_cast<int>(kFieldNameLength));
    txtFieldName_->setText(QString::fromStdString(definition_.proposedName()));
    txtFieldName_->setMinimumWidth(200);
    nameLabel->setBuddy(txtFieldName_);
    connect(txtFieldName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString typed = QString::fromStdString(FieldDefinition::typed(text.toStdString()));
        if (typed == text) return;
        const int cursor = txtFieldName_->cursorPosition();
        txtFieldName_->setText(typed);
        txtFieldName_->setCursorPosition(std::min(cursor, static_cast<int>(typed.size())));
    });
    connect(txtFieldName_, &QLineEdit::editingFinished, this, [this] { nameLeft(); });

    auto* startLabel = new framework::stdlabel("Starting At:", this);
    auto* lengthLabel = new framework::stdlabel("Length", this);
    auto* start = shownNumber(definition_.start(), "txtStart", this);
    auto* length = shownNumber(definition_.length(), "txtLength", this);

    // The buttons take no focus, so that pressing them does not first leave the name box.
    auto* saveButton = new Button(
        "\\<Save", [this] { save(); }, this);
    saveButton->setObjectName("btnSave");
    auto* cancelButton = new Button(
        "\\<Cancel", [this] { reject(); }, this);
    cancelButton->setObjectName("btnCancel");
    for (auto* button : {saveButton, cancelButton}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(txtFieldName_, 0, 1, 1, 3);
    grid->addWidget(startLabel, 1, 0);
    grid->addWidget(start, 1, 1);
    grid->addWidget(lengthLabel, 1, 2, Qt::AlignRight);
    grid->addWidget(length, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(16);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    adjustSize();
    setFixedSize(size());
    txtFieldName_->setFocus();
    txtFieldName_->selectAll();
}

void field_definition::nameLeft() {
    if (definition_.leaveName(txtFieldName_->text().toStdString())) return;
    QTimer::singleShot(0, txtFieldName_, [box = txtFieldName_] {
        box->setFocus();
        box->selectAll();
    });
}

void field_definition::save() {
    if (definition_.save(txtFieldName_->text().toStdString())) {
        accept();
        return;
    }
    txtFieldName_->setFocus();
    txtFieldName_->selectAll();
}

}  // namespace norvane::scrub
