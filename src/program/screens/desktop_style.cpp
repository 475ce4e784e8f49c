/*
 * Gives the whole application one look, built from a base style, a palette, a minimum font size
 * and a style sheet. The palette colours what the style draws itself, and the style sheet adds
 * borders, padding and state colours for particular widgets. Several colours appear in both, such
 * as the ink, the highlight blue and the disabled greys, so a change to one has to be made in the
 * other.
 */
#include "program/screens/desktop_style.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "framework/widgets/resources.h"

namespace norvane::program {
namespace {

// Some rules depend on names set elsewhere: the object names sys_main and rule, and the properties
// muted and menuButton. A default button has a border one pixel thicker and padding one pixel
// smaller, 2 + 5 against 1 + 6 vertically and 2 + 15 against 1 + 16 horizontally, so it keeps the
// size of the others.
constexpr const char* kStyleSheet = R"(
QWidget#sys_main, QDialog { background: #f6f7f9; }
QLabel[muted="true"] { color: #5f6b7a; }
QFrame#rule { color: #d9dde3; }
QPushButton {
    padding: 6px 16px;
    border: 1px solid #c4cad3;
    border-radius: 6px;
    background: #ffffff;
    color: #1f2933;
    min-width: 64px;
}
QPushButton:hover { border-color: #1a5fb4; background: #f2f7fe; }
QPushButton:pressed { background: #dce9fb; }
QPushButton:focus { border: 1px solid #1a5fb4; }
QPushButton:default { border: 2px solid #1a5fb4; padding: 5px 15px; }
QPushButton:disabled { color: #a0a7b1; background: #f1f2f4; border-color: #dde1e6; }
QPushButton[menuButton="true"] {
    text-align: left;
    padding: 8px 14px;
    font-size: 11pt;
}
QLineEdit, QPlainTextEdit, QTextEdit, QListWidget, QTableView {
    border: 1px solid #c4cad3;
    border-radius: 4px;
    background: #ffffff;
    selection-background-color: #1a5fb4;
}
QLineEdit { padding: 3px 6px; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QListWidget:disabled,
QTableView:disabled { background: #f1f2f4; color: #a0a7b1; border-color: #dde1e6; }
QLineEdit:focus, QPlainTextEdit:focus, QListWidget:focus, QTableView:focus {
    border-color: #1a5fb4;
}
/* A grid cell's editor has the height of its row: a box's frame and padding would leave its
   text a sliver. */
QAbstractItemView QLineEdit { border: none; border-radius: 0px; padding: 0px 2px; }
QHeaderView::section {
    background: #eef1f5;
    border: none;
    border-right: 1px solid #d9dde3;
    border-bottom: 1px solid #d9dde3;
    padding: 3px 6px;
}
QProgressBar {
    border: 1px solid #c4cad3;
    border-radius: 5px;
    background: #ffffff;
    text-align: center;
    min-height: 18px;
}
QProgressBar::chunk { background: #1a5fb4; border-radius: 4px; }
QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
QToolTip { color: #1f2933; background: #ffffff; border: 1px solid #c4cad3; padding: 4px; }
)";

}  // namespace

void applyDesktopStyle(QApplication& app) {
    // Set before the palette is read, so that standardPalette() below is Fusion's own. The
    // application takes ownership of the style.
    app.setStyle(QStyleFactory::create("Fusion"));
    // The colours of enabled controls go to the active and inactive groups only; the disabled
    // group gets its own greys, so that a disabled control is seen to be disabled.
    QPalette palette = app.style()->standardPalette();
    const QColor ink(0x1f, 0x29, 0x33);
    // Naming the two groups leaves the disabled group untouched; setColor without a group would
    // change all three.
    auto set = [&](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
    };
    set(QPalette::Window, QColor(0xf6, 0xf7, 0xf9));
    set(QPalette::WindowText, ink);
    set(QPalette::Base, Qt::white);
    set(QPalette::AlternateBase, QColor(0xf2, 0xf4, 0xf7));
    set(QPalette::Text, ink);
    set(QPalette::Button, Qt::white);
    set(QPalette::ButtonText, ink);
    set(QPalette::Highlight, QColor(0x1a, 0x5f, 0xb4));
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::ToolTipBase, Qt::white);
    set(QPalette::ToolTipText, ink);
    const QColor faded(0xa0, 0xa7, 0xb1);
    const QColor dimmed(0xf1, 0xf2, 0xf4);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::HighlightedText, QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, faded);
    // The same colour as in the enabled groups, so a disabled panel does not stand out from its
    // surroundings.
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(0xf6, 0xf7, 0xf9));
    palette.setColor(QPalette::Disabled, QPalette::Base, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Button, dimmed);
    // A grey selection replaces the blue one, so selected text in a disabled control does not look
    // active.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xc4, 0xca, 0xd3));
    app.setPalette(palette);
    QFont font = app.font();
    // Raises small type and leaves larger type alone: 9 points become 10, while 12 stay 12. A font
    // sized in pixels reports -1 here, so it is set to 10 points too.
    if (font.pointSizeF() < 10) font.setPointSizeF(10);
    app.setFont(font);
    app.setStyleSheet(kStyleSheet);
    app.setWindowIcon(framework::resourceIcon("logo.svg", QSize(64, 48)));
}

}  // namespace norvane::program
