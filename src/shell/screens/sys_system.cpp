#include "shell/screens/sys_system.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "framework/ports.h"
#include "framework/widgets/control_bar.h"
#include "framework/widgets/resources.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/std_text_box.h"
#include "framework/widgets/xhyper_label.h"
#include "platform/ini_file.h"
#include "platform/secret_box.h"

namespace norvane::shell {
namespace {

constexpr const char* kInstructions =
    "The Norvane System Information screen is a convenient place to store all of your DNC "
    "Registry user ids and passwords...";
// The store's number for a record that another user changed since it was read.
constexpr int kUpdateConflict = 1585;

class ScreenButton : public framework::_stdbtn {
  public:
    ScreenButton(std::string_view caption, std::function<void()> click, QWidget* parent)
        : _stdbtn(caption, parent), click_(std::move(click)) {}
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

store::DateTime localNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return {{now.date().year(), now.date().month(), now.date().day()},
            now.time().hour(),
            now.time().minute(),
            now.time().second()};
}

// The date box's text without its separators when nothing was typed.
std::string dateEntry(const QString& text) {
    for (QChar c : text)
        if (c.isDigit()) return text.toStdString();
    return {};
}

}  // namespace

// The screen's Save and Close buttons, where the standard controls tell about each edit.
class SystemControlBar : public QWidget, public framework::ControlBar {
  public:
    SystemControlBar(sys_system& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
        setObjectName(framework::kControlBarName);
        savebutton = new ScreenButton(
            "\\<Save", [this] { screen_.save(); }, this);
        savebutton->setObjectName("savebutton");
        savebutton->setToolTip("Click to save changes...");
        savebutton->setEnabled(false);
        savebutton->setAutoDefault(false);
        exitbutton = new ScreenButton(
            "\\<Close", [this] { screen_.closeScreen(); }, this);
        exitbutton->setObjectName("exitbutton");
        exitbutton->setToolTip("Click to exit this screen...");
        exitbutton->setAutoDefault(false);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(savebutton);
        row->addWidget(exitbutton);
    }
    // Save becomes enabled at the first edit and stays so until a save.
    bool navupdate() override {
        const bool changed = screen_.hasChanges();
        if (!savebutton->isEnabled() && changed) savebutton->setEnabled(true);
        return changed;
    }
    QPushButton* savebutton = nullptr;
    QPushButton* exitbutton = nullptr;

  private:
    sys_system& screen_;
};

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
    auto file = framework::resourceFile("registry.ini");
    return file.empty() ? QString() : qt(platform::iniRead(file, "REGISTRY", "DownloadAddress"));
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
    connect(txtRpassword_, &QLineEdit::textEdited, this,
            [this] { keepStoredPassword_[0] = false; });
    connect(txtDpassword_, &QLineEdit::textEdited, this,
            [this] { keepStoredPassword_[1] = false; });
    // Each keystroke in these boxes tells the bar; every box tells it when left.
    for (auto* box : {txtOrganization_, txtRpassword_, txtDpassword_, txtSan_, txtSanexpires_})
        connect(box, &QLineEdit::textEdited, this, [box] { framework::tellBar(box); });

    auto spinBox = [this](const char* name) {
        auto* box = new SelectingSpinBox(this);
        box->setObjectName(name);
        box->setRange(kMinDays, kMaxDays);
        box->setAccelerated(false);
        connect(box, &QSpinBox::valueChanged, this, [box] { framework::tellBar(box); });
        return box;
    };
    spnNotifydays_ = spinBox("spnNotifydays");
    spnComplydays_ = spinBox("spnComplydays");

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
    const int cell = QFontMetrics(fixed).horizontalAdvance('0');
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->setContentsMargins(lstStatistics_->frameWidth() + 3, 0, 0, 0);
    struct ColumnLabel {
        const char* caption;
        const char* name;
        int chars;
        Qt::Alignment align;
    };
    // Over the characters of a line: 0-7 the area code, 8-29 the stamp, 30-43 the count (right
    // aligned), 44-56 the update-before date (at its right).
    for (const ColumnLabel& c :
         {ColumnLabel{"AreaCd", "lblAreaCd", 8, Qt::AlignLeft},
          ColumnLabel{"Last Update", "lblLastUpdate", 22, Qt::AlignLeft},
          ColumnLabel{"Count", "lblCount", 14, Qt::AlignRight},
          ColumnLabel{"Update Before", "lblUpdateBefore", 13, Qt::AlignRight}}) {
        auto* label = new framework::stdlabel(c.caption, this);
        label->setObjectName(c.name);
        label->setFont(fixed);
        label->setFixedWidth(cell * c.chars);
        label->setAlignment(c.align | Qt::AlignVCenter);
        columns->addWidget(label);
    }
    columns->addStretch(1);
    lstStatistics_->setMinimumWidth(cell * 62 + 30);
    lstStatistics_->setMinimumHeight(QFontMetrics(fixed).lineSpacing() * 9);

    cmdPrint_ = new ScreenButton(
        "\\<Print NDNC Statistics", [this] { printStatistics(); }, this);
    cmdPrint_->setObjectName("cmdPrint");
    cmdPrint_->setAutoDefault(false);
    cmdNoSell_ = new ScreenButton(
        "Select 'No-Sell' \\<Zones", [this] { openNoSell(); }, this);
    cmdNoSell_->setObjectName("cmdNoSell");
    cmdNoSell_->setAutoDefault(false);
    lnkDownloads_ =
        new framework::xhyperlabel("Access DNC Registry Downloads", downloadAddress(), this);
    lnkDownloads_->setObjectName("lnkDownloads");

    stdcontrols1_ = new SystemControlBar(*this, this);

    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(instructions);
    left->addLayout(fields);
    left->addStretch(1);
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
    if (!loadRecord()) return;
    auto session = this->session();
    listComplyDays_ = spnComplydays_->value();
    auto statistics = readNdncStatistics(**session, listComplyDays_);
    (void)(*session)->closeAll();
    if (!statistics.isOk()) {
        Utilities.msgbox(statistics.status().message(), "SYSERROR");
        return;
    }
    statistics_ = std::move(*statistics);
    for (const std::string& line : ndncStatisticsLines(statistics_))
        lstStatistics_->addItem(qt(line));
    opened_ = true;
    txtRegistered_->setFocus();
}

bool sys_system::loadRecord() {
    auto session = this->session();
    if (!session.isOk()) {
        Utilities.msgbox(session.status().message(), "SYSERROR");
        return false;
    }
    auto read = readSystemRecord(**session);
    (void)(*session)->closeAll();
    if (!read.isOk()) {
        Utilities.msgbox(read.status().message(), "SYSERROR");
        return false;
    }
    keepStoredPassword_ = {};
    loading_ = true;
    newRecord_ = !*read;
    record_ = *read ? std::move(**read) : newSystemRecord();

    const auto text = [&](std::string_view field) {
        return qt(std::get<std::string>(record_.get(field)));
    };
    txtRegistered_->setText(text("registered"));
    txtOrganization_->setText(text("organization"));
    txtSan_->setText(text("san"));
    txtSanexpires_->setText(
        qt(store::formatDate(std::get<store::Date>(record_.get("sanexpires")))));
    // The boxes' limits are the screen's; a stored count outside them shows at the nearest end.
    spnNotifydays_->setValue(static_cast<int>(std::get<std::int64_t>(record_.get("notifydays"))));
    spnComplydays_->setValue(static_cast<int>(std::get<std::int64_t>(record_.get("complydays"))));

    std::optional<platform::SecretBox> box;
    std::string problem;
    int index = 0;
    for (auto [field, widget] :
         {std::pair{"rpassword", txtRpassword_}, {"dpassword", txtDpassword_}}) {
        const std::string& stored = std::get<std::string>(record_.get(field));
        std::string shown = stored;
        if (platform::isProtected(stored)) {
            if (!box && problem.empty()) {
                auto opened = platform::SecretBox::open();
                if (opened.isOk())
                    box.emplace(std::move(*opened));
                else
                    problem = opened.status().message();
            }
            auto clear = box ? box->unprotect(stored) : Result<std::string>(Status::error(problem));
            if (clear.isOk()) {
                shown = std::move(*clear);
            } else {
                shown.clear();
                keepStoredPassword_[static_cast<std::size_t>(index)] = true;
                if (problem.empty()) problem = clear.status().message();
            }
        }
        widget->setText(qt(shown));
        ++index;
    }
    if (!problem.empty())
        Utilities.msgbox(problem +
                             "\r\rThe password is kept as it is stored unless you type a "
                             "new one.",
                         "SYSINFO");

    loadedValues_ = shownValues();
    loading_ = false;
    stdcontrols1_->navupdate();
    return true;
}

std::string sys_system::shownValues() const {
    std::string values;
    for (const SettingField& field : settingFields()) {
        QWidget* box = boxOf(field.name);
        if (auto* spin = qobject_cast<QSpinBox*>(box))
            values += std::to_string(spin->value());
        else
            values += static_cast<QLineEdit*>(box)->text().toStdString();
        values += '\x1f';
    }
    return values;
}

bool sys_system::hasChanges() const {
    if (loading_) return false;  // the boxes are being filled from the record
    return newRecord_ || shownValues() != loadedValues_;
}

QWidget* sys_system::boxOf(std::string_view field) const {
    if (field == "registered") return txtRegistered_;
    if (field == "organization") return txtOrganization_;
    if (field == "rpassword") return txtRpassword_;
    if (field == "dpassword") return txtDpassword_;
    if (field == "san") return txtSan_;
    if (field == "sanexpires") return txtSanexpires_;
    if (field == "notifydays") return spnNotifydays_;
    return spnComplydays_;
}

std::optional<SystemRecord> sys_system::edited() {
    SystemRecord record = record_;
    for (const SettingField& field : settingFields()) {
        QWidget* box = boxOf(field.name);
        std::string text;
        if (auto* spin = qobject_cast<QSpinBox*>(box))
            text = std::to_string(spin->value());
        else if (field.kind == SettingKind::Date)
            text = dateEntry(static_cast<QLineEdit*>(box)->text());
        else
            text = static_cast<QLineEdit*>(box)->text().toStdString();
        const std::size_t password = field.name == "rpassword" ? 0 : 1;
        if (field.kind == SettingKind::Password && keepStoredPassword_[password] && text.empty())
            continue;
        auto value = parseSetting(field, text);
        if (!value.isOk()) {
            Utilities.msgbox(value.status().message(), "DATAERROR");
            box->setFocus();
            return std::nullopt;
        }
        record.set(field.name, std::move(*value));
    }
    return record;
}

bool sys_system::daysPass() {
    Status days = checkAlertDays(spnNotifydays_->value(), spnComplydays_->value());
    if (days.isOk()) return true;
    Utilities.msgbox(days.message(), "DATAERROR");
    spnNotifydays_->setFocus();
    return false;
}

bool sys_system::save() {
    if (!daysPass()) return false;
    auto record = edited();
    if (!record) return false;
    if (!commit(*record)) return false;
    Utilities.msgbox("Data has been saved.", "DATAINFO");
    return true;
}

bool sys_system::commit(SystemRecord record) {
    auto session = this->session();
    Status saved = session.isOk() ? Status::ok() : session.status();
    if (saved.isOk() && !newRecord_) {
        // Only over the record as it was read: another user's change meanwhile is not overwritten.
        auto current = readSystemRecord(**session);
        if (!current.isOk())
            saved = current.status();
        else if (!*current || (*current)->values != record_.values)
            saved = Status::busy("Record has been modified by another user.");
    }
    if (saved.isOk()) saved = saveSystemRecord(**session, record);
    if (session.isOk()) (void)(*session)->closeAll();
    if (!saved.isOk()) {
        const int number = saved.code() == Status::Code::Busy ? kUpdateConflict : 0;
        Utilities.msgbox("Error #" + std::to_string(number) + " - " + saved.message() +
                             "\r\rThere was an error saving the data.\rAll changes have been "
                             "undone and the data restored.\r\rDouble check your input and retry.",
                         "DATAERROR");
        loadRecord();  // the record as it stands now
        return false;
    }
    record_ = std::move(record);
    newRecord_ = false;
    keepStoredPassword_ = {};
    loadedValues_ = shownValues();
    stdcontrols1_->savebutton->setEnabled(false);
    return true;
}

void sys_system::closeScreen() {
    if (!daysPass()) return;
    if (hasChanges() || stdcontrols1_->savebutton->isEnabled()) {
        if (Utilities.msgbox("Do you want to save your changes?", "QUESTION") ==
            framework::box::kAnswerYes) {
            // An entry the rules refuse keeps the screen open; a failed save, reported, closes it.
            auto record = edited();
            if (!record) return;
            commit(std::move(*record));
        } else if (Utilities.msgbox("Are you sure you want to discard changes?", "BIGQUESTION") !=
                   framework::box::kAnswerYes) {
            return;
        }
    }
    accept();
}

void sys_system::printStatistics() {
    framework::ports().report->show(vyxdnc_statistics(statistics_, listComplyDays_, localNow()));
}

void sys_system::openNoSell() {
    Utilities.msgbox("\"Select 'No-Sell' Zones\" is not available yet.", "SYSINFO");
}

}  // namespace norvane::shell
