/*
 * Describes the company list as data and functions, and leaves all behaviour to
 * ListMaintenanceScreen. The layout is built afresh for each screen and moved into the base class.
 */
#include "imports/screens/maintain_cdnc_list.h"

#include "imports/company_list.h"
#include "imports/screens/maintain_cdnc_list_import.h"

namespace norvane::imports {
namespace {

ListMaintenanceLayout companyListLayout() {
    ListMaintenanceLayout layout;
    layout.objectName = "maintain_cdnc_list";
    layout.title = "Maintain Company DNC List";
    layout.table = "COMPDATA";
    layout.openFailure = "The company list cannot be opened:";
    layout.gridName = "grdCompdata";
    // Widths pair with kCompanyColumns by position. They add up to 620, which leaves 40 of the
    // grid's minimum 660 pixels. A missing width would become 0, while an extra one would not
    // compile.
    layout.columns = listColumns(kCompanyColumns, {80, 110, 330, 100});
    layout.openingColumn = kCompanyOpeningColumn;
    layout.gridMinimumWidth = 660;
    layout.width = 720;
    layout.countCaption = "CDNC Count:";
    layout.countName = "cdnc_records";
    layout.instructions =
        "You can change the sort order of the list by clicking on the column header...";
    layout.importTip = "Click to import a company list...";
    layout.sort = sortCompanyList;
    layout.fillAdded = fillAddedEntry;
    // exec() blocks until the import screen closes, so the caller's reload comes after the import.
    layout.runImport = [](store::DataSession& session, QWidget* parent) {
        maintain_cdnc_list_import screen(session, parent);
        screen.exec();
    };
    return layout;
}

}  // namespace

maintain_cdnc_list::maintain_cdnc_list(QWidget* parent)
    : ListMaintenanceScreen(companyListLayout(), parent) {}

}  // namespace norvane::imports
