#pragma once
// sys_system: the modal screen "Norvane System Information". It edits the system record (the
// company, the registry account and its two passwords, the two day counts of the alerts), shows
// the national list's statistics per area code and prints them, links to the registry's
// download page and opens the no-sell zones screen. The passwords are shown masked and stored
// protected (shell/system_settings.h); Save and Close first check that Alert Days does not
// exceed Compliance Days.

#include <QSpinBox>
#include <array>
#include <string>

#include "framework/widgets/std_form.h"
#include "shell/dnc_statistics.h"
#include "shell/system_settings.h"

class QListWidget;
class QLineEdit;

namespace norvane::framework {
class _stdbtn;
class stdtextbox;
class xhyperlabel;
}  // namespace norvane::framework

namespace norvane::shell {

// A spin box whose value is selected when it takes the focus.
class SelectingSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    using QSpinBox::QSpinBox;

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

class SystemControlBar;

class sys_system : public framework::stdform {
    Q_OBJECT
  public:
    // The main menu passes true; the screen does not use the argument.
    explicit sys_system(bool fromMenu = true, QWidget* parent = nullptr);
    ~sys_system() override;

    // False when the system record could not be read (the message has been shown); exec() then
    // returns at once.
    bool opened() const { return opened_; }
    int exec() override;

    // Whether the boxes hold what was not saved yet (a new record counts).
    bool hasChanges() const;
    // The Save button: checks the day counts and the entries, saves and says so; true when saved.
    bool save();
    // The Close button: checks the day counts, asks about unsaved changes, and closes.
    void closeScreen();
    // "Print NDNC Statistics": the report of the list's rows in the report output.
    void printStatistics();
    // "Select 'No-Sell' Zones".
    void openNoSell();

    // Where the link label goes (the registry's download page).
    static QString downloadAddress();

  private:
    void build();
    // The record and the statistics list, when the screen opens.
    void load();
    // The record into the boxes; false (the message shown) when it cannot be read.
    bool loadRecord();
    // Writes the record over the one read; a failure is reported and the boxes show the record
    // as it stands.
    bool commit(SystemRecord record);
    // The record with the boxes' values; a refused entry is shown as DATAERROR and puts the focus
    // on its box.
    std::optional<SystemRecord> edited();
    // The day counts' check of Save and Close; the message and the focus on Alert Days on refusal.
    bool daysPass();
    QWidget* boxOf(std::string_view field) const;
    std::string shownValues() const;

    bool opened_ = false;
    bool loading_ = false;
    SystemRecord record_;  // as read (or new)
    bool newRecord_ = false;
    std::string loadedValues_;
    // A stored password that cannot be opened with the user's key is written back as it was,
    // unless a new one is typed.
    std::array<bool, 2> keepStoredPassword_{};
    std::int64_t listComplyDays_ = kDefaultComplyDays;
    NdncStatistics statistics_;

    framework::stdtextbox* txtRegistered_ = nullptr;
    framework::stdtextbox* txtOrganization_ = nullptr;
    framework::stdtextbox* txtRpassword_ = nullptr;
    framework::stdtextbox* txtDpassword_ = nullptr;
    framework::stdtextbox* txtSan_ = nullptr;
    framework::stdtextbox* txtSanexpires_ = nullptr;
    SelectingSpinBox* spnNotifydays_ = nullptr;
    SelectingSpinBox* spnComplydays_ = nullptr;
    QListWidget* lstStatistics_ = nullptr;
    framework::_stdbtn* cmdPrint_ = nullptr;
    framework::_stdbtn* cmdNoSell_ = nullptr;
    framework::xhyperlabel* lnkDownloads_ = nullptr;
    SystemControlBar* stdcontrols1_ = nullptr;
};

}  // namespace norvane::shell
