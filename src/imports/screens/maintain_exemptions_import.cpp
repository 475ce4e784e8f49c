/*
 * Gives the shared list import screen its texts and file picker for exemptions and passes the
 * chosen file to importExemptionList with the caller's session, which must outlive the screen.
 */
#include "imports/screens/maintain_exemptions_import.h"

#include "framework/clock.h"

namespace norvane::imports {
namespace {

// One slot for the whole program, built on first use; a picker set through setPicker therefore
// stays in force for later screens until it is replaced again.
ListFilePickerSlot& picker() {
    static ListFilePickerSlot slot(
        {"Select Exemptions Import File", "CSV (*.csv);;Text (*.txt)", "Import File:", "Select"});
    return slot;
}

const ListImportLayout kLayout{
    .objectName = "maintain_exemptions_import",
    .title = "Import Exemptions",
    .fileLabel = "Exemptions to Import:",
    .clearCaption = "Clear the exemptions table before import...",
    .instructions =
        "To import exemptions, create a comma delimited file with the following "
        "layout (Do Not Include A Header Record!); kind P purchase, I inquiry, C "
        "written consent:",
    .layoutLine = "Area Code, Phone Number, Kind, 99/99/9999[, 99/99/9999, Note]",
};

}  // namespace

maintain_exemptions_import::maintain_exemptions_import(store::DataSession& session, QWidget* parent)
    : ListImportScreen(kLayout, picker(), parent), session_(session) {}

ListFilePicker maintain_exemptions_import::setPicker(ListFilePicker replacement) {
    return picker().replace(std::move(replacement));
}

// The result is cut down to whether there is one; its figures are not passed on to the base
// screen.
bool maintain_exemptions_import::importFile(const std::string& fileName, bool clear) {
    return importExemptionList(session_, fileName, clear, framework::today(), Utilities)
        .has_value();
}

}  // namespace norvane::imports
