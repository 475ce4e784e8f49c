#include "framework/utilities.h"

#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "framework/ports.h"
#include "platform/ini_file.h"
#include "platform/low_level_file.h"
#include "platform/text.h"
#include "platform/version_record.h"

namespace norvane::framework {
namespace {

using msgtype::MessageType;

constexpr const MessageType* kMessageTypes[] = {
    &msgtype::kDataInfo,       &msgtype::kSecurity,
    &msgtype::kSysError,       &msgtype::kSysInfo,
    &msgtype::kSysReq,         &msgtype::kQuestion,
    &msgtype::kBigQuestion,    &msgtype::kBigQuestionCancel,
    &msgtype::kBiggerQuestion, &msgtype::kBiggerQuestionCancel,
    &msgtype::kProcessError,   &msgtype::kDataError,
    &msgtype::kExitSave,       &msgtype::kFatalError,
};
constexpr MessageType kConfirm = {"", "Action Confirm...", box::kYesNo, box::kIconQuestion};
constexpr std::string_view kExitTitle = "Confirm to Exit...";

// What the file errors are called in errchk's title.
std::string_view fileErrorText(int error) {
    switch (error) {
        case 2:
            return "File not found";
        case 4:
            return "Too many files open (out of handles)";
        case 5:
            return "Access denied";
        case 6:
            return "Invalid file handle given";
        case 8:
            return "Out of memory";
        case 25:
            return "Seek error (cannot seek before the start of a file!)";
        case 29:
            return "Disk full";
        case 31:
            return "General Failure";
        default:
            return "";
    }
}

// The blanks around a type word, a description or a target.
constexpr std::string_view kBlanks = " \t\r\n";

std::string trimmedUpper(std::string_view s) {
    return platform::upper(platform::trim(s, kBlanks));
}

int showBox(std::string text, const MessageType& row) {
    MessageBoxRequest request;
    request.title = std::string(row.title);
    if (platform::upper(text).find(" EXIT") != std::string::npos)
        request.title = std::string(kExitTitle);
    request.text = std::move(text);
    request.buttons = row.buttons;
    request.icon = row.icon;
    request.defaultButton = box::kDefaultFirst;
    return ports().prompter->show(request);
}

std::string fullPath(const std::filesystem::path& file) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute.lexically_normal()).string();
}

bool hasExecuteBit(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) return false;
    auto perms = entry.status(ec).permissions();
    using std::filesystem::perms;
    return !ec &&
           (perms & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

}  // namespace

const MessageType& msgtype::fromWord(std::string_view word) {
    const std::string wanted = trimmedUpper(word);
    for (const MessageType* row : kMessageTypes)
        if (row->word == wanted) return *row;
    return kSysInfo;
}

int utilities::msgbox(const std::string& text, const msgtype::MessageType& type) {
    return showBox(text, type);
}

int utilities::msgbox(const std::string& text) {
    return showBox(text, kConfirm);
}

int utilities::msgbox() {
    return showBox("Are you sure?", kConfirm);
}

int utilities::messagebox(const std::string& text, const std::string& title, int buttons, int icon,
                          int defaultButton) {
    MessageBoxRequest request;
    request.text = text;
    request.title = title;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultButton = defaultButton;
    return ports().prompter->show(request);
}

bool utilities::errchk() {
    int error = platform::lastFileError();
    if (error == 0) return false;
    messagebox(fmt::format("Read/Write Operation Failed...#{:>5}", error),
               std::string(fileErrorText(error)), box::kOk, box::kIconStop);
    return true;
}

void utilities::errhandler(int number) {
    messagebox(fmt::format("Error #: {:>5}", number), "Application Error!", box::kOk,
               box::kIconExclamation);
}

std::optional<std::string> utilities::getexename(const std::string& description,
                                                 const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path where = folder.empty() ? std::filesystem::current_path(ec) : folder;
    if (ec) return std::nullopt;
    std::string wanted = trimmedUpper(description);
    std::filesystem::directory_iterator it(where, ec);
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        if (!hasExecuteBit(entry)) continue;
        auto record = platform::readVersionRecord(entry.path());
        if (record && trimmedUpper(record->fileDescription) == wanted)
            return entry.path().filename().string();
    }
    return std::nullopt;
}

int utilities::gourl(const std::string& target, const std::string& action,
                     const std::string& folder, const std::string& parameters) {
    if (trimmedUpper(target).empty()) return -1;
    ShellRequest request;
    request.target = target;
    request.action = trimmedUpper(action).empty() ? "OPEN" : action;
    request.folder = folder;
    if (trimmedUpper(folder).empty()) {
        std::error_code ec;
        request.folder = std::filesystem::temp_directory_path(ec).string();
    }
    request.parameters = parameters;
    return ports().shell->open(request);
}

std::string utilities::ini_read(const std::string& section, const std::string& entry,
                                const std::filesystem::path& file) {
    return platform::iniRead(file, section, entry);
}

bool utilities::ini_write(const std::string& section, const std::string& entry,
                          const std::string& value, const std::filesystem::path& file) {
    std::error_code ec;
    bool existed = std::filesystem::exists(file, ec);
    Status status = platform::iniWrite(file, section, entry, value);
    if (status.isOk()) return true;
    if (!existed && status.code() == Status::Code::Io && !std::filesystem::exists(file, ec)) {
        msgbox(
            "Unable to create file: \r" + fullPath(file) + "\r\rPlease contact technical support!",
            msgtype::kFatalError);
    } else {
        msgbox("Unable to write file: \r" + fullPath(file) + "\r\r" + status.message() +
                   "\r\rPlease contact technical support!",
               msgtype::kFatalError);
    }
    return false;
}

}  // namespace norvane::framework
