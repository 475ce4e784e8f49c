#pragma once
// ListImportScreen: the modal screen that appends a comma-separated file to one of the program's
// own number lists (the company list, the exemptions), opened by the list's screen over that
// screen's data session: the file name box with its picker button, the option to clear the list
// first, the file's layout, Import and Cancel. It closes itself after an import. What the lists do
// not share (captions, the picker's dialog, the import itself) comes from the list's screen.

#include <QString>
#include <functional>
#include <string>

#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/folder_select.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_check_box.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_text_box.h"

namespace norvane::imports {

// Shows a file-open dialog over `parent`, starting in `start`; the chosen file's full path, or an
// empty text when cancelled.
using ListFilePicker = std::function<QString(QWidget* parent, const QString& start)>;

// The picker of one list's import screen: the platform's file dialog with that list's texts,
// unless a test has replaced it.
class ListFilePickerSlot {
  public:
    explicit ListFilePickerSlot(framework::FileOpenTexts texts) : texts_(std::move(texts)) {}
    QString pick(QWidget* parent, const QString& start) const;
    // Puts `replacement` in place of the picker (null: the platform's dialog again); returns the
    // one it replaces.
    ListFilePicker replace(ListFilePicker replacement);

  private:
    framework::FileOpenTexts texts_;
    ListFilePicker replaced_;
};

// The captions of one list's import screen.
struct ListImportLayout {
    const char* objectName = "";
    const char* title = "";
    const char* fileLabel = "";     // before the file name box
    const char* clearCaption = "";  // the option to clear the list first
    const char* instructions = "";
    const char* layoutLine = "";  // the file's layout, in bold
};

class ListImportScreen : public framework::stdform {
    Q_OBJECT
  public:
    // The picker button: the file name box gets the chosen file, or becomes empty.
    void pickFile();
    // The import button.
    void runImport();

    // Where the picker starts: the working folder (the current folder).
    static QString pickerStartFolder();

  protected:
    ListImportScreen(const ListImportLayout& layout, ListFilePickerSlot& picker, QWidget* parent);

    // Imports the named file (the list cleared first when `clear`), asking and reporting through
    // the list's import logic; true when the file was imported.
    virtual bool importFile(const std::string& fileName, bool clear) = 0;

  private:
    void build(const ListImportLayout& layout);

    ListFilePickerSlot& picker_;
    framework::stdtextbox* Stdtextbox1_ = nullptr;
    framework::folderselect* Folderselect1_ = nullptr;
    framework::stdcheckbox* cleartable_ = nullptr;
    framework::_stdbtn* importbutton_ = nullptr;
    framework::_stdbtn* cancelbutton_ = nullptr;
};

}  // namespace norvane::imports
