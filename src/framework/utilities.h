#pragma once
// utilities: the framework's services that every screen shares — the message box service, the
// low-level file error checker, finding the program's executable, handing an address to the
// shell, and the settings file.
//
// The object keeps no state of its own; it reaches the person only through framework::ports()
// (the Prompter for every box, the ShellPort for gourl). Screens carry one as their member
// `Utilities`; code without a screen makes one for the call.

#include <filesystem>
#include <optional>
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

    // When the latest low-level file operation (platform/low_level_file.h) failed, shows
    // "Read/Write Operation Failed...#" and its number right-aligned in five columns, titled with
    // the error's text, and returns true; otherwise shows nothing and returns false.
    bool errchk();

    // Shows "Error #: " and the number right-aligned in five columns, titled "Application Error!".
    void errhandler(int number);

    // The name of the first executable (a regular file with an execute bit) in `folder` (empty:
    // the current folder), in the order the folder lists them, whose version record gives this
    // file description (both trimmed and upper-cased); nothing when none does.
    std::optional<std::string> getexename(const std::string& description = "MAIN PROGRAM",
                                          const std::filesystem::path& folder = {});

    // Asks the shell to perform `action` on `target`. An empty target does nothing and returns -1.
    // An empty action is "OPEN", an empty folder the system's temporary folder. Returns the shell's
    // result: greater than 32 is success.
    int gourl(const std::string& target, const std::string& action = "OPEN",
              const std::string& folder = "", const std::string& parameters = "");

    // The entry's value in the section of the settings file (at most 254 characters), or empty
    // when the file, the section or the entry is missing.
    std::string ini_read(const std::string& section, const std::string& entry,
                         const std::filesystem::path& file);

    // Writes the entry into its section of the settings file, creating the file when missing.
    // A file that cannot be created shows the FATALERROR message naming its full path and returns
    // false without writing; a write that fails shows a FATALERROR message with the reason and
    // returns false as well. Returns true once written.
    bool ini_write(const std::string& section, const std::string& entry, const std::string& value,
                   const std::filesystem::path& file);
};

}  // namespace norvane::framework
