/*
 * Supplies the captions, the file dialog texts and the import call for the company list;
 * ListImportScreen runs the dialog and calls importFile() when Import is pressed.
 */
#include "imports/screens/maintain_cdnc_list_import.h"

namespace norvane::imports {
namespace {

ListFilePickerSlot& picker() {
    // Created on first use and shared by every instance, so it outlives the screens that refer to
    // it. A replaced picker therefore stays in force for later screens until it is replaced again.
    static ListFilePickerSlot slot({"Select Company Import File",
                                    "Text (*.txt *.TXT);;CSV (*.csv *.CSV)",
                                    "Import File:", "Select"});
    return slot;
}

const ListImportLayout kLayout{
    .objectName = "maintain_cdnc_list_import",
    .title = "Import Company Do Not Call List",
    .fileLabel = "Company List to Import:",
    .clearCaption = "Clear Company DNC table before import...",
    .instructions =
        "To import Company Do-Not-Call lists, you must create a comma delimited file "
        "with the following layout (Do Not Include A Header Record!):",
    .layoutLine = "Area Code, Phone Number, Name, 99/99/9999",
};

}  // namespace

maintain_cdnc_list_import::maintain_cdnc_list_import(store::DataSession& session, QWidget* parent)
    : ListImportScreen(kLayout, picker(), parent), session_(session) {}

ListFilePicker maintain_cdnc_list_import::setPicker(ListFilePicker replacement) {
    return picker().replace(std::move(replacement));
}

bool maintain_cdnc_list_import::importFile(const std::string& fileName, bool clear) {
    // Only the presence of a result counts: with one the screen closes, without one it stays open.
    return importCompanyList(session_, fileName, clear, Utilities, statusPause_).has_value();
}

}  // namespace norvane::imports
