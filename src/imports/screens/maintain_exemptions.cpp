/*
 * Opens the "Maintain Exemptions" screen by filling in a layout for the shared list screen, which
 * runs the screen from it; the sorting, the filling of an added row and the import are handed over
 * as functions.
 */
#include "imports/screens/maintain_exemptions.h"

#include "imports/exemption_list.h"
#include "imports/screens/maintain_exemptions_import.h"

namespace norvane::imports {
namespace {

ListMaintenanceLayout exemptionsLayout() {
    ListMaintenanceLayout layout;
    layout.objectName = "maintain_exemptions";
    layout.title = "Maintain Exemptions";
    layout.table = "EXEMPTS";
    layout.openFailure = "The exemptions cannot be opened:";
    layout.gridName = "grdExempts";
    // The seven widths add up to 790, which fits in the grid's minimum of 810 and the screen's
    // 870; widen those along with any column.
    layout.columns = listColumns(kExemptionColumns, {80, 110, 50, 100, 100, 250, 100});
    layout.openingColumn = kExemptionOpeningColumn;
    layout.gridMinimumWidth = 810;
    layout.width = 870;
    layout.countCaption = "Exemptions:";
    layout.countName = "exempt_records";
    layout.instructions =
        "Kind: P purchase or transaction, I inquiry or application, C written consent. Click a "
        "column header to change the sort order...";
    layout.importTip = "Click to import a file of exemptions...";
    layout.sort = sortExemptionList;
    layout.fillAdded = fillAddedExemption;
    // The import screen lives on the stack and exec() blocks, so the borrowed session is used only
    // during this call.
    layout.runImport = [](store::DataSession& session, QWidget* parent) {
        maintain_exemptions_import screen(session, parent);
        screen.exec();
    };
    return layout;
}

}  // namespace

maintain_exemptions::maintain_exemptions(QWidget* parent)
    : ListMaintenanceScreen(exemptionsLayout(), parent) {}

}  // namespace norvane::imports
