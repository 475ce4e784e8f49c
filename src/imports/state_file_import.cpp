/*
 * Imports one state's number file into STATEDNC and brings that state's row in STATELIST up to
 * date, as one transaction. The lookup, the file check and the question stand apart so that a
 * caller can run them first; importStateFile repeats the lookup and the check, but not the
 * question, then opens an audit entry and runs importInTransaction. That helper returns at the
 * first failing step without undoing anything, and importStateFile does the rollback. NotFound and
 * Invalid mark a refusal made before any change, and showStateImportFailure picks the kind of
 * message by them.
 */
#include "imports/state_file_import.h"

#include <cmath>

#include <fmt/format.h>

#include "audit/audit_log.h"
#include "framework/clock.h"
#include "framework/ports.h"
#include "imports/file_stamp.h"
#include "imports/import_figures.h"
#include "imports/state_rules.h"
#include "imports/state_totals.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace norvane::imports {
namespace {

constexpr std::string_view kImportTitle = "Importing State DNC List File...Please Wait...";

// The progress window of one step, closed however the step ends.
class ProgressShown {
  public:
    explicit ProgressShown(std::string_view title) { window().open(std::string(title)); }
    ~ProgressShown() { window().close(); }
    // Not copyable, because a copy's destructor would close the window a second time.
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
    framework::ProgressWindow& window() { return *framework::ports().progress; }
};

std::string stateOf(const StateRow& row) {
    return std::string(platform::trim(row.state));
}

// The work inside the transaction; `outcome` gets the figures as they are known.
Status importInTransaction(store::DataSession& tables, const StateRow& row,
                           const std::filesystem::path& file, StateClear clear,
                           StateImportOutcome& outcome) {
    const std::string state = stateOf(row);
    auto list = tables.useTable("STATELIST");
    if (!list.isOk()) return list.status();
    const StatePlan plan = statePlan(state, file);
    // Worked out before the progress window opens and before begin(), so a file without a usable
    // stamp ends the import with nothing to undo.
    auto stamp = stateStamp(state, file);
    if (!stamp.isOk()) return stamp.status();

    // Lives until the function returns, so the window closes on the early returns below as well as
    // after the commit.
    ProgressShown shown(kImportTitle);
    framework::ports().status->show("Loading data...");
    auto states = tables.useStates(store::OpenMode::Exclusive);
    if (!states.isOk()) {
        framework::ports().status->clear();
        return states.status();
    }
    // From here to commit() a failing step returns at once and leaves the transaction open; the
    // caller must roll back, as importStateFile does.
    NORVANE_RETURN_IF_ERROR(tables.begin());
    NORVANE_RETURN_IF_ERROR((*list)->update(row.recno, "lastupdate", *stamp));
    // Counted from the file's stamp, not from today: a list stamped 03/15/2026 is due again on
    // 06/13/2026.
    NORVANE_RETURN_IF_ERROR(
        (*list)->update(row.recno, "nextupdate", framework::addDays(stamp->date, 90)));
    // The clearing must come before the append, or it would take the new numbers with it. It also
    // comes before the file is read, so a read that fails relies on the caller's rollback to bring
    // the old records back. With StateClear::None the new numbers are added to the old ones.
    if (clear == StateClear::All) {
        NORVANE_RETURN_IF_ERROR((*states)->zap());
    } else if (clear == StateClear::State) {
        auto removed = (*states)->deleteState(state);
        if (!removed.isOk()) return removed.status();
    }
    const std::string caption = "Importing State: " + state + " ";
    auto read = readStateRows(
        plan, file, [] { framework::ports().status->clear(); },
        [&](std::int64_t rowsDone, std::int64_t total) {
            // The window gets the exact percentage and the caption the rounded one: 41.6 for CO
            // reads "Importing State: CO 42%".
            const double percent = percentOf(rowsDone, total);
            shown.window().update(percent, caption + std::to_string(std::lround(percent)) + "%");
        });
    framework::ports().status->clear();
    if (!read.isOk()) return read.status();
    NORVANE_RETURN_IF_ERROR((*states)->appendNumbers(state, read->numbers));
    // Set before the commit, so that the audit entry of an import that fails further on still
    // shows the figures it had reached.
    outcome.stored = static_cast<std::int64_t>(read->numbers.size());
    outcome.notNumbers = read->notNumbers;
    shown.window().complete();
    // Runs after the append and inside the transaction, so the counts take in the new numbers and
    // are committed or undone with them.
    NORVANE_RETURN_IF_ERROR(recountStatesShown(tables));
    auto counts = (*states)->stateCounts();
    if (!counts.isOk()) return counts.status();
    auto found = counts->find(state);
    // A state without an entry in the counts is reported as 0.
    outcome.count = found == counts->end() ? 0 : found->second;
    return tables.commit();
}

}  // namespace

// The code is trimmed and upper-cased before the comparison, so " ma " takes the Massachusetts
// path too. There MA_DNC_03152026.txt has the stem MA_DNC_03152026, whose last eight characters
// give month 03, day 15 and year 2026.
Result<store::DateTime> stateStamp(std::string_view code, const std::filesystem::path& file) {
    if (platform::upper(platform::trim(code)) != "MA") return fileStamp(file);
    const std::string stem = file.stem().string();
    auto invalid = [&] {
        return Status::invalid(fmt::format(
            "{} cannot be imported for Massachusetts:\rthe name of a Massachusetts list must end "
            "in the list's date as MMDDYYYY (for example MA_DNC_03152026.txt).\r\rNothing was "
            "changed.",
            file.filename().string()));
    };
    // Keeps the subtraction below from wrapping round to a huge position, on which substr would
    // throw.
    if (stem.size() < 8) return invalid();
    const std::string digits = stem.substr(stem.size() - 8);
    // With nothing but 0 to 9 let through, std::stoi below cannot throw or take a sign; a name
    // ending in 3-15-2026 is refused here.
    for (char c : digits)
        if (c < '0' || c > '9') return invalid();
    store::Date date{std::stoi(digits.substr(4, 4)), std::stoi(digits.substr(0, 2)),
                     std::stoi(digits.substr(2, 2))};
    // Eight digits need not be a date: 02302026 would be 30 February, and a year of 0000 fails the
    // first test.
    if (date.year < 1 || !store::isValidDate(date)) return invalid();
    return store::DateTime{date, 0, 0, 0};
}

Status checkStateFile(std::string_view code, const std::string& stateName,
                      const std::filesystem::path& file) {
    // The error_code form returns false instead of throwing, so a path that cannot be examined is
    // refused like a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return Status::notFound(file.string() + " does not exist.");
    if (!statePlan(code, file).readable())
        return Status::invalid(fmt::format(
            "{} cannot be imported for {}:\r{} lists are read from files ending in {}.\r\rNothing "
            "was changed.",
            file.filename().string(), stateName, stateName, readableExtensions(code)));
    // Only the status is used, and the import works out the stamp again. Asking now refuses a
    // misnamed Massachusetts file before the user has to answer a question.
    auto stamp = stateStamp(code, file);
    if (!stamp.isOk()) return stamp.status();
    return Status::ok();
}

Result<StateRow> findState(store::DataSession& session, std::string_view code) {
    auto rows = stateRows(session);
    // Not found means only that the list holds no such state.
    if (!rows.isOk()) return Status::error(rows.status().message());
    const std::string wanted = platform::upper(platform::trim(code));
    for (StateRow& row : *rows)
        if (platform::upper(stateOf(row)) == wanted) return std::move(row);
    return Status::notFound(fmt::format("There is no state {} in the state list.", code));
}

bool confirmStateImport(StateClear clear, std::string_view stateName,
                        framework::utilities& utilities) {
    int answer = 0;
    switch (clear) {
        case StateClear::All:
            answer = utilities.msgbox(
                "You have indicated that you want to DELETE ALL records in the\rState DNC table "
                "before importing the selected file.\rIf you proceed, all state data will be "
                "deleted!\r\rAre you sure you want to continue?",
                framework::msgtype::kBigQuestion);
            break;
        case StateClear::State:
            answer = utilities.msgbox(
                "You have indicated that you want to DELETE ALL " + platform::upper(stateName) +
                    "\rrecords in the State DNC table before importing the selected file.\rIf "
                    "you proceed, all data for the selected state will be deleted!\r\rAre you "
                    "sure you want to continue?",
                framework::msgtype::kBigQuestion);
            break;
        case StateClear::None:
            answer = utilities.msgbox(
                "By not choosing to remove existing records before importing new data,\ryou run "
                "the risk of importing duplicate records. While duplicate records\rwill not "
                "affect scrubbing activities, it will affect record counts.\r\rAre you sure you "
                "want to continue?",
                framework::msgtype::kBiggerQuestion);
            break;
    }
    // Any answer other than Yes counts as a refusal.
    return answer == framework::box::kAnswerYes;
}

Result<StateImportOutcome> importStateFile(store::DataSession& session, std::string_view code,
                                           const std::filesystem::path& file, StateClear clear) {
    auto failed = [&](const Status& why) { return stateImportFailed(file, why); };
    auto row = findState(session, code);
    // An unknown state keeps its NotFound and its own message, so it is shown as a refusal; a list
    // that could not be read gets the wording of a failed import.
    if (!row.isOk())
        return row.status().code() == Status::Code::NotFound ? row.status() : failed(row.status());
    // The list's own spelling is used from here on, not the caller's, so the records added, the
    // records cleared and the audit entry agree on the code.
    const std::string state = stateOf(*row);
    if (Status checked = checkStateFile(state, std::string(platform::trim(row->name)), file);
        !checked.isOk())
        return checked;

    // Begun after the checks, so a refused state or file leaves no entry, and before the first
    // change, so nothing is imported when the entry cannot be opened.
    auto entry =
        audit::Operation::begin(session.dataDir(), "state import",
                                {{"options",
                                  {{"state", state},
                                   {"clear_all", clear == StateClear::All},
                                   {"clear_state", clear == StateClear::State}}},
                                 {"inputs", audit::Json::array({audit::fileFacts(file)})}});
    if (!entry.isOk()) return Status::error(entry.status().message());
    StateImportOutcome outcome;
    outcome.state = state;
    Status done = importInTransaction(session, *row, file, clear, outcome);
    const audit::Json counts = {{"added", outcome.stored},
                                {"not_numbers", outcome.notNumbers},
                                {"state_count", outcome.count}};
    // Reached also by failures that came before begin(), so rollback() is called with or without
    // an open transaction.
    if (!done.isOk()) {
        session.rollback();
        (void)entry->fail("The state's file was not imported.", {{"counts", counts}});
        return failed(done);
    }
    (void)entry->finish({{"counts", counts}});
    // The tables are already committed, so an audit entry that could not be finished does not turn
    // the import into a failed one.
    outcome.imported = true;
    return outcome;
}

// Keeps the message of `why` but drops its code: a NotFound raised during the import becomes
// Error, and so is not shown as a refused state or file.
Status stateImportFailed(const std::filesystem::path& file, const Status& why) {
    return Status::error(fmt::format(
        "{}\r{}\r\rThis file was not imported; the state lists are as they were before it.",
        file.string(), why.message()));
}

void showStateImportFailure(const Status& why, framework::utilities& utilities) {
    const bool refused =
        why.code() == Status::Code::NotFound || why.code() == Status::Code::Invalid;
    utilities.msgbox(why.message(),
                     refused ? framework::msgtype::kDataError : framework::msgtype::kSysError);
}

// The wording follows the number: 1 gives "1 row of CO.txt was not stored: its area code...", 2
// gives "2 rows of CO.txt were not stored: their area code...".
std::string stateImportNote(const std::filesystem::path& file, const StateImportOutcome& outcome) {
    if (outcome.notNumbers <= 0) return {};
    return fmt::format(
        "{} {} of {} {} not stored: {} area code or number holds characters other than digits.",
        platform::groupedNumber(outcome.notNumbers),
        platform::plural(outcome.notNumbers, "row", "rows"), file.filename().string(),
        platform::plural(outcome.notNumbers, "was", "were"),
        platform::plural(outcome.notNumbers, "its", "their"));
}

}  // namespace norvane::imports
