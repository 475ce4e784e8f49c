#pragma once
// import_ndnc_list: the modal screen "Import National DNC List". The user picks a file downloaded
// from the national registry (normally a zip archive) with the picker button, sets three options
// and imports that file or every file of its folder. The controls are bound to NationalImport,
// which does the work; the screen shows its state, runs the zip file picker, puts the hourglass
// on its controls while an import runs, and focuses or closes itself as the import button says.

#include <QString>
#include <chrono>
#include <functional>

#include "framework/widgets/std_button.h"
#include "framework/widgets/std_check_box.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_text_box.h"
#include "imports/national_import.h"
#include "imports/screens/import_screen_parts.h"

namespace norvane::imports {

class import_ndnc_list : public framework::stdform {
    Q_OBJECT
  public:
    // Opens the screen's logic over the program's working folder (the one holding the data
    // folder): the import folder and the block size are read here.
    explicit import_ndnc_list(QWidget* parent = nullptr);

    // False when opening failed (the message has been shown); exec() then returns at once.
    bool opened() const { return opened_; }
    int exec() override;

    NationalImport& logic() { return logic_; }

    // The picker button: the file-open dialog in the start folder; a chosen file becomes the
    // import folder and the file name.
    void pickFile();
    // The import button.
    void runImport();

    // Shows the logic's controls as they stand.
    void refresh() override;

    // How long "Checking for valid filename..." stands; for tests.
    void setStatusPause(std::chrono::milliseconds pause) { logic_.setStatusPause(pause); }

    // The picker every import screen uses (the platform's file dialog unless replaced); returns
    // the one it replaces. For tests.
    static ImportFilePicker setPicker(ImportFilePicker picker);

  protected:
    // The screen comes to the front with the focus in the file name box.
    void showEvent(QShowEvent* event) override;

  private:
    void build();

    NationalImport logic_;
    bool opened_ = false;
    ImportFileRows files_;
    framework::stdcheckbox* fullimport_ = nullptr;
    framework::stdcheckbox* compresstable_ = nullptr;
    framework::stdcheckbox* chkAllFiles_ = nullptr;
    framework::_stdbtn* importbutton_ = nullptr;
    framework::_stdbtn* cancelbutton_ = nullptr;
};

}  // namespace norvane::imports
