#include "program/screens/sys_system.h"

#include "framework/clock.h"
#include "framework/widgets/qt_text.h"
#include "program/compliance_alerts.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "framework/ports.h"
#include "framework/widgets/control_bar.h"
#include "framework/widgets/resources.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_controls.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/std_text_box.h"
#include "framework/widgets/xhyper_label.h"
#include "platform/secret_box.h"
#include "program/compliance_alerts.h"
#include "program/screens/sys_system_nosell.h"
#include "program/store_settings.h"

namespace norvane::program {
namespace {

constexpr const char* kInstructions =
    "The Norvane System Information screen is a convenient place to store all of your DNC "
    "Registry user ids and passwords...";

using framework::ScreenButton;

using framework::qt;

// The date box's text without its separators when nothing was typed.
std::string dateEntry(const QString& text) {
    for (QChar c : text)
        if (c.isDigit()) return text.toStdString();
    return {};
}

}  // namespace

void SelectingSpinBox::focusInEvent(QFocusEvent* event) {
    QSpinBox::focusInEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

sys_system::sys_system(bool /*fromMenu*/, QWidget* parent) : stdform(parent) {
    setObjectName("sys_system");
    setWindowTitle("Norvane System Information");
    setModal(true);
    build();
    load();
}

sys_system::~sys_system() = default;

int sys_system::exec() {
    if (!opened_) return QDialog::Rejected;
    return stdform::exec();
}

QString sys_system::downloadAddress() {
    return qt(program::registryAddress(framework::resourceFile("maker.ini")));
}

void sys_system::build() {
    auto* instructions = new framework::stdinstructions(kInstructions, this);
    instructions->setObjectName("lblInstructions");

    auto textBox = [this](const char* name, int maxChars) {
        auto* box = new framework::stdtextbox(this);
        box->setObjectName(name);
        box->setMaxLength(maxChars);
        return box;
    };
    txtRegistered_ = textBox("txtRegistered", settingField("registered")->maxChars);
    txtOrganization_ = textBox("txtOrganization", settingField("organization")->maxChars);
    txtRpassword_ = textBox("txtRpassword", settingField("rpassword")->maxChars);
    txtDpassword_ = textBox("txtDpassword", settingField("dpassword")->maxChars);
    txtSan_ = textBox("txtSan", settingField("san")->maxChars);
    txtSanexpires_ = new framework::stdtextbox(this);
    txtSanexpires_->setObjectName("txtSanexpires");
    txtSanexpires_->setInputMask("99/99/9999");
    for (auto* password : {txtRpassword_, txtDpassword_}) {
        password->setEchoMode(QLineEdit::Password);
        // The masked boxes offer no copying of what they hold.
        password->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // Every box writes into the buffered record as it is typed into. A password is held there
    // in the clear only until Save or Close protects it; nothing is written before.
    for (auto [field, box] : {std::pair{"registered", txtRegistered_},
                              {"organization", txtOrganization_},
                              {"rpassword", txtRpassword_},
                              {"dpassword", txtDpassword_},
                              {"san", txtSan_},
                              {"sanexpires", txtSanexpires_}}) {
        connect(box, &QLineEdit::textEdited, this, [this, field, box](const QString& text) {
            edit(field, box == txtSanexpires_ ? dateEntry(text) : text.toStdString());
            // Each keystroke in these boxes tells the bar; every box tells it when left.
            if (box != txtRegistered_) framework::tellBar(box);
        });
    }

    auto spinBox = [this](const char* name, const char* field) {
        auto* box = new SelectingSpinBox(this);
        box->setObjectName(name);
        box->setRange(kMinDays, kMaxDays);
        connect(box, &QSpinBox::valueChanged, this, [this, box, field](int value) {
            edit(field, std::to_string(value));
            framework::tellBar(box);
        });
        return box;
    };
    spnNotifydays_ = spinBox("spnNotifydays", "notifydays");
    spnComplydays_ = spinBox("spnComplydays", "complydays");

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(7);
    QWidget* boxes[] = {txtRegistered_, txtOrganization_, txtRpassword_,  txtDpassword_,
                        txtSan_,        txtSanexpires_,   spnNotifydays_, spnComplydays_};
    int row = 0;
    for (const SettingField& field : settingFields()) {
        auto* label = new framework::stdlabel(qt(field.label), this);
        label->setObjectName(QString("lbl") + qt(field.name));
        label->setBuddy(boxes[row]);
        fields->addWidget(label, row, 0);
        fields->addWidget(boxes[row], row, 1);
        ++row;
    }
    const int charWidth = txtRegistered_->fontMetrics().horizontalAdvance('W');
    txtRegistered_->setMinimumWidth(charWidth * 22);
    for (QWidget* small :
         {static_cast<QWidget*>(txtSanexpires_), static_cast<QWidget*>(spnNotifydays_),
          static_cast<QWidget*>(spnComplydays_)})
        small->setMaximumWidth(charWidth * 8);
    fields->setColumnStretch(1, 1);

    // The statistics panel: a fixed-pitch list under column labels laid over its columns.
    auto* heading = new framework::stdlabel("Norvane NDNC Statistics", this);
    heading->setObjectName("lblStatistics");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lstStatistics_ = new QListWidget(this);
    lstStatistics_->setObjectName("lstStatistics");
    lstStatistics_->setFocusPolicy(Qt::ClickFocus);  // the Tab key skips it
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lstStatistics_->setFont(fixed);
    // Where the n-th character of a line starts, measured on the whole run of characters so
    // that the fractions of a character's width add up as they do in the list.
    const QFontMetrics pitch(fixed);
    const auto at = [&pitch](int n) { return pitch.horizontalAdvance(QString(n, '0')); };
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->setContentsMargins(lstStatistics_->frameWidth() + 3, 0, 0, 0);
    struct ColumnLabel {
        const char* caption;
        const char* name;
        int from, to;
        Qt::Alignment align;
    };
    // Over the characters of a line: 0-7 the area code, 8-29 the stamp, 30-43 the count (right
    // aligned), 47-56 the update-before date.
    for (const ColumnLabel& c :
         {ColumnLabel{"AreaCd", "lblAreaCd", 0, 8, Qt::AlignLeft},
          ColumnLabel{"Last Update", "lblLastUpdate", 8, 30, Qt::AlignLeft},
          ColumnLabel{"Count", "lblCount", 30, 44, Qt::AlignRight},
          ColumnLabel{"Update Before", "lblUpdateBefore", 44, 60, Qt::AlignLeft}}) {
        auto* label = new framework::stdlabel(c.caption, this);
        label->setObjectName(c.name);
        label->setFont(fixed);
        label->setFixedWidth(at(c.to) - at(c.from));
        // The last caption is wider than its dates: it stands two characters in, over them.
        if (c.from == 44) label->setIndent(at(2));
        label->setAlignment(c.align | Qt::AlignVCenter);
        columns->addWidget(label);
    }
    columns->addStretch(1);
    lstStatistics_->setMinimumWidth(at(62) + 30);
    lstStatistics_->setMinimumHeight(QFontMetrics(fixed).lineSpacing() * 9);

    cmdPrint_ = new ScreenButton(
        "\\<Print NDNC Statistics", [this] { printStatistics(); }, this);
    cmdPrint_->setObjectName("cmdPrint");
    cmdNoSell_ = new ScreenButton(
        "Select 'No-Sell' \\<Zones", [this] { openNoSell(); }, this);
    cmdNoSell_->setObjectName("cmdNoSell");
    lnkDownloads_ =
        new framework::xhyperlabel("Access DNC Registry Downloads", downloadAddress(), this);
    lnkDownloads_->setObjectName("lnkDownloads");

    stdcontrols1_ = new framework::stdcontrols(this);
    for (auto hidden : {framework::stdcontrols::Button::Add, framework::stdcontrols::Button::Delete,
                        framework::stdcontrols::Button::Undo})
        stdcontrols1_->hideButton(hidden);
    stdcontrols1_->setCaption(framework::stdcontrols::Button::Exit, "\\<Close");
    stdcontrols1_->setClick(framework::stdcontrols::Button::Save, [this] { save(); });
    stdcontrols1_->setClick(framework::stdcontrols::Button::Exit, [this] { closeScreen(); });

    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(instructions);
    left->addLayout(fields);
    left->addStretch(1);
    lblStore_ = new QLabel(this);
    lblStore_->setObjectName("lblStore");
    lblStore_->setWordWrap(true);
    lblStore_->setMaximumWidth(charWidth * 40);
    left->addWidget(lblStore_);
    left->addWidget(lnkDownloads_);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(heading);
    right->addLayout(columns);
    right->addWidget(lstStatistics_, 1);
    auto* statisticsButtons = new QHBoxLayout;
    statisticsButtons->addWidget(cmdPrint_);
    statisticsButtons->addWidget(cmdNoSell_);
    statisticsButtons->addStretch(1);
    right->addLayout(statisticsButtons);

    auto* panels = new QHBoxLayout;
    panels->setSpacing(22);
    panels->addLayout(left, 4);
    panels->addLayout(right, 5);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName("rule");
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(stdcontrols1_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(14);
    layout->addLayout(panels);
    layout->addWidget(rule);
    layout->addLayout(bar);

    instructions->setMaximumWidth(charWidth * 26);
    adjustSize();
    setFixedSize(size());
}

void sys_system::load() {
    auto session = this->session();
    if (!session.isOk()) {
        Utilities.msgbox(session.status().message(), framework::msgtype::kSysError);
        return;
    }
    lblStore_->setText(qt("Store: " + describeStore((*session)->address(), (*session)->dataDir())));
    const store::TableDef& def = store::systemTable();
    const auto at = [&](std::string_view field) {
        return static_cast<std::size_t>(def.fieldIndex(field));
    };
    auto buffered = (*session)->buffered("SYSTEM", store::Buffering::Row);
    Status ready = buffered.isOk() ? (*buffered)->setOrder("sysid") : buffered.status();
    if (ready.isOk()) {
        system_ = *buffered;
        // The record whose sysid is 1 (records marked deleted are hidden).
        std::optional<std::size_t> found;
        for (std::size_t row = 0; row < system_->rowCount() && !found && ready.isOk(); ++row) {
            auto record = system_->row(row);
            if (!record.isOk())
                ready = record.status();
            else if (std::get<std::int64_t>(record->values[at("sysid")]) == 1)
                found = row;
        }
        if (ready.isOk() && found) {
            ready = system_->go(*found);
        } else if (ready.isOk() && system_->rowCount() == 0) {
            // A new record among the buffered edits: Save stores it.
            ready = system_->appendBlank();
            const SystemRecord fresh = newSystemRecord();
            for (std::string_view field : {"sysid", "complydays", "notifydays", "registered"})
                if (ready.isOk()) ready = system_->setValue(field, fresh.get(field));
        } else if (ready.isOk()) {
            ready = Status::notFound("The system record (sysid 1) is missing.");
        }
    }
    auto current =
        ready.isOk() ? system_->row(*system_->currentRow()) : Result<store::Record>(ready);
    if (!current.isOk()) {
        Utilities.msgbox(current.status().message(), framework::msgtype::kSysError);
        system_ = nullptr;
        return;
    }
    stdcontrols1_->setCalias("system", *session);

    listComplyDays_ = std::get<std::int64_t>(current->values[at("complydays")]);
    if (!fillStatistics()) return;

    refresh();
    // A password sealed under another user's key (or damaged, or under a key file that is
    // gone) cannot be shown. Looking makes no key: a missing key file is named as such.
    std::string problem;
    for (std::string_view field : {"rpassword", "dpassword"})
        if (problem.empty())
            problem = unreadablePassword(std::get<std::string>(current->values[at(field)]));
    if (!problem.empty())
        Utilities.msgbox(problem + "\r\r" + std::string(kPasswordKeptNote),
                         framework::msgtype::kSysInfo);
    opened_ = true;
    stdcontrols1_->navupdate();
    txtRegistered_->setFocus();
}

void sys_system::refresh() {
    if (!system_ || !system_->currentRow()) {
        stdform::refresh();
        return;
    }
    auto record = system_->row(*system_->currentRow());
    if (!record.isOk()) {
        Utilities.msgbox(record.status().message(), framework::msgtype::kSysError);
        return;
    }
    const store::TableDef& def = store::systemTable();
    const auto value = [&](std::string_view field) -> const store::Value& {
        return record->values[static_cast<std::size_t>(def.fieldIndex(field))];
    };
    const auto text = [&](std::string_view field) {
        return qt(std::get<std::string>(value(field)));
    };
    loading_ = true;
    txtRegistered_->setText(text("registered"));
    txtOrganization_->setText(text("organization"));
    txtSan_->setText(text("san"));
    txtSanexpires_->setText(qt(store::formatDate(std::get<store::Date>(value("sanexpires")))));
    // The boxes' limits are the screen's; a stored count outside them shows at the nearest end.
    spnNotifydays_->setValue(static_cast<int>(std::get<std::int64_t>(value("notifydays"))));
    spnComplydays_->setValue(static_cast<int>(std::get<std::int64_t>(value("complydays"))));
    // A value the user's key cannot open shows empty and stays as stored.
    std::optional<platform::SecretBox> box;
    for (auto [field, widget] :
         {std::pair{"rpassword", txtRpassword_}, std::pair{"dpassword", txtDpassword_}})
        widget->setText(qt(shownPassword(std::get<std::string>(value(field)), box)));
    loading_ = false;
    stdform::refresh();
}

void sys_system::edit(std::string_view field, const std::string& text) {
    if (loading_ || !system_) return;
    auto value = parseSetting(*settingField(field), text);
    // A date is taken once it is whole; Save refuses one that is not a date.
    if (!value.isOk()) return;
    (void)system_->setValue(field, std::move(*value));
}

bool sys_system::daysPass() {
    Status days = checkAlertDays(spnNotifydays_->value(), spnComplydays_->value());
    if (days.isOk()) return true;
    Utilities.msgbox(days.message(), framework::msgtype::kDataError);
    spnNotifydays_->setFocus();
    return false;
}

bool sys_system::datePasses() {
    auto date = parseSetting(*settingField("sanexpires"), dateEntry(txtSanexpires_->text()));
    if (date.isOk()) return true;
    Utilities.msgbox(date.status().message(), framework::msgtype::kDataError);
    txtSanexpires_->setFocus();
    return false;
}

bool sys_system::protectPasswords() {
    if (!system_ || !system_->currentRow()) return true;
    auto record = system_->row(*system_->currentRow());
    if (!record.isOk()) return true;
    std::vector<store::Value> values = record->values;
    std::optional<platform::SecretBox> box;
    if (Status sealed = program::protectPasswords(values, box); !sealed.isOk()) {
        Utilities.msgbox(sealed.message() + "\r\rThe passwords are not saved in the clear.",
                         framework::msgtype::kSysError);
        return false;
    }
    for (std::string_view field : {"rpassword", "dpassword"}) {
        const auto at = static_cast<std::size_t>(store::systemTable().fieldIndex(field));
        if (values[at] != record->values[at]) (void)system_->setValue(field, values[at]);
    }
    return true;
}

void sys_system::save() {
    const KeyFileBefore keyFile = keyFileBefore();
    if (!daysPass() || !datePasses() || !protectPasswords()) return;
    stdcontrols1_->saveClick();
    // A refused save leaves Save enabled: the record is read again, so the screen shows what
    // the table holds now (another user's change) and the next save goes over that.
    if (stdcontrols1_->savebutton()->isEnabled() && system_) (void)system_->requery();
    refresh();
    // A password typed now made a new key: one stored under the lost key stays unreadable.
    if (!system_ || !system_->currentRow()) return;
    auto record = system_->row(*system_->currentRow());
    if (!record.isOk()) return;
    std::vector<std::string> stored;
    for (std::string_view field : {"rpassword", "dpassword"})
        stored.push_back(std::get<std::string>(
            record->values[static_cast<std::size_t>(store::systemTable().fieldIndex(field))]));
    if (const std::string notice = newKeyNotice(keyFile, stored); !notice.empty())
        Utilities.msgbox(notice, framework::msgtype::kSysInfo);
}

void sys_system::closeScreen() {
    // A typed expiry that is no date is not dropped unseen.
    if (!daysPass() || !datePasses()) return;
    if (system_ && store::chkchg(*system_) && !protectPasswords()) return;
    stdcontrols1_->exitClick();
}

bool sys_system::fillStatistics() {
    auto session = this->session();
    auto statistics = session.isOk() ? readNdncStatistics(**session, listComplyDays_)
                                     : Result<NdncStatistics>(session.status());
    if (session.isOk()) (void)(*session)->close("ACSTATS");
    if (!statistics.isOk()) {
        Utilities.msgbox(statistics.status().message(), framework::msgtype::kSysError);
        return false;
    }
    statistics_ = std::move(*statistics);
    lstStatistics_->clear();
    for (const std::string& line : ndncStatisticsLines(statistics_))
        lstStatistics_->addItem(qt(line));
    return true;
}

void sys_system::printStatistics() {
    // Read when it prints: a no-sell zone marked a moment ago is starred on paper as well.
    if (!fillStatistics()) return;
    framework::ports().report->show(
        vyxdnc_statistics(statistics_, listComplyDays_, framework::clock().now()));
}

void sys_system::openNoSell() {
    sys_system_nosell screen(this);
    screen.exec();
    // The zones just marked or cleared show in the list at once.
    (void)fillStatistics();
}

}  // namespace norvane::program
