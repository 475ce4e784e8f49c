/*
 * Keeps the state of the import screen (the rows read from STATELIST, the current row and the file
 * and clear controls) and carries out its buttons. No session is kept between calls: the methods
 * that work on the tables open one on the data folder for themselves, and reload() copies the rows
 * into memory. open() must come first, since until then there are no rows and no import folder.
 * Captions, the picker title and the import all take their state from selectedRow(), so whatever
 * replaces the rows must also leave a fitting selection.
 */
#include "imports/state_import.h"

#include "framework/ports.h"
#include "imports/import_folder.h"
#include "imports/state_statistics.h"
#include "imports/state_totals.h"
#include "platform/text.h"
#include "store/data_session.h"

namespace norvane::imports {
namespace {

std::string stateOf(const StateRow& row) {
    return std::string(platform::trim(row.state));
}

}  // namespace

// Nothing is read here; `utilities` is held by reference and must outlive this object.
StateImport::StateImport(store::WorkFolder folder, framework::utilities& utilities)
    : folder_(std::move(folder)), utilities_(utilities) {}

bool StateImport::reload() {
    // Copied as text, because selectedRow() points into rows_, which is replaced below.
    std::string keep = selectedRow() ? stateOf(*selectedRow()) : std::string();
    auto session = store::DataSession::open(folder_.dataDir());
    if (!session.isOk()) {
        utilities_.msgbox("The state list cannot be read:\r" + session.status().message(),
                          framework::msgtype::kSysError);
        return false;
    }
    auto rows = stateRows(**session);
    if (!rows.isOk()) {
        utilities_.msgbox("The state list cannot be read:\r" + rows.status().message(),
                          framework::msgtype::kSysError);
        return false;
    }
    // Reached only when both reads succeeded; a failure above leaves the old rows and selection as
    // they were.
    rows_ = std::move(*rows);
    // The first row is the fallback: selectState() changes nothing when the kept state is no
    // longer in the list.
    selected_ = rows_.empty() ? -1 : 0;
    if (!keep.empty()) selectState(keep);
    return true;
}

bool StateImport::open() {
    framework::ports().status->clear();
    auto folder = readImportFolder(folder_.dataDir());
    if (!folder.isOk()) {
        utilities_.msgbox("The import folder cannot be read:\r" + folder.status().message(),
                          framework::msgtype::kSysError);
        return false;
    }
    controls_.txtImportPath = *folder;
    if (!chkcounts()) return false;
    // With the old rows gone reload() has no state to keep, so opening again starts at the first
    // row. On a first opening rows_ is also empty during chkcounts(), which therefore does not
    // read the list itself.
    rows_.clear();
    selected_ = -1;
    return reload();
}

void StateImport::select(int row) {
    // A row outside the list is ignored and the current selection stays.
    if (row >= 0 && row < static_cast<int>(rows_.size())) selected_ = row;
}

bool StateImport::selectState(std::string_view code) {
    const std::string wanted = platform::upper(platform::trim(code));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (platform::upper(stateOf(rows_[i])) == wanted) {
            selected_ = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// The pointer goes into rows_ and is good only until the next reload(); null when nothing is
// selected, which callers must test.
const StateRow* StateImport::selectedRow() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(selected_)];
}

std::string StateImport::selectedName() const {
    const StateRow* row = selectedRow();
    return row ? std::string(platform::trim(row->name)) : std::string();
}

std::string StateImport::clearstateCaption() const {
    return "Delete existing " + platform::upper(selectedName()) + " records before import";
}

std::string StateImport::viewnumbersCaption() const {
    const StateRow* row = selectedRow();
    return "View " + (row ? platform::upper(stateOf(*row)) : std::string()) + " Numbers";
}

void StateImport::cleartableClick(bool checked) {
    // A click on a disabled box is ignored. As checking one box disables the other, cleartable and
    // clearstate cannot both be checked through these two methods.
    if (!controls_.cleartableEnabled) return;
    controls_.cleartable = checked;
    controls_.clearstateEnabled = !checked;
}

void StateImport::clearstateClick(bool checked) {
    if (!controls_.clearstateEnabled) return;
    controls_.clearstate = checked;
    controls_.cleartableEnabled = !checked;
}

std::string StateImport::pickerTitle() const {
    return "Select " + selectedName() + " Import File";
}

std::filesystem::path StateImport::pickerStartFolder() const {
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // namespace's function.
    return imports::pickerStartFolder(controls_);
}

bool StateImport::fileChosen(const std::filesystem::path& file) {
    // controls_ is passed to be changed: the chosen file's folder and name are put into it.
    return chooseImportFile(folder_.dataDir(), file, controls_, utilities_);
}

// Refusals come in order: no file name, file not in the import folder, no state, file unfit for
// the state, then an answer other than Yes. Each returns with `ran` false and leaves the controls
// as they were, so the user can correct the entry and try again.
ImportButtonResult StateImport::importbutton() {
    ImportButtonResult result;
    result.focusFileName = true;
    const StateRow* row = selectedRow();
    if (controls_.Stdtextbox1.empty()) {
        utilities_.msgbox("You must select a file before the translation process can continue!",
                          framework::msgtype::kDataError);
        return result;
    }
    {
        // The inner block ends the status display before the file is looked for and a message may
        // appear.
        framework::StatusShown shown("Checking for valid filenames...");
        framework::ports().status->pause(statusPause_);
    }
    std::filesystem::path fullPath = inImportFolder(controls_.txtImportPath, controls_.Stdtextbox1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) {
        utilities_.msgbox(notInImportFolderMessage(controls_.Stdtextbox1),
                          framework::msgtype::kDataError);
        return result;
    }
    if (!row) {
        utilities_.msgbox("The state list holds no state to import for.",
                          framework::msgtype::kDataError);
        return result;
    }
    // A copy, since the reload after the import invalidates `row`.
    const std::string code = stateOf(*row);
    // importStateFile makes the same check again; doing it here keeps the user from being asked to
    // confirm an import that would be refused.
    if (Status checked = checkStateFile(code, selectedName(), fullPath); !checked.isOk()) {
        utilities_.msgbox(checked.message(), framework::msgtype::kDataError);
        return result;
    }
    const StateClear clear = controls_.cleartable   ? StateClear::All
                             : controls_.clearstate ? StateClear::State
                                                    : StateClear::None;
    if (!confirmStateImport(clear, selectedName(), utilities_)) return result;

    // No return stands between here and setBusy(false), so a failed import also frees the screen
    // and resets the controls.
    setBusy(true);
    auto session = store::DataSession::open(folder_.dataDir());
    auto outcome = session.isOk()
                       ? importStateFile(**session, code, fullPath, clear)
                       : Result<StateImportOutcome>(stateImportFailed(fullPath, session.status()));
    if (session.isOk()) session->reset();  // the tables are free again before the list is read
    if (outcome.isOk()) {
        result.ran = true;
        if (const std::string note = stateImportNote(fullPath, *outcome); !note.empty())
            utilities_.msgbox(note, framework::msgtype::kSysInfo);
        // reload() would keep the imported state selected, so the selection is set again after it.
        reload();
        // The recount leaves the list at its first row in name order.
        selected_ = rows_.empty() ? -1 : 0;
    } else {
        showStateImportFailure(outcome.status(), utilities_);
    }
    controls_.Stdtextbox1.clear();
    // Unchecking cleartable has to enable clearstate again, as a click would. A checked clearstate
    // is left as it is, and cleartable then stays disabled.
    controls_.cleartable = false;
    controls_.clearstateEnabled = true;
    setBusy(false);
    return result;
}

bool StateImport::dototals() {
    auto session = store::DataSession::open(folder_.dataDir());
    Status done = session.isOk() ? recountStateTotals(**session)
                                 : Status::error("The state totals cannot be calculated:\r" +
                                                 session.status().message());
    if (!done.isOk()) {
        utilities_.msgbox(done.message(), framework::msgtype::kSysError);
        return false;
    }
    // Without rows the list has not been shown yet, and open() reads it later; otherwise the new
    // counts are fetched and the first row is selected.
    if (!rows_.empty()) {
        reload();
        selected_ = 0;
    }
    return true;
}

bool StateImport::chkcounts() {
    auto session = store::DataSession::open(folder_.dataDir());
    Result<bool> recounted =
        session.isOk() ? checkStateTotals(**session)
                       : Result<bool>(Status::error("The state totals cannot be checked:\r" +
                                                    session.status().message()));
    if (!recounted.isOk()) {
        utilities_.msgbox(recounted.status().message(), framework::msgtype::kSysError);
        return false;
    }
    // The list is read again only if the check led to a recount; when the totals agreed, the rows
    // and the selection stay untouched.
    if (*recounted && !rows_.empty()) {
        reload();
        selected_ = 0;
    }
    return true;
}

void StateImport::printbutton(const store::DateTime& now) {
    auto session = store::DataSession::open(folder_.dataDir());
    // A session that did not open is turned into a failed document, so both kinds of failure end
    // in the one message below.
    Result<framework::report::Document> document =
        session.isOk() ? vyxstate_statistics(**session, now)
                       : Result<framework::report::Document>(session.status());
    if (!document.isOk()) {
        utilities_.msgbox("The report cannot be made:\r" + document.status().message(),
                          framework::msgtype::kSysError);
        return;
    }
    framework::ports().report->show(*document);
}

// Shows no message itself, unlike the other actions: a missing selection or a failed read goes
// back to the caller as a status.
Result<StateView> StateImport::stateview() {
    const StateRow* row = selectedRow();
    if (!row) return Status::notFound("No state is selected.");
    auto session = store::DataSession::open(folder_.dataDir());
    if (!session.isOk()) return session.status();
    return StateView::select(**session, row->state);
}

}  // namespace norvane::imports
