#pragma once
// maintain_cdnc_list: the modal screen "Maintain Company DNC List", the list screen
// (list_maintenance.h) over COMPDATA: area code, phone, name and date added, opened in name
// order, with the count "CDNC Count:" and the company list's import screen.

#include "imports/screens/list_maintenance.h"

namespace norvane::imports {

class maintain_cdnc_list : public ListMaintenanceScreen {
    Q_OBJECT
  public:
    explicit maintain_cdnc_list(QWidget* parent = nullptr);
};

}  // namespace norvane::imports
