#pragma once
// maintain_cdnc_list_import: the modal screen "Import Company Do Not Call List", the list import
// screen (list_import.h) that the company list screen opens: it appends a comma-separated file
// of area code, phone, name and date added to COMPDATA (importCompanyList does the work).

#include <chrono>

#include "imports/company_import.h"
#include "imports/screens/list_import.h"

namespace norvane::imports {

class maintain_cdnc_list_import : public ListImportScreen {
    Q_OBJECT
  public:
    // Works on the tables of `session`, the company list screen's.
    maintain_cdnc_list_import(store::DataSession& session, QWidget* parent = nullptr);

    void setStatusPause(std::chrono::milliseconds pause) { statusPause_ = pause; }
    // The picker the screen uses, "Select Company Import File" (the platform's file dialog
    // unless replaced); returns the one it replaces. For tests.
    static ListFilePicker setPicker(ListFilePicker picker);

  private:
    bool importFile(const std::string& fileName, bool clear) override;

    store::DataSession& session_;
    std::chrono::milliseconds statusPause_{500};
};

}  // namespace norvane::imports
