#include "scrub/screens/look_up_number.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

#include "framework/clock.h"
#include "framework/resource_files.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/std_text_box.h"
#include "hours/hours_text.h"
#include "hours/moment.h"

namespace norvane::scrub {
namespace {

using framework::ScreenButton;

QString colourSheet(const QColor& colour) {
    return QString("QLineEdit { background: rgb(%1, %2, %3); color: #000000; font-weight: bold; }")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

}  // namespace

look_up_number::look_up_number(QWidget* parent) : stdform(parent) {
    setObjectName("look_up_number");
    setWindowTitle("Look Up Single Numbers");
    setModal(false);
    lookUpOpeningNotice(dataFolder(), Utilities);
    std::error_code ec;
    auto calling = hours::CallingHours::loadShipped(std::filesystem::current_path(ec),
                                                    framework::runningExecutable());
    if (calling.isOk())
        calling_.emplace(std::move(*calling));
    else
        callingFailure_ = calling.status().message();
    build();
    showAnswer(LookUpAnswer::Cleared);
    txtAreaCode_->setFocus();
}

void look_up_number::build() {
    auto* phoneLabel = new framework::stdlabel("Phone Number:", this);
    phoneLabel->setObjectName("lblPhoneNumber");
    txtAreaCode_ = new framework::stdtextbox(this);
    txtAreaCode_->setObjectName("txtAreaCode");
    // Digits only; the positions not typed are blanks.
    txtAreaCode_->setInputMask("999");
    txtAreaCode_->setFixedWidth(txtAreaCode_->fontMetrics().horizontalAdvance("0000") + 24);
    txtPhoneNumber_ = new framework::stdtextbox(this);
    txtPhoneNumber_->setObjectName("txtPhoneNumber");
    // The dash is shown only; the value is the seven digits.
    txtPhoneNumber_->setInputMask("999-9999");
    txtPhoneNumber_->setFixedWidth(txtPhoneNumber_->fontMetrics().horizontalAdvance("00000000") +
                                   24);
    phoneLabel->setBuddy(txtAreaCode_);
    // A full area code moves on to the number, so a whole number is typed in one go.
    connect(txtAreaCode_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.size() == 3 && txtAreaCode_->cursorPosition() == 3) txtPhoneNumber_->setFocus();
    });
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(txtAreaCode_), static_cast<QLineEdit*>(txtPhoneNumber_)})
        connect(box, &QLineEdit::textChanged, this, [this] { showAnswer(LookUpAnswer::Cleared); });

    auto* resultsLabel = new framework::stdlabel("DNC Results:", this);
    resultsLabel->setObjectName("lblResults");
    txtResults_ = new QLineEdit(this);
    txtResults_->setObjectName("txtResults");
    txtResults_->setReadOnly(true);
    txtResults_->setFocusPolicy(Qt::NoFocus);
    txtResults_->setAlignment(Qt::AlignCenter);
    // Wide enough for an exemption's answer as well.
    txtResults_->setMinimumWidth(
        std::max(txtResults_->fontMetrics().horizontalAdvance("DO NOT CALL!") * 2,
                 txtResults_->fontMetrics().horizontalAdvance(
                     "Exempt until 00/00/0000: established business relationship") +
                     12));
    resultsLabel->setBuddy(txtResults_);

    lblLocalTime_ = new QLabel(this);
    lblLocalTime_->setObjectName("lblLocalTime");
    lblLocalTime_->setWordWrap(true);
    lblCallingHours_ = new QLabel(this);
    lblCallingHours_->setObjectName("lblCallingHours");
    lblCallingHours_->setWordWrap(true);
    QFont bold = lblCallingHours_->font();
    bold.setBold(true);
    lblCallingHours_->setFont(bold);
    // The rule that closed the number, as norvane-cli lookup prints it.
    lblClosedBy_ = new QLabel(this);
    lblClosedBy_->setObjectName("lblClosedBy");
    lblClosedBy_->setWordWrap(true);
    lblClosedBy_->setFixedHeight(lblClosedBy_->fontMetrics().lineSpacing() * 2);
    const int wide = txtResults_->fontMetrics().horizontalAdvance(
        "Local time: Wednesday 09/30/2026 12:00 PM AKDT (America/Anchorage)");
    lblLocalTime_->setMinimumWidth(wide);
    // Room for two lines each: a number in two zones, or a table that cannot be read.
    lblLocalTime_->setFixedHeight(lblLocalTime_->fontMetrics().lineSpacing() * 2);
    lblCallingHours_->setFixedHeight(QFontMetrics(bold).lineSpacing() * 2);

    btnLookUp_ = new ScreenButton(
        "\\<Look Up", [this] { lookUp(); }, this);
    btnLookUp_->setObjectName("btnLookUp");
    btnLookUp_->setAutoDefault(false);
    btnLookUp_->setDefault(true);
    btnClose_ = new ScreenButton(
        "\\<Close", [this] { close(); }, this);
    btnClose_->setObjectName("btnClose");
    btnClose_->setAutoDefault(false);
    btnClose_->setFocusPolicy(Qt::ClickFocus);  // the Tab key skips it

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    auto* phone = new QHBoxLayout;
    phone->setSpacing(6);
    phone->addWidget(txtAreaCode_);
    phone->addWidget(txtPhoneNumber_);
    phone->addStretch(1);
    grid->addWidget(phoneLabel, 0, 0);
    grid->addLayout(phone, 0, 1);
    grid->addWidget(resultsLabel, 1, 0);
    grid->addWidget(txtResults_, 1, 1);
    grid->addWidget(lblLocalTime_, 2, 0, 1, 2);
    grid->addWidget(lblCallingHours_, 3, 0, 1, 2);
    grid->addWidget(lblClosedBy_, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnLookUp_);
    buttons->addWidget(btnClose_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(18);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    setTabOrder(txtAreaCode_, txtPhoneNumber_);
    setTabOrder(txtPhoneNumber_, btnLookUp_);
    adjustSize();
    setFixedSize(size());
}

void look_up_number::lookUp() {
    auto session = this->session();
    if (!session.isOk()) {
        Utilities.msgbox(session.status().message(), framework::msgtype::kSysError);
    } else if (auto answer =
                   scrub::lookUp(**session, entryValue(txtAreaCode_->text().toStdString(), 3),
                                 entryValue(txtPhoneNumber_->text().toStdString(), 7), Utilities)) {
        std::string exemptText;
        if (*answer == LookUpAnswer::DoNotCall) {
            // A listed number may still be called under an exemption in force today.
            auto exempt =
                lookUpExemption(**session, entryValue(txtAreaCode_->text().toStdString(), 3),
                                entryValue(txtPhoneNumber_->text().toStdString(), 7),
                                framework::clock().now().date);
            if (!exempt.isOk())
                Utilities.msgbox(exempt.status().message(), framework::msgtype::kSysError);
            else if (!exempt->empty())
                exemptText = *exempt;
        }
        showAnswer(exemptText.empty() ? *answer : LookUpAnswer::Exempt, exemptText);
        showCallingHours();
    }
    txtAreaCode_->setFocus();
}

void look_up_number::showAnswer(LookUpAnswer answer, const std::string& exemptText) {
    answer_ = answer;
    exemptText_ = answer == LookUpAnswer::Exempt ? exemptText : std::string();
    txtResults_->setToolTip(QString::fromStdString(exemptText_));
    switch (answer) {
        case LookUpAnswer::Cleared:
            txtResults_->clear();
            lblLocalTime_->clear();
            lblCallingHours_->clear();
            lblClosedBy_->clear();
            txtResults_->setStyleSheet(colourSheet(kClearedColour));
            break;
        case LookUpAnswer::Good:
            txtResults_->setText(QString::fromUtf8(kGoodNumber.data(), kGoodNumber.size()));
            txtResults_->setStyleSheet(colourSheet(kGoodColour));
            break;
        case LookUpAnswer::Exempt:
            txtResults_->setText(QString::fromStdString(exemptText_));
            txtResults_->setCursorPosition(0);
            txtResults_->setStyleSheet(colourSheet(kGoodColour));
            break;
        case LookUpAnswer::DoNotCall:
            txtResults_->setText(QString::fromUtf8(kDoNotCall.data(), kDoNotCall.size()));
            txtResults_->setStyleSheet(colourSheet(kDoNotCallColour));
            break;
    }
}

void look_up_number::showCallingHours() {
    if (!calling_) {
        lblLocalTime_->clear();
        lblClosedBy_->clear();
        lblCallingHours_->setText(
            QString::fromStdString("Calling hours unknown: " + callingFailure_));
        return;
    }
    const hours::Instant at = moment_.value_or(framework::clock().instant());
    const std::string number = entryValue(txtAreaCode_->text().toStdString(), 3) +
                               entryValue(txtPhoneNumber_->text().toStdString(), 7);
    const hours::HoursText text =
        hours::hoursText(calling_->check(number, {}, at), at, hours::userZone());
    lblLocalTime_->setText(QString::fromStdString(text.localTime));
    lblCallingHours_->setText(QString::fromStdString(text.verdict));
    lblCallingHours_->setToolTip(QString::fromStdString(text.reason));
    lblClosedBy_->setText(text.answer == hours::Answer::No
                              ? QString::fromStdString("Closed by " + text.reason)
                              : QString());
    // Open hours are green only for a number that may be called at all: beside "DO NOT CALL!"
    // they read as leave to call.
    const char* colour = text.answer != hours::Answer::Yes    ? "#b00000"
                         : answer_ == LookUpAnswer::DoNotCall ? "#000000"
                                                              : "#006400";
    lblCallingHours_->setStyleSheet(QString("QLabel { color: %1; }").arg(colour));
}

void look_up_number::closeBox() {
    // The window asks for no close box; a window manager that draws one all the same gets what
    // Close does, not a box that looks active and does nothing.
    btnClose_->onclick();
}

void look_up_number::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        btnClose_->onclick();
        return;
    }
    stdform::keyPressEvent(event);
}

}  // namespace norvane::scrub
