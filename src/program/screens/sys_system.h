#pragma once
// sys_system: the modal screen "Norvane System Information". It edits the system record (the
// company, the registry account and its two passwords, the two day counts of the alerts), shows
// the national list's statistics per area code and prints them, links to the registry's
// download page and opens the no-sell zones screen. The record is edited in the buffer of the
// screen's control bar (alias `system`: Save and Close); the passwords are shown masked and
// stored protected (program/system_settings.h); Save and Close first check that Alert Days does
// not exceed Compliance Days. Below the fields it says which store the program works on (the
// engine, and for a server its host and database; never a password).

#include <QSpinBox>
#include <array>
#include <string>

#include "framework/widgets/std_form.h"
#include "program/dnc_statistics.h"
#include "program/system_settings.h"

class QLabel;
class QListWidget;
class QLineEdit;

namespace norvane::framework {
class _stdbtn;
class stdcontrols;
class stdtextbox;
class xhyperlabel;
}  // namespace norvane::framework

namespace norvane::program {

// A spin box whose value is selected when it takes the focus.
class SelectingSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    using QSpinBox::QSpinBox;

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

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

    // Save: the day counts and the expiry date are checked, the passwords protected, and then
    // the control bar saves.
    void save();
    // Close: the day counts and the expiry date are checked, the passwords protected, and then
    // the control bar closes with its save prompt.
    void closeScreen();
    // "Print NDNC Statistics": the report of the list's rows in the report output.
    void printStatistics();
    // "Select 'No-Sell' Zones".
    void openNoSell();
    // Shows the system record as the buffer holds it.
    void refresh() override;

    // Where the link label goes (the registry's download page).
    static QString downloadAddress();

  private:
    void build();
    void load();
    // Puts a box's value into the buffered record.
    void edit(std::string_view field, const std::string& text);
    bool daysPass();
    // A typed expiry date that is no date is refused (DATAERROR, focus on the box).
    bool datePasses();
    // Replaces each password held in the clear in the buffer with its protected form; false (the
    // message shown) when the user's key cannot be opened.
    bool protectPasswords();
    // Reads the national statistics into the list (and the printed report); false after a
    // message when they cannot be read.
    bool fillStatistics();

    bool opened_ = false;
    bool loading_ = false;
    store::BufferedTable* system_ = nullptr;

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
    QLabel* lblStore_ = nullptr;  // which store the program works on
    framework::stdcontrols* stdcontrols1_ = nullptr;
};

}  // namespace norvane::program
