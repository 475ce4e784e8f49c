#pragma once
// The import of one state's list file into STATEDNC, as one operation: the screen
// import_sdnc_list's presenter (state_import.h) and norvane-cli import-state both call it, each
// with its own way of naming the state, the file and the clear option.
//
// The order is the screen's: findState and checkStateFile before anything changes, then the
// question confirmStateImport asks, then importStateFile, then what it tells (stateImportNote).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/utilities.h"
#include "imports/state_list.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::imports {

// What goes before the new numbers: nothing, every state's numbers, or the state's own.
enum class StateClear { None, All, State };

// What one import stored.
struct StateImportOutcome {
    bool imported = false;
    std::string state;            // the state's code as the state list holds it
    std::int64_t stored = 0;      // records added
    std::int64_t notNumbers = 0;  // rows the rule accepted that are not three and seven digits
    std::int64_t count = 0;       // the state's count afterwards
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

// The visible STATELIST row of a state code (blanks and case ignored); Status::notFound "There is
// no state CODE in the state list." when there is none; Status::error when the list cannot be
// read.
Result<StateRow> findState(store::DataSession& session, std::string_view code);

// The question the clear option calls for (every state's records, the state's own, or the risk of
// duplicates when neither is cleared), `stateName` as the state list gives it; true when the
// answer is Yes.
bool confirmStateImport(StateClear clear, std::string_view stateName,
                        framework::utilities& utilities);

// Imports `file` for the state `code` in one transaction over STATEDNC and STATELIST: the stamp
// (last update, update before 90 days on), the clearing `clear` asks for, the new numbers and the
// recount of every state are committed together, so that a failure or a crash part-way leaves
// both tables as they were. Shows the progress window and the status message while it works and
// records the import in the audit log. Fails, with nothing changed, with findState's or
// checkStateFile's status (a refused state or file: Status::notFound or Status::invalid), or with
// stateImportFailed's.
Result<StateImportOutcome> importStateFile(store::DataSession& session, std::string_view code,
                                           const std::filesystem::path& file, StateClear clear);

// The failure of an import that had begun: Status::error naming the file and why, and that the
// state lists are as they were.
Status stateImportFailed(const std::filesystem::path& file, const Status& why);

// Shows why importStateFile did not import: a refused state or file as a data entry error,
// anything else as a system error.
void showStateImportFailure(const Status& why, framework::utilities& utilities);

// What an import tells afterwards: the rows it did not store because their area code or number
// holds other characters than digits; empty when there are none.
std::string stateImportNote(const std::filesystem::path& file, const StateImportOutcome& outcome);

}  // namespace norvane::imports
