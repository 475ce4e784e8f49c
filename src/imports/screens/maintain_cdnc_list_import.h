#pragma once
// maintain_cdnc_list_import: the modal screen "Import Company Do Not Call List", opened by the
// company list screen over that screen's data session. It appends a comma-separated file to
// COMPDATA (importCompanyList does the work), optionally clearing the list first, and closes itself
// after an import.

#include <QString>
#include <chrono>
#include <functional>

#include "framework/widgets/folder_select.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_check_box.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_text_box.h"
#include "imports/company_import.h"

namespace norvane::imports {

// Shows the file-open dialog "Select Company Import File" over `parent`, starting in `start`;
// the chosen file's full path, or an empty text when cancelled.
using CompanyFilePicker = std::function<QString(QWidget* parent, const QString& start)>;

class maintain_cdnc_list_import : public framework::stdform {
    Q_OBJECT
  public:
    // Works on the tables of `session`, the company list screen's.
    maintain_cdnc_list_import(store::DataSession& session, QWidget* parent = nullptr);
    ~maintain_cdnc_list_import() override;

    // The picker button: the file name box gets the chosen file, or becomes empty.
    void pickFile();
    // The import button.
    void runImport();

    void setStatusPause(std::chrono::milliseconds pause) { statusPause_ = pause; }
    // The picker the screen uses (the platform's file dialog unless replaced); returns the one it
    // replaces. For tests.
    static CompanyFilePicker setPicker(CompanyFilePicker picker);
    // Where the picker starts: the working folder (the current folder).
    static QString pickerStartFolder();

  private:
    void build();

    store::DataSession& session_;
    std::chrono::milliseconds statusPause_{500};
    framework::stdtextbox* Stdtextbox1_ = nullptr;
    framework::folderselect* Folderselect1_ = nullptr;
    framework::stdcheckbox* cleartable_ = nullptr;
    framework::_stdbtn* importbutton_ = nullptr;
    framework::_stdbtn* cancelbutton_ = nullptr;
};

}  // namespace norvane::imports
