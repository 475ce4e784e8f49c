#pragma once
// utilities: the message box service that every screen shares. The type of a message gives its
// title, buttons and icon (message_types.h).
//
// The object keeps no state of its own; it reaches the person only through framework::ports()
// (the Prompter for every box). Screens carry one as their member `Utilities`; code without a
// screen makes one for the call. The framework's other services stand in files of their own: the
// boxes for error numbers (error_boxes.h), the program's executable (executable_name.h), handing
// an address to the shell (open_link.h) and the settings file (settings_file.h).

#include <string>

#include "framework/message_types.h"
#include "framework/ports.h"

namespace norvane::framework {

class utilities {
  public:
    // The message box service: the type (msgtype::kSysError, ...) gives the title, buttons and
    // icon; the default button is always the first. A text holding " EXIT" (upper-cased) gets the
    // title "Confirm to Exit..." whatever the type. Returns the answer code (box::kAnswer*).
    int msgbox(const std::string& text, const msgtype::MessageType& type);
    // The text alone: a Yes/No question titled "Action Confirm...".
    int msgbox(const std::string& text);
    // No arguments: "Are you sure?" as a Yes/No question titled "Action Confirm...".
    int msgbox();

    // Shows a box with exactly these settings and returns the answer code.
    int messagebox(const std::string& text = "Click OK to continue",
                   const std::string& title = "Proceed?", int buttons = box::kOk,
                   int icon = box::kIconQuestion, int defaultButton = box::kDefaultFirst);
};

}  // namespace norvane::framework
