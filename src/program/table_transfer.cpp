/*
 * Runs the export and import requests of a screen where the user picks tables, a folder and a
 * file. open() fills the table list and sizes the selection to it, so it comes before process().
 * process() applies check() and, if nothing is refused, starts the export loop or the single-table
 * import; both open their own data session and report through message boxes and the progress
 * window. The folder of the last accepted request is a static shared between instances, from which
 * the constructor fills the path box.
 */
#include "program/table_transfer.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/ports.h"
#include "platform/text.h"
#include "program/table_exchange.h"
#include "store/data_session.h"
#include "store/table_makers.h"
#include "store/value.h"

namespace norvane::program {
namespace {

namespace fs = std::filesystem;

// Falls back to the path as given when it cannot be made absolute. Normalising works on the text
// alone: /data/out/../a.csv becomes /data/a.csv.
std::string fullPath(const fs::path& file) {
    std::error_code ec;
    auto absolute = fs::absolute(file, ec);
    return (ec ? file : absolute.lexically_normal()).string();
}

std::string& lastFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

// The utilities are held by reference and must outlive this object.
TableTransfer::TableTransfer(fs::path dataDir, framework::utilities& utilities)
    : path(lastFolder()), dataDir_(std::move(dataDir)), utilities_(utilities) {}

// Affects only objects constructed afterwards; an existing path box keeps its text.
void TableTransfer::rememberFolder(std::string folder) {
    lastFolder() = std::move(folder);
}

bool TableTransfer::open() {
    auto names = store::containerTables(dataDir_);
    if (!names.isOk()) {
        utilities_.msgbox(
            "The tables of the database cannot be listed:\r" + names.status().message(),
            framework::msgtype::kSysError);
        return false;
    }
    // Cleared only once the names are read, so a failed call keeps the earlier list and selection.
    items_.clear();
    for (const auto& name : *names) items_.push_back(properCase(name));
    std::sort(items_.begin(), items_.end());
    // selected[i] belongs to items_[i], so the flags are reset whenever the list is rebuilt.
    selected.assign(items_.size(), false);
    return true;
}

std::string TableTransfer::processCaption() const {
    return mode == Mode::Export ? "\\<Export" : "\\<Import";
}

fs::path TableTransfer::folder() const {
    return fs::path(std::string(platform::trim(path)));
}

TableTransfer::Refusal TableTransfer::check() const {
    auto chosen = std::count(selected.begin(), selected.end(), true);
    if (chosen == 0) return {"You must select at least one file to process...", Focus::List};
    if (mode == Mode::Import && chosen > 1)
        return {"You can only import one file at a time. Select one file to import...",
                Focus::List};
    std::error_code ec;
    if (platform::trim(path).empty())
        return {"You must select a path for import/export processing...", Focus::Path};
    // With the error code, a folder that cannot be examined gives false instead of throwing, and
    // is refused here.
    if (!fs::is_directory(folder(), ec))
        return {"The path you have selected is invalid. Please select another...", Focus::Path};
    if (mode == Mode::Import) {
        if (platform::trim(file).empty())
            return {"You must enter a file name or extension to use. Please re-enter...",
                    Focus::File};
        // Joining keeps the folder for a plain name, but an absolute path in the file box replaces
        // it.
        if (!fs::is_regular_file(folder() / std::string(platform::trim(file)), ec))
            return {"You must select a valid file to import...", Focus::File};
    }
    return {};
}

TableTransfer::Refusal TableTransfer::process() {
    Refusal refusal = check();
    if (!refusal.message.empty()) {
        utilities_.msgbox(refusal.message, framework::msgtype::kDataError);
        return refusal;
    }
    // Stored before the run, so the folder is remembered even if the export or import then fails.
    lastFolder() = std::string(platform::trim(path));
    if (mode == Mode::Export)
        runExport();
    else
        runImport();
    // Failures during the run were already shown to the user and are not returned as a refusal.
    return {};
}

void TableTransfer::runExport() {
    auto& progress = *framework::ports().progress;
    progress.open("Exporting Selected Datafiles...");
    // At least 1, because check() refuses an empty selection; the percentages below divide by it.
    const auto chosen = std::count(selected.begin(), selected.end(), true);
    auto session = store::DataSession::open(dataDir_);
    if (!session.isOk()) {
        progress.close();
        utilities_.msgbox(session.status().message(), framework::msgtype::kSysError);
        return;
    }
    int exported = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Only written tables count: with 4 chosen and 1 exported this shows 25. Tables declined
        // or failed leave the figure where it was.
        progress.update(100.0 * exported / static_cast<double>(chosen), "File: " + items_[i]);
        if (!selected[i]) continue;
        fs::path out = folder() / (items_[i] + ".csv");
        std::error_code ec;
        // The question appears only for an existing file, and any answer but yes skips the table.
        if (fs::exists(out, ec) &&
            utilities_.msgbox(fmt::format("The output file: \r{}\ralready exists!\r\rDo you want "
                                          "to overwrite this file?",
                                          fullPath(out)),
                              framework::msgtype::kBigQuestion) != framework::box::kAnswerYes)
            continue;
        auto written = exportTable(**session, items_[i], out);
        (void)(*session)->close(items_[i]);
        // Checked after the table is closed, so one failure neither keeps it open nor stops the
        // remaining tables.
        if (!written.isOk()) {
            utilities_.msgbox(
                fmt::format("{} could not be exported:\r{}", items_[i], written.status().message()),
                framework::msgtype::kSysError);
            continue;
        }
        ++exported;
    }
    progress.update(100.0 * exported / static_cast<double>(chosen), "");
    progress.complete();
    progress.close();
}

void TableTransfer::runImport() {
    auto& progress = *framework::ports().progress;
    progress.open("Importing Data...");
    // check() let exactly one selected table through, so the search finds it.
    std::size_t at = static_cast<std::size_t>(std::find(selected.begin(), selected.end(), true) -
                                              selected.begin());
    const std::string& item = items_[at];
    progress.update(0, "File: " + item);
    // Closes the progress window before showing the message, for each early return below.
    auto fail = [&](const std::string& why) {
        progress.close();
        utilities_.msgbox(fmt::format("{} could not be imported:\r{}", item, why),
                          framework::msgtype::kSysError);
    };
    auto session = store::DataSession::open(dataDir_);
    if (!session.isOk()) return fail(session.status().message());
    // importTable needs the table held for exclusive use, so it is opened that way first.
    auto table = (*session)->use(item, store::OpenMode::Exclusive);
    if (!table.isOk()) return fail(table.status().message());
    auto records = (*table)->recordCount();
    if (!records.isOk()) return fail(records.status().message());
    // An empty table raises no question; any answer but yes appends to the existing records.
    bool clear = *records > 0 &&
                 utilities_.msgbox(fmt::format("The datafile file: {}\ralready contains "
                                               "data!\r\rDo you want clear this file before "
                                               "importing?",
                                               item),
                                   framework::msgtype::kBigQuestion) == framework::box::kAnswerYes;
    auto added = importTable(**session, item, folder() / std::string(platform::trim(file)), clear);
    if (!added.isOk()) return fail(added.status().message());
    (void)(*session)->closeAll();
    progress.update(100, "File: " + item);
    progress.complete();
    progress.close();
}

void TableTransfer::fileChosen(const fs::path& chosen) {
    std::string chosenFolder = chosen.parent_path().string();
    if (!chosenFolder.empty() && chosenFolder.back() != fs::path::preferred_separator)
        chosenFolder += fs::path::preferred_separator;
    std::error_code ec;
    // Compares the folders themselves, not their spelling, so another way of writing the same
    // folder keeps the user's text. An error counts as a different folder.
    bool same =
        !platform::trim(path).empty() && fs::equivalent(folder(), chosen.parent_path(), ec) && !ec;
    if (!same) path = chosenFolder;
    file = chosen.filename().string();
}

fs::path TableTransfer::pickerStart() const {
    std::error_code ec;
    if (!platform::trim(path).empty()) return folder();
    return fs::current_path(ec);
}

}  // namespace norvane::program
