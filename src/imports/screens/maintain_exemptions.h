#pragma once
// maintain_exemptions: the modal screen "Maintain Exemptions", the list screen
// (list_maintenance.h) over EXEMPTS: area code, phone, kind, date, end date, note and date added,
// opened in area code and phone order; Add gives today's date and a blank kind; with the count
// "Exemptions:" and the exemptions' import screen.

#include "imports/screens/list_maintenance.h"

namespace norvane::imports {

class maintain_exemptions : public ListMaintenanceScreen {
    Q_OBJECT
  public:
    explicit maintain_exemptions(QWidget* parent = nullptr);
};

}  // namespace norvane::imports
