#pragma once
// The logic of the screen import_sdnc_list, "Import State DNC Lists": one row per state with its
// count and dates, and the import of one state's file at a time into STATEDNC. The screen binds
// its controls to this object and calls it; the import itself is importStateFile
// (state_file_import.h), which norvane-cli import-state calls as well. Everything the user is
// told goes through the message box service, the progress window and the status message.
//
// A screen built on it:
//   - on opening calls open() and shows rows() in its grid, with the current row selected();
//     a row change calls select() and refreshes the captions;
//   - binds Stdtextbox1 to setFileName(), cleartable to cleartableClick(), clearstate to
//     clearstateClick(), and shows controls() (the enabled states included);
//   - the picker button opens a file dialog titled pickerTitle() with the kStatePicker* texts in
//     pickerStartFolder() and hands a chosen file to fileChosen();
//   - importbutton calls importbutton(), the print button printbutton(), viewnumbersbutton
//     opens the viewer over stateview().

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "imports/import_folder.h"
#include "imports/national_import.h"
#include "imports/state_file_import.h"
#include "imports/state_list.h"
#include "imports/state_view.h"
#include "platform/text.h"
#include "store/work_folder.h"

namespace norvane::imports {

inline constexpr std::string_view kStatePickerTextName = "Text";
inline constexpr std::string_view kStatePickerTextPattern = "*.txt *.TXT";
inline constexpr std::string_view kStatePickerCsvName = "CSV";
inline constexpr std::string_view kStatePickerCsvPattern = "*.csv *.CSV";
inline constexpr std::string_view kStatePickerPrompt = "Import File:";
inline constexpr std::string_view kStatePickerConfirm = "Select";

struct StateImportControls : ImportFileBoxes {
    bool cleartable = false;
    bool clearstate = false;
    bool cleartableEnabled = true;
    bool clearstateEnabled = true;
};

class StateImport {
  public:
    StateImport(store::WorkFolder folder, framework::utilities& utilities);

    // Opening: clears the status message, reads STATELIST (the first row in name order is the
    // selected state) and the import folder, then chkcounts. False, after a message, when the
    // tables cannot be read.
    bool open();

    const StateImportControls& controls() const { return controls_; }
    const std::vector<StateRow>& rows() const { return rows_; }
    // The grid's current row; -1 when the list is empty.
    int selected() const { return selected_; }
    void select(int row);
    // Selects the row of a state code (blanks and case ignored); false when there is none.
    bool selectState(std::string_view code);
    const StateRow* selectedRow() const;

    // "Delete existing COLORADO records before import", "View CO Numbers".
    std::string clearstateCaption() const;
    std::string viewnumbersCaption() const;

    void setFileName(std::string name) { controls_.Stdtextbox1 = std::move(name); }
    // Checking one of the two clear options disables the other; unchecking enables it again.
    void cleartableClick(bool checked);
    void clearstateClick(bool checked);

    // "Select Colorado Import File".
    std::string pickerTitle() const;
    // The import folder when it exists, else the current folder.
    std::filesystem::path pickerStartFolder() const;
    // A chosen file: its folder becomes the import folder, stored at once in SYSTEM dncpath, and
    // its name goes into the file name box. False, after a message, when it cannot be stored.
    bool fileChosen(const std::filesystem::path& file);

    // The import button: checks the file name and the file, asks the question the options call
    // for, and imports the file for the selected state (importStateFile, then its note); then
    // empties the file name box and unchecks cleartable. After an import the list is read anew
    // and its first row in name order is selected.
    ImportButtonResult importbutton();

    // Recounts every state in a transaction of its own; false after a message.
    bool dototals();
    // Recounts when the stored records and the sum of the counts disagree.
    bool chkcounts();

    // The print button: the report vyxstate_statistics in the report output.
    void printbutton(const store::DateTime& now);

    // The viewer's rows for the selected state.
    Result<StateView> stateview();

    // Reads STATELIST again, keeping the selected row's state when it is still there.
    bool reload();

    // How long "Checking for valid filenames..." stands (half a second) where the status message
    // is watched (StatusMessage::pause).
    void setStatusPause(std::chrono::milliseconds pause) { statusPause_ = pause; }

  private:
    void setBusy(bool busy) { framework::ports().busy->setBusy(busy); }
    std::string selectedName() const;

    store::WorkFolder folder_;
    framework::utilities& utilities_;
    StateImportControls controls_;
    std::vector<StateRow> rows_;
    int selected_ = -1;
    std::chrono::milliseconds statusPause_{500};
};

}  // namespace norvane::imports
