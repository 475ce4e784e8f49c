#pragma once
// maintain_exemptions_import: the modal screen "Import Exemptions", the list import screen
// (list_import.h) that the screen "Maintain Exemptions" opens: it appends a comma-separated file
// of area code, phone, kind, date and optional end date and note to EXEMPTS (importExemptionList
// does the work, and shows the report of every line not stored).

#include "imports/exemption_import.h"
#include "imports/screens/list_import.h"

namespace norvane::imports {

class maintain_exemptions_import : public ListImportScreen {
    Q_OBJECT
  public:
    // Works on the tables of `session`, the exemptions screen's.
    maintain_exemptions_import(store::DataSession& session, QWidget* parent = nullptr);

    // The picker the screen uses, "Select Exemptions Import File" (the platform's file dialog
    // unless replaced); returns the one it replaces. For tests.
    static ListFilePicker setPicker(ListFilePicker picker);

  private:
    // Imported with today's date as the date added.
    bool importFile(const std::string& fileName, bool clear) override;

    store::DataSession& session_;
};

}  // namespace norvane::imports
