#include "framework/utilities.h"

#include <string_view>

#include "framework/ports.h"
#include "platform/text.h"

namespace norvane::framework {
namespace {

using msgtype::MessageType;

constexpr MessageType kConfirm = {"", "Action Confirm...", box::kYesNo, box::kIconQuestion};
constexpr std::string_view kExitTitle = "Confirm to Exit...";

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

}  // namespace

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

}  // namespace norvane::framework
