#pragma once
// The desktop's message box: a modal QMessageBox with the title, buttons, icon and default
// button asked for, answering with the Windows answer codes (OK 1, Cancel 2, Abort 3, Retry 4,
// Ignore 5, Yes 6, No 7).

#include <QMessageBox>

#include "framework/ports.h"

namespace norvane::framework {

// The box carries the Windows icon number it was asked for under this property (the picture it
// shows is the program's own drawing of that icon).
inline constexpr const char* kBoxIconProperty = "boxIcon";

class QtPrompter : public Prompter {
  public:
    // Shows the box over the screen the person works in (dialogOwner()), application-modal and
    // above it, and waits for the answer. The
    // text is plain text; its carriage returns break lines. Closing a box without answering
    // gives Cancel where it has one, else No where it has one, else its only button's answer.
    int show(const MessageBoxRequest& request) override;

    // The icon of a Windows icon number (16, 32, 48, 64); NoIcon for any other.
    static QMessageBox::Icon iconOf(int icon);
    // The text as the box shows it: "\r\n" and "\r" become line breaks, and a word too long for
    // a line (a path, a long file name) may break after its separators and every 24 characters
    // (an invisible zero-width space), so that wrapping never has to cut it.
    static QString boxText(const std::string& text);
};

}  // namespace norvane::framework
