/*
 * Shows the program's main menu: a header with the version texts over a grid of nine buttons. A
 * table gives each button its caption, object name and icon, and the table index, cast to the
 * Button enum, tells press() which screen to open. Six of the screens run modally on the stack,
 * while the scrub list and the number look-up are separate windows that live beside the menu. A
 * menu opened by the start-up also marks its existence in a process-wide flag and ends the event
 * loop when it closes.
 */
#include "program/screens/sys_main.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/widgets/captions.h"
#include "framework/widgets/qt_text.h"
#include "framework/widgets/resources.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/xhyper_label.h"
#include "imports/screens/import_ndnc_list.h"
#include "imports/screens/import_sdnc_list.h"
#include "imports/screens/maintain_cdnc_list.h"
#include "imports/screens/maintain_exemptions.h"
#include "program/screens/maker_info.h"
#include "program/screens/program_version.h"
#include "program/screens/sys_about.h"
#include "program/screens/sys_system.h"
#include "scrub/screens/look_up_number.h"
#include "scrub/screens/process_scrub_list.h"

namespace norvane::program {
namespace {

struct ButtonDef {
    const char* caption;
    const char* name;
    const char* icon;
};

// In the order of the menu's button group (sys_main::Button).
constexpr ButtonDef kButtons[sys_main::kButtonCount] = {
    {"Scrub A Call \\<List", "btnScrubList", "icon_scrub.svg"},
    {"System \\<Information", "btnSystemInformation", "icon_settings.svg"},
    {"\\<About QOR...", "btnAbout", "icon_about.svg"},
    {"\\<Quit", "btnQuit", "icon_quit.svg"},
    {"Import \\<National DNC List", "btnImportNational", "icon_national.svg"},
    {"Maintain \\<Company DNC List", "btnCompanyList", "icon_company.svg"},
    {"Look Up Sin\\<gle Numbers", "btnLookUp", "icon_lookup.svg"},
    {"Import \\<State DNC Lists", "btnImportState", "icon_state.svg"},
    {"Maintain \\<Exemptions", "btnExemptions", "icon_company.svg"},
};

constexpr const char* kNotCompiledProduct = "* NOT A COMPILED APP *";
constexpr const char* kUnknownCopyright = "*** UNKNOWN ***";

// Returned by reference so that the constructor and destructor can write it, while the static
// openedByStartup() reads it without needing a pointer to the menu. It is a flag and not a count,
// so it supposes one start-up menu at a time.
bool& startupMenuExists() {
    static bool exists = false;
    return exists;
}

using framework::qt;

}  // namespace

// build() has to come first of the three calls at the end, since the other two work on the buttons
// and labels it creates.
sys_main::sys_main(bool openedByStartup, QWidget* parent)
    // A close box and a minimise button; the menu has one size, so no maximise button.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Utilities(this),
      openedByStartup_(openedByStartup) {
    setObjectName("sys_main");
    setWindowTitle("Norvane");
    if (openedByStartup_) startupMenuExists() = true;
    build();
    setenabled();
    setcaption();
}

sys_main::~sys_main() {
    // Only a menu that set the flag clears it; destroying one opened in another way leaves the
    // flag alone.
    if (openedByStartup_) startupMenuExists() = false;
    // Without this the forms would keep a pointer to a destroyed window. The comparison leaves
    // another window's registration untouched.
    if (framework::stdform::mainWindow() == this) framework::stdform::setMainWindow(nullptr);
}

bool sys_main::openedByStartup() {
    return startupMenuExists();
}

// Valid only after build() has filled the array. The buttons belong to this window, so callers
// must not delete them.
QPushButton* sys_main::button(Button which) const {
    return buttons_[static_cast<std::size_t>(which)];
}

void sys_main::build() {
    MakerInfo maker = readMakerInfo();

    // A link label without text: the picture set below takes its place, so the logo leads to the
    // same address as the site line further down.
    auto* logo = new framework::xhyperlabel(QString(), qt(maker.webAddress), this);
    logo->setObjectName("lnkLogo");
    logo->setPixmap(framework::resourcePicture("logo.svg", QSize(223, 168), devicePixelRatio()));
    logo->setFixedSize(223, 168);
    logo->setToolTip(qt(maker.webCaption));

    product_ = new QLabel(this);
    product_->setObjectName("lblProduct");
    QFont productFont = product_->font();
    productFont.setPointSizeF(productFont.pointSizeF() * 2.2);
    productFont.setBold(true);
    product_->setFont(productFont);

    copyright_ = new QLabel(this);
    copyright_->setObjectName("lblCopyright");
    copyright_->setWordWrap(true);
    copyright_->setProperty("muted", true);

    auto* tagline = new QLabel("Do-not-call compliance for telemarketing", this);
    tagline->setObjectName("lblTagline");
    tagline->setProperty("muted", true);

    auto* site = new framework::xhyperlabel(qt(maker.webCaption), qt(maker.webAddress), this);
    site->setObjectName("lnkWebSite");

    auto* title = new QVBoxLayout;
    title->setSpacing(6);
    title->addStretch(1);
    title->addWidget(product_);
    title->addWidget(tagline);
    title->addSpacing(10);
    title->addWidget(copyright_);
    title->addWidget(site);
    title->addStretch(1);

    auto* header = new QHBoxLayout;
    header->setSpacing(24);
    header->addWidget(logo, 0, Qt::AlignTop);
    header->addLayout(title, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName("rule");

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    // Index 6, the look-up button, goes to row 6 % 4 = 2 and column 6 / 4 = 1, the third place on
    // the right. Index 8 bypasses the formula, which would put it in row 0 of a third column.
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonDef& def = kButtons[i];
        auto* button = new QPushButton(framework::accessCaption(def.caption), this);
        button->setObjectName(def.name);
        button->setProperty("menuButton", true);
        button->setAutoDefault(false);
        button->setIcon(framework::resourceIcon(def.icon, QSize(22, 22)));
        button->setIconSize(QSize(22, 22));
        button->setMinimumHeight(44);
        // The cast relies on kButtons and the enum having the same order. If a row moved in only
        // one of them, a button would open another button's screen.
        auto which = static_cast<Button>(i);
        // `which` is captured by value because it is gone once this pass of the loop ends, long
        // before any click.
        connect(button, &QPushButton::clicked, this, [this, which] { press(which); });
        buttons_[static_cast<std::size_t>(i)] = button;
        // Buttons 1 to 4 stand in the left column, 5 to 8 in the right one, 9 below them.
        if (i < 8)
            grid->addWidget(button, i % 4, i / 4);
        else
            grid->addWidget(button, 4, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(18);
    layout->addLayout(header);
    layout->addWidget(rule);
    layout->addLayout(grid);

    // Sets a minimum width only: a hint of 640 by 480 becomes 700 by 480, while 820 by 480 stays
    // as it is. Centring follows because it needs the final size.
    setFixedSize(sizeHint().expandedTo(QSize(700, 0)));
    framework::stdform::centre(*this, framework::CentreOn::Screen);
}

// The caption decides: emptying one in kButtons takes that button off the menu, with no change to
// the enum or to the order of the others.
void sys_main::setenabled() {
    for (QPushButton* button : buttons_) {
        bool shown = !button->text().isEmpty();
        button->setEnabled(shown);
        button->setVisible(shown);
    }
}

// Runs once at construction and again after the system screen, so it sets both labels on either
// path. The version shown here is the product version, whereas the About screen shows the file
// version; the two fields of a record can differ.
void sys_main::setcaption() {
    auto record = programVersionRecord();
    if (!record) {
        product_->setText(kNotCompiledProduct);
        copyright_->setText(kUnknownCopyright);
        return;
    }
    product_->setText(qt(record->productName));
    copyright_->setText(qt(record->legalCopyright + " Version: " + record->productVersion));
}

// The cases that declare a local screen need their own braces, because a switch may not jump past
// an initialised variable into a later case.
void sys_main::press(Button which) {
    switch (which) {
        case Button::About: {
            // The empty flag has to be written out to reach the second argument; the menu is
            // passed there as the parent.
            sys_about about(std::nullopt, this);
            about.exec();
            break;
        }
        case Button::Quit:
            // Goes through closeEvent(), so Quit and the close box end the program in the same
            // way.
            close();
            break;
        case Button::SystemInformation: {
            sys_system screen(true, this);
            screen.exec();
            // The settings screen may change what the labels show.
            setcaption();
            break;
        }
        case Button::ImportNational: {
            imports::import_ndnc_list screen(this);
            screen.exec();
            break;
        }
        case Button::ScrubList: {
            // Modeless: the menu stays usable; the screen deletes itself when it closes.
            auto* screen = new scrub::process_scrub_list(this);
            // A screen that did not open is never shown, so it would never close and delete
            // itself, and as a child it would stay until the menu is destroyed. deleteLater()
            // frees it once control is back in the event loop.
            if (screen->opened())
                screen->show();
            else
                screen->deleteLater();
            break;
        }
        case Button::LookUp: {
            // Beside the menu, which stays usable; the window ends itself on Close.
            auto* lookUp = new scrub::look_up_number(this);
            // Each press creates another window, so several can be open at once. Without this
            // attribute the closed ones would pile up as hidden children of the menu.
            lookUp->setAttribute(Qt::WA_DeleteOnClose);
            lookUp->show();
            break;
        }
        case Button::CompanyList: {
            imports::maintain_cdnc_list screen(this);
            screen.exec();
            break;
        }
        case Button::Exemptions: {
            imports::maintain_exemptions screen(this);
            screen.exec();
            break;
        }
        case Button::ImportState: {
            imports::import_sdnc_list screen(this);
            screen.exec();
            break;
        }
    }
}

// The base handler runs first, so that the test below sees its decision on the event.
void sys_main::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The explicit exit ends the program even while a look-up or scrub window is still open; by
    // default Qt would wait for the last window to close. A menu not opened by the start-up just
    // closes.
    if (event->isAccepted() && openedByStartup_) QCoreApplication::exit(0);
}

}  // namespace norvane::program
