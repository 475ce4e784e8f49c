#pragma once
// What the national and state import screens share: the platform's file picker with the
// screen's texts, the working folder of the program's data folder, the picker button beside the
// file name box, and the layout both screens are built on (the two file rows at the top, a bold
// section heading, the rule above the buttons, the margins).

#include <QString>
#include <filesystem>
#include <functional>
#include <string_view>

#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/file_picker_button.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/std_text_box.h"
#include "imports/import_folder.h"
#include "store/work_folder.h"

class QFrame;
class QGridLayout;
class QVBoxLayout;

namespace norvane::imports {

// The texts of an import screen's file picker.
using ImportFilePickerTexts = framework::FileOpenTexts;

// Shows a file-open dialog over `parent` in the folder `start`; the chosen file's full path, or an
// empty text when the user cancelled.
using ImportFilePicker = std::function<QString(QWidget* parent, const ImportFilePickerTexts& texts,
                                               const QString& start)>;

// Qt's own file dialog (the prompt and the confirm button are only ours there) for one existing
// file, starting in `start`; empty when cancelled.
QString platformPicker(QWidget* parent, const ImportFilePickerTexts& texts, const QString& start);

// Runs `picker` over `parent` in the folder `start`, leaving the process's current folder as it
// was (a dialog may change it); the chosen file with the platform's separators turned into ours,
// or empty when cancelled.
std::filesystem::path pickImportFile(const ImportFilePicker& picker, QWidget* parent,
                                     const ImportFilePickerTexts& texts,
                                     const std::filesystem::path& start);

// The working folder that holds the program's data folder.
store::WorkFolder programWorkFolder();

// The picker button beside the file name: its click runs the screen's picker.
using framework::FilePickerButton;

// The two rows at the top of an import screen: the import folder (txtImportPath, shown only)
// under `pathCaption`, and the file name (Stdtextbox1) under `fileCaption` with the picker button
// (Folderselect1) beside it. `nameTyped` hears every change the user makes to the file name.
struct ImportFileRows {
    framework::stdtextbox* txtImportPath = nullptr;
    framework::stdtextbox* Stdtextbox1 = nullptr;
    FilePickerButton* Folderselect1 = nullptr;
    QGridLayout* layout = nullptr;
};
ImportFileRows importFileRows(QWidget* screen, const char* pathCaption, const char* fileCaption,
                              std::function<void()> pick,
                              std::function<void(const QString&)> nameTyped);

// Shows the import folder and the file name as the logic holds them; the file name box is set
// (without telling `nameTyped`) only when it differs, so that the cursor stays where it is.
void showImportFileBoxes(const ImportFileRows& rows, const ImportFileBoxes& boxes);

// A button of the screen's button row, named `name` (never the default button, as every
// ScreenButton).
framework::ScreenButton* screenButton(std::string_view caption, const char* name,
                                      std::function<void()> click, QWidget* parent);

// A section heading in bold.
framework::stdlabel* sectionHeading(const char* caption, const char* name, QWidget* parent);

// The horizontal rule above the buttons.
QFrame* buttonRule(QWidget* parent);

// The screen's own layout with the import screens' margins and this spacing between its parts.
QVBoxLayout* importScreenLayout(QWidget* screen, int spacing);

}  // namespace norvane::imports
