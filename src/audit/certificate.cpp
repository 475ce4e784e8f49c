/*
 * Builds a report document from an audit entry that readEntries() has put together. What was known
 * at the start comes from the started record's body and the results from the completion's; for the
 * input files and the national list the completion's version is preferred. No listed file is
 * opened or hashed again, so the page shows what was recorded when the operation ran.
 */
#include "audit/certificate.h"

#include <fmt/format.h>

namespace norvane::audit {
namespace {

using framework::report::Row;

// A missing key, or a parent that is not an object, gives an empty text, so the page shows a blank
// there. Strings lose their quotes, and other values print as JSON, so the number 120 gives 120.
std::string text(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return "";
    const Json& value = object[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Each file takes two rows, its path under the caption and then its facts under a blank one: the
// size alone when there is neither hash nor error, the reason when an error was recorded, else the
// size and SHA-256.
void fileRows(std::vector<Row>& rows, const char* caption, const Json& files) {
    if (!files.is_array()) return;
    for (const Json& file : files) {
        rows.push_back({{caption, text(file, "path")}});
        if (!file.contains("sha256") && !file.contains("error"))
            rows.push_back({{"", fmt::format("{} bytes", text(file, "size"))}});
        else if (file.contains("error"))
            rows.push_back({{"", "not readable: " + text(file, "error")}});
        else
            rows.push_back({{"", fmt::format("{} bytes, SHA-256 {}", text(file, "size"),
                                             text(file, "sha256"))}});
    }
}

}  // namespace

framework::report::Document scrubCertificate(const Entry& entry, const std::string& printed) {
    framework::report::Document document;
    document.name = "scrub_certificate";
    document.title = kCertificateTitle;
    document.printed = printed;
    const Json& body = entry.body;
    const Json& done = entry.completionBody;
    document.heading.push_back(fmt::format("Audit entry {}: {} ({})", entry.record.seq,
                                           text(body, "operation"), entry.status));
    document.heading.push_back(fmt::format(
        "Started {} (UTC {}) by {} on {}, version {}", text(body["time"], "local"),
        text(body["time"], "utc"), text(body, "user"), text(body, "host"), text(body, "version")));
    if (entry.completion)
        document.heading.push_back(fmt::format("Completed {} as entry {}, after {} seconds",
                                               text(done["time"], "local"), entry.completion->seq,
                                               text(done, "duration_seconds")));
    document.columns = {{"Item", framework::report::Align::Left, 1},
                        {"Value", framework::report::Align::Left, 4}};
    auto& rows = document.rows;
    if (body.contains("options") && body["options"].is_object())
        for (auto& [key, value] : body["options"].items())
            rows.push_back({{key, value.is_string() ? value.get<std::string>() : value.dump()}});
    // The completion names the inputs with their hashes; the started entry with their sizes.
    fileRows(rows, "Call list",
             done.contains("inputs") ? done["inputs"] : body.value("inputs", Json::array()));
    fileRows(rows, "Output", done.value("outputs", Json::array()));

    // A copy, since the national list in it may be replaced by the completion's.
    Json relied = body.value("relied", Json::object());
    // The area codes met are known once the run is done: the completion names them.
    if (done.contains("relied") && done["relied"].contains("national"))
        relied["national"] = done["relied"]["national"];
    // Starts as false when the started record lists old area codes, and a single old area in the
    // loop below also makes it false; nothing sets it back to true.
    bool allWithin = body.value("old_data_area_codes", Json::array()).empty();
    const Json national = relied.value("national", Json::array());
    std::vector<std::string> stale;
    std::string oldest, newest;
    for (const Json& area : national) {
        std::string updated = text(area, "updated");
        if (area.value("older_than_compliance_days", false)) {
            allWithin = false;
            stale.push_back(text(area, "areacode"));
        }
        // Compared as text, which gives the order of time only for dates of one fixed form with
        // the year first.
        if (oldest.empty() || updated < oldest) oldest = updated;
        if (newest.empty() || updated > newest) newest = updated;
    }
    rows.push_back({{"Compliance Days", text(relied, "compliance_days")}});
    rows.push_back(
        {{"National data", national.empty() ? std::string("no area code met holds national data")
                                            : fmt::format("{} area codes, updated {} to {}",
                                                          national.size(), oldest, newest)}});
    if (!stale.empty()) {
        std::string names;
        // At most ten codes are printed: with 13 stale ones the row names ten and ends with "and 3
        // more".
        for (std::size_t i = 0; i < stale.size() && i < 10; ++i)
            names += (i ? ", " : "") + stale[i];
        if (stale.size() > 10) names += fmt::format(" and {} more", stale.size() - 10);
        rows.push_back({{"", "older than the Compliance Days: " + names}});
    }
    for (const Json& state : relied.value("states", Json::array()))
        rows.push_back({{"State " + text(state, "state"),
                         fmt::format("{} numbers, last update {}", text(state, "count"),
                                     text(state, "lastupdate"))}});
    if (relied.contains("company"))
        rows.push_back({{"Company list",
                         fmt::format("{} numbers, last change {}", text(relied["company"], "count"),
                                     text(relied["company"], "last_change"))}});
    if (relied.contains("san")) rows.push_back({{"SAN", text(relied, "san")}});
    if (body.contains("old_data_answer"))
        rows.push_back({{"Old data warning", text(body, "old_data_answer")}});
    rows.push_back({{"Within compliance days", allWithin ? "Yes: every list" : "No"}, true});

    // Json keeps its keys in the order they were written, so the totals come in the order the
    // operation recorded them.
    if (done.contains("counts") && done["counts"].is_object())
        for (auto& [code, count] : done["counts"].items())
            document.totals.push_back({{code, count.dump()}});
    // Operation::fail() stores its reason under this key.
    if (done.contains("message")) document.footer.push_back("Failed: " + text(done, "message"));
    // The hashes tie the page to the log: they can be compared with those entryLines() shows for
    // the same entry.
    document.footer.push_back("Entry hash: " + entry.record.hash);
    if (entry.completion) document.footer.push_back("Completion hash: " + entry.completion->hash);
    document.footer.push_back("Previous hash: " + entry.record.prevHash);
    document.footer.push_back("The chain is checked by norvane-cli audit verify.");
    return document;
}

}  // namespace norvane::audit
