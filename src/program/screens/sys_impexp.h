#pragma once
// sys_impexp: "Import/Export Data", modal and always on top. It copies whole tables out to
// comma-separated files or loads one such file back into one table. The controls are bound to
// TableTransfer, which checks the request and does the work.

#include <QButtonGroup>
#include <QString>
#include <functional>

#include "framework/widgets/folder_select.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_edit_box.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_text_box.h"
#include "program/table_transfer.h"

namespace norvane::program {

// Shows the import file picker over `parent` in the folder `start`; the chosen file's full path,
// or an empty text when the user cancelled.
using ImportFilePicker = std::function<QString(QWidget* parent, const QString& start)>;

class sys_impexp : public framework::stdform {
    Q_OBJECT
  public:
    explicit sys_impexp(QWidget* parent = nullptr);

    bool opened() const { return opened_; }
    int exec() override;
    TableTransfer& logic() { return logic_; }

    // The process button: the checks, then the export or the import, then the screen closes.
    void process();
    // The file picker button (Import mode).
    void pickFile();
    void refresh() override;

    // The picker every import/export screen uses (Qt's file dialog unless replaced); returns the
    // one it replaces. For tests.
    static ImportFilePicker setPicker(ImportFilePicker picker);

  private:
    void build();
    void takeControls();

    TableTransfer logic_;
    bool opened_ = false;
    framework::stdlistbox* lstFiles_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    framework::stdtextbox* txtPath_ = nullptr;
    framework::folderselect* cmdPath_ = nullptr;
    framework::stdtextbox* txtFile_ = nullptr;
    framework::_stdbtn* cmdFile_ = nullptr;
    framework::_stdbtn* cmdProcess_ = nullptr;
    framework::_stdbtn* cmdCancel_ = nullptr;
};

}  // namespace norvane::program
