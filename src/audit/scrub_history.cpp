/*
 * Holds the audit log as a list of rows with the newest entry first. load() must run before the
 * rows are used: it reads the entries and makes one row for each, and details() and certificate()
 * take a row number in that list and go back to the entry behind it. verify() does not judge the
 * log by the loaded rows, but reads it again.
 */
#include "audit/scrub_history.h"

#include <fmt/format.h>

#include "audit/certificate.h"

namespace norvane::audit {
namespace {

// Only file names are kept, without their folders: /in/a.csv and /in/b.csv give "a.csv, b.csv".
std::string names(const Json& files) {
    std::string text;
    if (!files.is_array()) return text;
    for (const Json& file : files) {
        std::filesystem::path path = file.value("path", "");
        text += (text.empty() ? "" : ", ") + path.filename().string();
    }
    return text;
}

}  // namespace

Status ScrubHistory::load() {
    auto entries = readEntries(dataDir_);
    if (!entries.isOk()) return entries.status();
    // Replaced only after a good read, so a failed load() leaves the earlier list in place.
    entries_ = std::move(*entries);
    rows_.clear();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        HistoryRow row;
        row.number = it->record.seq;
        row.time = it->body.contains("time") ? it->body["time"].value("local", "") : "";
        row.operation = it->body.value("operation", it->record.kind);
        row.status = it->status;
        row.files = names(it->body.value("inputs", Json::array()));
        std::string outputs = names(it->completionBody.value("outputs", Json::array()));
        if (!outputs.empty()) row.files += " -> " + outputs;
        rows_.push_back(std::move(row));
    }
    return Status::ok();
}

// Undoes the reversal in load(): with five entries, row 0 is entries_[4] and row 4 is entries_[0].
// The row must be below the number of entries.
const Entry& ScrubHistory::entryAt(std::size_t row) const {
    return entries_[entries_.size() - 1 - row];
}

std::vector<std::string> ScrubHistory::details(std::size_t row) const {
    if (row >= rows_.size()) return {};
    return entryLines(entryAt(row));
}

framework::report::Document ScrubHistory::certificate(std::size_t row,
                                                      const std::string& printed) const {
    return scrubCertificate(entryAt(row), printed);
}

// The first value is true only when the log could be read and its chain holds.
std::pair<bool, std::string> ScrubHistory::verify() const {
    auto broken = verifyLog(dataDir_);
    if (!broken.isOk())
        return {false, "The audit log cannot be read:\r" + broken.status().message()};
    if (*broken)
        return {false,
                fmt::format("The audit log has been altered.\r\rEntry {} breaks the chain: {}",
                            (*broken)->seq, (*broken)->reason)};
    return {true, fmt::format("The audit log holds: every entry is as it was written ({} entries).",
                              entries_.size())};
}

}  // namespace norvane::audit
