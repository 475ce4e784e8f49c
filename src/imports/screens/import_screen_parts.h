#pragma once
// What the national and state import screens share: the platform's file picker with the
// screen's texts, the working folder of the program's data folder, and the picker button beside
// the file name box.

#include <QString>
#include <functional>

#include "framework/widgets/folder_select.h"
#include "imports/screens/import_ndnc_list.h"
#include "store/work_folder.h"

namespace norvane::imports {

// Qt's own file dialog (the prompt and the confirm button are only ours there) for one existing
// file, starting in `start`; empty when cancelled.
QString platformPicker(QWidget* parent, const ImportFilePickerTexts& texts, const QString& start);

// The working folder that holds the program's data folder.
store::WorkFolder programWorkFolder();

// The picker button beside the file name: its click runs the screen's picker.
class FilePickerButton : public framework::folderselect {
  public:
    FilePickerButton(std::function<void()> click, QWidget* parent);
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

}  // namespace norvane::imports
