#pragma once
// sys_main: the main menu, the program's main window. Its eight buttons open the program's
// screens; it shows the product's name, copyright and version, the logo and the link to the
// maker's web site. The start-up opens it with the flag true, and then closing it (Quit or the
// window's close box) ends the program's event loop; a menu opened with false closes alone.

#include <QCloseEvent>
#include <QWidget>
#include <array>

#include "framework/widgets/form_utilities.h"

class QLabel;
class QPushButton;

namespace norvane::framework {
class xhyperlabel;
}

namespace norvane::program {

class sys_main : public QWidget {
    Q_OBJECT
  public:
    // The buttons in the order of the menu's button group.
    enum class Button {
        ScrubList,
        SystemInformation,
        About,
        Quit,
        ImportNational,
        CompanyList,
        LookUp,
        ImportState,
        Exemptions,
    };
    static constexpr int kButtonCount = 9;

    explicit sys_main(bool openedByStartup, QWidget* parent = nullptr);
    ~sys_main() override;

    // The services through which the start-up and the alerts show their messages.
    framework::FormUtilities Utilities;

    // Whether a menu that the start-up opened exists (the program-wide flag).
    static bool openedByStartup();

    QPushButton* button(Button which) const;

    // Every button enabled and visible exactly when its caption is not empty.
    void setenabled();
    // The product and copyright labels from the program's version record.
    void setcaption();

    // Runs a button's action, as its click does.
    void press(Button which);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();

    bool openedByStartup_;
    std::array<QPushButton*, kButtonCount> buttons_{};
    QLabel* product_ = nullptr;
    QLabel* copyright_ = nullptr;
};

}  // namespace norvane::program
