#include "imports/state_import.h"

#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "framework/clock.h"
#include "framework/ports.h"
#include "imports/file_stamp.h"
#include "imports/import_figures.h"
#include "imports/import_folder.h"
#include "imports/state_rules.h"
#include "imports/state_statistics.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "store/data_session.h"

namespace norvane::imports {
namespace {

constexpr std::string_view kImportTitle = "Importing State DNC List File...Please Wait...";
constexpr std::string_view kTotalsTitle = "Calculating State DNC totals...";

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The status message for as long as the object lives.
class StatusShown {
  public:
    explicit StatusShown(const std::string& text) { framework::ports().status->show(text); }
    ~StatusShown() { framework::ports().status->clear(); }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;
};

// The progress window of one step, closed however the step ends.
class ProgressShown {
  public:
    explicit ProgressShown(std::string_view title) { window().open(std::string(title)); }
    ~ProgressShown() { window().close(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
    framework::ProgressWindow& window() { return *framework::ports().progress; }
};

std::string stateOf(const StateRow& row) {
    return std::string(platform::trim(row.state));
}

std::filesystem::path absoluteFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec).lexically_normal();
    return ec ? file : absolute;
}

Status recountShown(store::DataSession& session) {
    ProgressShown shown(kTotalsTitle);
    NORVANE_RETURN_IF_ERROR(recountStates(
        session, [&](const std::string& state, std::int64_t done, std::int64_t total) {
            shown.window().update(percentOf(done, total), "Processing State: " + state);
        }));
    shown.window().complete();
    return Status::ok();
}

}  // namespace

Result<store::DateTime> stateStamp(std::string_view code, const std::filesystem::path& file) {
    if (upper(std::string(platform::trim(code))) != "MA") return fileStamp(file);
    const std::string stem = file.stem().string();
    auto invalid = [&] {
        return Status::invalid(fmt::format(
            "{} cannot be imported for Massachusetts:\rthe name of a Massachusetts list must end "
            "in the list's date as MMDDYYYY (for example MA_DNC_03152026.txt).\r\rNothing was "
            "changed.",
            file.filename().string()));
    };
    if (stem.size() < 8) return invalid();
    const std::string digits = stem.substr(stem.size() - 8);
    for (char c : digits)
        if (c < '0' || c > '9') return invalid();
    store::Date date{std::stoi(digits.substr(4, 4)), std::stoi(digits.substr(0, 2)),
                     std::stoi(digits.substr(2, 2))};
    if (date.year < 1 || !store::isValidDate(date)) return invalid();
    return store::DateTime{date, 0, 0, 0};
}

Status checkStateFile(std::string_view code, const std::string& stateName,
                      const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return Status::notFound(file.string() + " does not exist.");
    if (!statePlan(code, file).readable())
        return Status::invalid(fmt::format(
            "{} cannot be imported for {}:\r{} lists are read from files ending in {}.\r\rNothing "
            "was changed.",
            file.filename().string(), stateName, stateName, readableExtensions(code)));
    auto stamp = stateStamp(code, file);
    if (!stamp.isOk()) return stamp.status();
    return Status::ok();
}

StateImport::StateImport(store::WorkFolder folder, framework::utilities& utilities)
    : folder_(std::move(folder)), utilities_(utilities) {}

bool StateImport::reload() {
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
    rows_ = std::move(*rows);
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
    rows_.clear();
    selected_ = -1;
    return reload();
}

void StateImport::select(int row) {
    if (row >= 0 && row < static_cast<int>(rows_.size())) selected_ = row;
}

bool StateImport::selectState(std::string_view code) {
    const std::string wanted = upper(std::string(platform::trim(code)));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (upper(stateOf(rows_[i])) == wanted) {
            selected_ = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

const StateRow* StateImport::selectedRow() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(selected_)];
}

std::string StateImport::selectedName() const {
    const StateRow* row = selectedRow();
    return row ? std::string(platform::trim(row->name)) : std::string();
}

std::string StateImport::clearstateCaption() const {
    return "Delete existing " + upper(selectedName()) + " records before import";
}

std::string StateImport::viewnumbersCaption() const {
    const StateRow* row = selectedRow();
    return "View " + (row ? upper(stateOf(*row)) : std::string()) + " Numbers";
}

void StateImport::cleartableClick(bool checked) {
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
    std::error_code ec;
    if (!controls_.txtImportPath.empty() &&
        std::filesystem::is_directory(controls_.txtImportPath, ec))
        return controls_.txtImportPath;
    return std::filesystem::current_path(ec);
}

bool StateImport::fileChosen(const std::filesystem::path& file) {
    const std::filesystem::path absolute = absoluteFile(file);
    std::string folderText = importFolderText(absolute.parent_path());
    if (Status stored = storeImportFolder(folder_.dataDir(), folderText); !stored.isOk()) {
        utilities_.msgbox("The import folder cannot be stored:\r" + stored.message(),
                          framework::msgtype::kSysError);
        return false;
    }
    controls_.txtImportPath = folderText;
    controls_.Stdtextbox1 = absolute.filename().string();
    folderPending_ = false;
    return true;
}

void StateImport::fileNamed(const std::filesystem::path& file) {
    const std::filesystem::path absolute = absoluteFile(file);
    controls_.txtImportPath = importFolderText(absolute.parent_path());
    controls_.Stdtextbox1 = absolute.filename().string();
    folderPending_ = true;
}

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
        StatusShown shown("Checking for valid filenames...");
        if (statusPause_.count() > 0) std::this_thread::sleep_for(statusPause_);
    }
    std::filesystem::path fullPath = inImportFolder(controls_.txtImportPath, controls_.Stdtextbox1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) {
        utilities_.msgbox(upper(controls_.Stdtextbox1) +
                              " does not exist in the default NDNC path!\r\rPlease select "
                              "another file...",
                          framework::msgtype::kDataError);
        return result;
    }
    if (!row) {
        utilities_.msgbox("The state list holds no state to import for.",
                          framework::msgtype::kDataError);
        return result;
    }
    const std::string code = stateOf(*row);
    if (Status checked = checkStateFile(code, selectedName(), fullPath); !checked.isOk()) {
        utilities_.msgbox(checked.message(), framework::msgtype::kDataError);
        return result;
    }
    int answer = 0;
    if (controls_.cleartable)
        answer = utilities_.msgbox(
            "You have indicated that you want to DELETE ALL records in the\rState DNC table "
            "before importing the selected file.\rIf you proceed, all state data will be "
            "deleted!\r\rAre you sure you want to continue?",
            framework::msgtype::kBigQuestion);
    else if (controls_.clearstate)
        answer = utilities_.msgbox(
            "You have indicated that you want to DELETE ALL " + upper(selectedName()) +
                "\rrecords in the State DNC table before importing the selected file.\rIf you "
                "proceed, all data for the selected state will be deleted!\r\rAre you sure you "
                "want to continue?",
            framework::msgtype::kBigQuestion);
    else
        answer = utilities_.msgbox(
            "By not choosing to remove existing records before importing new data,\ryou run the "
            "risk of importing duplicate records. While duplicate records\rwill not affect "
            "scrubbing activities, it will affect record counts.\r\rAre you sure you want to "
            "continue?",
            framework::msgtype::kBiggerQuestion);
    if (answer != framework::box::kAnswerYes) return result;

    setBusy(true);
    StateImportOutcome outcome = doprocess(code, fullPath);
    result.ran = outcome.imported;
    // A file named without the picker moves the import folder only once it is imported.
    if (outcome.imported && folderPending_) {
        if (Status stored = storeImportFolder(folder_.dataDir(), controls_.txtImportPath);
            !stored.isOk())
            utilities_.msgbox("The import folder cannot be stored:\r" + stored.message(),
                              framework::msgtype::kSysError);
        folderPending_ = false;
    }
    controls_.Stdtextbox1.clear();
    controls_.cleartable = false;
    controls_.clearstateEnabled = true;
    setBusy(false);
    return result;
}

StateImportOutcome StateImport::doprocess(std::string_view code,
                                          const std::filesystem::path& file) {
    StateImportOutcome outcome;
    auto fail = [&](const Status& why) {
        utilities_.msgbox(fmt::format("{}\r{}\r\rThis file was not imported; the state lists are "
                                      "as they were before it.",
                                      file.string(), why.message()),
                          framework::msgtype::kSysError);
        return outcome;
    };
    auto session = store::DataSession::open(folder_.dataDir());
    if (!session.isOk()) return fail(session.status());
    store::DataSession& tables = **session;
    auto list = tables.useTable("STATELIST");
    if (!list.isOk()) return fail(list.status());
    auto rows = stateRows(tables);
    if (!rows.isOk()) return fail(rows.status());
    const StateRow* row = nullptr;
    for (const StateRow& candidate : *rows)
        if (upper(stateOf(candidate)) == upper(std::string(platform::trim(code)))) row = &candidate;
    if (!row) {
        utilities_.msgbox(fmt::format("There is no state {} in the state list.", code),
                          framework::msgtype::kDataError);
        return outcome;
    }
    const std::string state = stateOf(*row);
    const std::string name(platform::trim(row->name));
    if (Status checked = checkStateFile(state, name, file); !checked.isOk()) {
        utilities_.msgbox(checked.message(), framework::msgtype::kDataError);
        return outcome;
    }
    const StatePlan plan = statePlan(state, file);
    auto stamp = stateStamp(state, file);
    if (!stamp.isOk()) return fail(stamp.status());

    ProgressShown shown(kImportTitle);
    framework::ports().status->show("Loading data...");
    auto states = tables.useStates(store::OpenMode::Exclusive);
    if (!states.isOk()) {
        framework::ports().status->clear();
        return fail(states.status());
    }
    Status done = [&]() -> Status {
        NORVANE_RETURN_IF_ERROR(tables.begin());
        NORVANE_RETURN_IF_ERROR((*list)->update(row->recno, "lastupdate", *stamp));
        NORVANE_RETURN_IF_ERROR(
            (*list)->update(row->recno, "nextupdate", framework::addDays(stamp->date, 90)));
        if (controls_.cleartable) {
            NORVANE_RETURN_IF_ERROR((*states)->zap());
        } else if (controls_.clearstate) {
            auto removed = (*states)->deleteState(state);
            if (!removed.isOk()) return removed.status();
        }
        const std::string caption = "Importing State: " + state + " ";
        auto read = readStateRows(
            plan, file, [] { framework::ports().status->clear(); },
            [&](std::int64_t rowsDone, std::int64_t total) {
                const double percent = percentOf(rowsDone, total);
                shown.window().update(percent,
                                      caption + std::to_string(std::lround(percent)) + "%");
            });
        framework::ports().status->clear();
        if (!read.isOk()) return read.status();
        NORVANE_RETURN_IF_ERROR((*states)->appendNumbers(state, read->numbers));
        outcome.stored = static_cast<std::int64_t>(read->numbers.size());
        outcome.notNumbers = read->notNumbers;
        shown.window().complete();
        NORVANE_RETURN_IF_ERROR(recountShown(tables));
        auto counts = (*states)->stateCounts();
        if (!counts.isOk()) return counts.status();
        auto found = counts->find(state);
        outcome.count = found == counts->end() ? 0 : found->second;
        return tables.commit();
    }();
    if (!done.isOk()) {
        tables.rollback();
        return fail(done);
    }
    outcome.imported = true;
    if (outcome.notNumbers > 0)
        utilities_.msgbox(fmt::format("{} {} of {} {} not stored: {} area code or number "
                                      "holds characters other than digits.",
                                      platform::groupedNumber(outcome.notNumbers),
                                      platform::plural(outcome.notNumbers, "row", "rows"),
                                      file.filename().string(),
                                      platform::plural(outcome.notNumbers, "was", "were"),
                                      platform::plural(outcome.notNumbers, "its", "their")),
                          framework::msgtype::kSysInfo);
    reload();
    // The recount leaves the list at its first row in name order.
    selected_ = rows_.empty() ? -1 : 0;
    return outcome;
}

bool StateImport::dototals() {
    auto session = store::DataSession::open(folder_.dataDir());
    Status done = session.isOk() ? Status::ok() : session.status();
    if (done.isOk()) {
        done = (*session)->begin();
        if (done.isOk()) done = recountShown(**session);
        if (done.isOk()) done = (*session)->commit();
    }
    if (!done.isOk()) {
        utilities_.msgbox("The state totals cannot be calculated:\r" + done.message(),
                          framework::msgtype::kSysError);
        return false;
    }
    if (!rows_.empty()) {
        reload();
        selected_ = 0;
    }
    return true;
}

bool StateImport::chkcounts() {
    Result<bool> agree = Status::error("");
    {
        StatusShown shown("Checking Statistic Totals...");
        auto session = store::DataSession::open(folder_.dataDir());
        agree = session.isOk() ? totalsAgree(**session) : Result<bool>(session.status());
    }
    if (!agree.isOk()) {
        utilities_.msgbox("The state totals cannot be checked:\r" + agree.status().message(),
                          framework::msgtype::kSysError);
        return false;
    }
    return *agree || dototals();
}

void StateImport::printbutton(const store::DateTime& now) {
    auto session = store::DataSession::open(folder_.dataDir());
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

Result<StateView> StateImport::stateview() {
    const StateRow* row = selectedRow();
    if (!row) return Status::notFound("No state is selected.");
    auto session = store::DataSession::open(folder_.dataDir());
    if (!session.isOk()) return session.status();
    return StateView::select(**session, row->state);
}

}  // namespace norvane::imports
