#pragma once
// The logic of the screen import_sdnc_list, "Import State DNC Lists": one row per state with its
// count and dates, and the import of one state's file at a time into STATEDNC. The screen (and
// norvane-cli import-state) binds its controls to this object and calls it; everything the user
// is told goes through the message box service, the progress window and the status message.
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
//
// One import is one transaction over STATEDNC and STATELIST: the stamp, the clearing, the new
// numbers and the recount are committed together, so a failure or a crash part-way leaves both
// tables as they were.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "imports/national_import.h"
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

enum class StateClear { None, All, State };

struct StateImportControls {
    std::string txtImportPath;  // the import folder, shown only
    std::string Stdtextbox1;    // the file name
    bool cleartable = false;
    bool clearstate = false;
    bool cleartableEnabled = true;
    bool clearstateEnabled = true;
};

// What one import stored.
struct StateImportOutcome {
    bool imported = false;
    std::int64_t stored = 0;      // records added
    std::int64_t notNumbers = 0;  // rows the rule accepted that are not three and seven digits
    std::int64_t count = 0;       // the state's count afterwards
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
    // A file named without the picker (the command line): its folder and name go into the boxes,
    // and the folder is stored in SYSTEM dncpath only once the file has been imported.
    void fileNamed(const std::filesystem::path& file);

    // The import button: checks the file name and the file, asks the question the options call
    // for, and runs doprocess for the selected state; then empties the file name box and
    // unchecks cleartable.
    ImportButtonResult importbutton();

    // Imports `file` for the state `code` by the options as they stand, then recounts every
    // state, all in one transaction (see above). Shows its own messages.
    StateImportOutcome doprocess(std::string_view code, const std::filesystem::path& file);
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

    // How long "Checking for valid filenames..." stands (half a second).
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
    bool folderPending_ = false;  // the import folder still to be stored (see fileNamed)
};

// The last-update stamp of a state's file: its last-modified date and time; for "MA" the date
// that the last eight characters of the file's name without extension give as MMDDYYYY, at
// midnight. Status::invalid when a Massachusetts name does not end in a valid date.
Result<store::DateTime> stateStamp(std::string_view code, const std::filesystem::path& file);

// What keeps a file from being imported for a state before anything changes: a file that is not
// there, a kind of file the state's rule cannot read (an Indiana file that is not TXT, CSV or DBF,
// a Tennessee file that is not TXT), a Massachusetts name without its date. The message names the
// file and the state (`stateName`).
Status checkStateFile(std::string_view code, const std::string& stateName,
                      const std::filesystem::path& file);

}  // namespace norvane::imports
