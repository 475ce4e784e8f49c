#pragma once
// FilePickerButton: the picture button beside a file name box. It looks as the folder picker's
// button does, but its click runs the screen's own file picker; it is never a dialog's default
// button.

#include <functional>

#include "framework/widgets/folder_select.h"

namespace norvane::framework {

class FilePickerButton : public folderselect {
  public:
    FilePickerButton(std::function<void()> click, QWidget* parent);
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

}  // namespace norvane::framework
