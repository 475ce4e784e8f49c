#include "framework/widgets/file_picker_button.h"

namespace norvane::framework {

FilePickerButton::FilePickerButton(std::function<void()> click, QWidget* parent)
    : folderselect(parent), click_(std::move(click)) {
    setToolTip("Click to select the file to import...");
    setAutoDefault(false);
    setStyleSheet("min-width: 0px; padding: 4px 7px;");
}

}  // namespace norvane::framework
