#pragma once
// maintain_exemptions_import: the modal screen "Import Exemptions", opened by the screen
// "Maintain Exemptions" over that screen's data session. It appends a comma-separated file to
// EXEMPTS (importExemptionList does the work, and shows the report of every line not stored),
// optionally clearing the table first, and closes itself after an import.

#include <QString>
#include <chrono>
#include <functional>

#include "framework/widgets/folder_select.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_check_box.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_text_box.h"
#include "imports/exemption_import.h"
#include "imports/screens/maintain_cdnc_list_import.h"

namespace norvane::imports {

class maintain_exemptions_import : public framework::stdform {
    Q_OBJECT
  public:
    // Works on the tables of `session`, the exemptions screen's.
    maintain_exemptions_import(store::DataSession& session, QWidget* parent = nullptr);
    ~maintain_exemptions_import() override;

    // The picker button: the file name box gets the chosen file, or becomes empty.
    void pickFile();
    // The import button.
    void runImport();

    // The picker the screen uses (the platform's file dialog unless replaced); returns the one it
    // replaces. For tests.
    static CompanyFilePicker setPicker(CompanyFilePicker picker);

  private:
    void build();

    store::DataSession& session_;
    framework::stdtextbox* Stdtextbox1_ = nullptr;
    framework::folderselect* Folderselect1_ = nullptr;
    framework::stdcheckbox* cleartable_ = nullptr;
    framework::_stdbtn* importbutton_ = nullptr;
    framework::_stdbtn* cancelbutton_ = nullptr;
};

}  // namespace norvane::imports
