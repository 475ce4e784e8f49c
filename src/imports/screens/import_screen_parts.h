#pragma once
// What the national and state import screens share: the platform's file picker with the
// screen's texts, the working folder of the program's data folder, and the picker button beside
// the file name box.

#include <QString>
#include <functional>

#include "framework/widgets/file_picker_button.h"
#include "imports/screens/import_ndnc_list.h"
#include "store/work_folder.h"

namespace norvane::imports {

// Qt's own file dialog (the prompt and the confirm button are only ours there) for one existing
// file, starting in `start`; empty when cancelled.
QString platformPicker(QWidget* parent, const ImportFilePickerTexts& texts, const QString& start);

// The working folder that holds the program's data folder.
store::WorkFolder programWorkFolder();

// The picker button beside the file name: its click runs the screen's picker.
using framework::FilePickerButton;

}  // namespace norvane::imports
