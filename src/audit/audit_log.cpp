/*
 * Logs operations as pairs of records in the store: Operation appends a started record, and later
 * a finished or failed one whose ref is the first one's number. readEntries() joins the pairs
 * again and works out a status for those left open, and entryJson() and entryLines() turn the
 * result into JSON or text. The time stamps come from nowSeconds(), so one installed source
 * governs them all. Pruning leaves a closing body that sums up the records removed.
 */
#include "audit/audit_log.h"

#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "framework/clock.h"
#include "platform/sha256.h"
#include "platform/version_record.h"

namespace norvane::audit {
namespace fs = std::filesystem;
namespace {

std::function<std::int64_t()>& timeSource() {
    static std::function<std::int64_t()> source;
    return source;
}

std::string userName() {
    if (const passwd* entry = ::getpwuid(::geteuid())) return entry->pw_name;
    if (const char* name = std::getenv("USER")) return name;
    return std::to_string(::geteuid());
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

// The moment a process started, in clock ticks since boot (field 22 of /proc/PID/stat): with the
// process number it names one process, even after the number is used again.
std::int64_t processStart(std::int64_t pid) {
    std::ifstream stat(fmt::format("/proc/{}/stat", pid));
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses as field 2 and may itself hold spaces or parentheses,
    // so the split starts after the last one. Skipping two characters lands on field 3, where the
    // count below begins.
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) return std::stoll(field);
    return 0;
}

// Tells whether the process that wrote a started record still runs. Only a record from this host
// can be checked, and the start moment must match too, since the system gives process numbers out
// again.
bool processAlive(const Json& body) {
    if (body.value("host", "") != hostName()) return false;
    const std::int64_t pid = body.value("pid", std::int64_t(0));
    // kill() takes zero and negative numbers as process groups, so they are ruled out first.
    if (pid <= 0) return false;
    // Signal 0 only probes and sends nothing. A failure other than ESRCH, such as EPERM for
    // another user's process, still means that the process exists.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    return processStart(pid) == body.value("process_start", std::int64_t(0));
}

// Text that is not JSON gives an empty object instead of an exception, so one bad body does not
// stop the log from being listed.
Json parse(const std::string& text) {
    Json body = Json::parse(text, nullptr, false);
    return body.is_discarded() ? Json::object() : body;
}

}  // namespace

void setTimeSource(std::function<std::int64_t()> source) {
    timeSource() = std::move(source);
}

std::int64_t nowSeconds() {
    if (timeSource()) return timeSource()();
    return framework::clock().instant().time_since_epoch().count();
}

std::string utcText(std::int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// strftime writes the offset without a colon: 2026-12-30T21:21:55+0100 has 24 characters, and the
// colon goes in at position 22.
std::string localText(std::int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &tm);
    std::string shown = text;
    if (shown.size() >= 5) shown.insert(shown.size() - 2, ":");  // +0100 as +01:00
    return shown;
}

Json fileFacts(const fs::path& file) {
    std::error_code ec;
    fs::path full = fs::absolute(file, ec).lexically_normal();
    Json facts = {{"path", (ec ? file : full).string()}};
    auto digest = platform::sha256File(file);
    // On failure the facts hold the path and an error but no size or sha256; the certificate tells
    // the cases apart by these keys.
    if (!digest.isOk()) {
        facts["error"] = digest.status().message();
        return facts;
    }
    facts["size"] = digest->size;
    facts["sha256"] = digest->sha256;
    return facts;
}

Operation::Operation(fs::path dataDir, std::int64_t number, std::int64_t began)
    : dataDir_(std::move(dataDir)), number_(number), began_(began), done_(false) {}

Operation::Operation(Operation&& other) noexcept
    : dataDir_(std::move(other.dataDir_)),
      number_(other.number_),
      began_(other.began_),
      done_(other.done_) {
    // The moved-from object is destroyed too, and would otherwise record a false failure for an
    // operation that goes on elsewhere.
    other.done_ = true;
}

// Covers an early return or an exception between begin() and the completion. A destructor cannot
// hand back the status, so it is dropped.
Operation::~Operation() {
    if (!done_) (void)fail("The operation ended without a result.");
}

Result<Operation> Operation::begin(const fs::path& dataDir, std::string operation, Json details) {
    const std::int64_t now = nowSeconds();
    Json body = {{"operation", operation},
                 {"time", {{"utc", utcText(now)}, {"local", localText(now)}}},
                 {"user", userName()},
                 {"host", hostName()},
                 {"version", platform::currentVersionRecord().fileVersion},
                 {"pid", std::int64_t(::getpid())},
                 {"process_start", processStart(::getpid())}};
    // Merged last: a detail with the same key as a field above replaces it.
    for (auto& [key, value] : details.items()) body[key] = value;
    store::AuditRecord record;
    record.at = utcText(now);
    record.kind = "started";
    record.body = body.dump();
    auto stored = store::appendAuditRecord(dataDir, std::move(record));
    if (!stored.isOk()) return stored.status();
    return Operation(dataDir, stored->seq, now);
}

Status Operation::complete(std::string_view kind, Json results) {
    if (done_) return Status::ok();
    // Set before the write, so a failed append is not tried again, and the destructor does not add
    // a failed record after a finish that could not be stored.
    done_ = true;
    const std::int64_t now = nowSeconds();
    Json body = {{"entry", number_},
                 {"time", {{"utc", utcText(now)}, {"local", localText(now)}}},
                 {"duration_seconds", now - began_}};
    for (auto& [key, value] : results.items()) body[key] = value;
    store::AuditRecord record;
    record.at = utcText(now);
    record.kind = std::string(kind);
    record.ref = number_;
    record.body = body.dump();
    auto stored = store::appendAuditRecord(dataDir_, std::move(record));
    return stored.isOk() ? Status::ok() : stored.status();
}

Status Operation::finish(Json results) {
    return complete("finished", std::move(results));
}

Status Operation::fail(const std::string& message, Json results) {
    results["message"] = message;
    return complete("failed", std::move(results));
}

// Replays the records in order. With 5 started, 6 started and 7 finished with ref 5, the list
// holds entry 5, finished with completion 7, and entry 6, still open.
Result<std::vector<Entry>> readEntries(const fs::path& dataDir) {
    auto records = store::readAuditLog(dataDir);
    if (!records.isOk()) return records.status();
    std::vector<Entry> entries;
    for (store::AuditRecord& record : *records) {
        if (record.kind == "finished" || record.kind == "failed") {
            // Searched from the newest entry back. A completion whose started record is not in the
            // list, or already has one, is passed over.
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                if (it->record.seq == record.ref && !it->completion) {
                    it->completionBody = parse(record.body);
                    it->status = record.kind;
                    it->completion = std::move(record);
                    break;
                }
            continue;
        }
        Entry entry;
        entry.body = parse(record.body);
        // Provisional: a later completion replaces interrupted, and the last loop may turn it into
        // running.
        entry.status = record.kind == "pruned" ? "pruned" : "interrupted";
        entry.record = std::move(record);
        entries.push_back(std::move(entry));
    }
    // Left until all records are read, when it is known which entries have no completion; only
    // those are probed.
    for (Entry& entry : entries)
        if (entry.status == "interrupted" && processAlive(entry.body)) entry.status = "running";
    return entries;
}

// Either number finds the pair: for entry 5 completed by 7, both give the same entry. The pointer
// leads into the given vector, so it holds only while that is neither changed nor destroyed.
const Entry* findEntry(const std::vector<Entry>& entries, std::int64_t number) {
    for (const Entry& entry : entries)
        if (entry.record.seq == number || (entry.completion && entry.completion->seq == number))
            return &entry;
    return nullptr;
}

Json entryJson(const Entry& entry) {
    Json line = {{"entry", entry.record.seq}, {"status", entry.status}};
    for (auto& [key, value] : entry.body.items()) line[key] = value;
    if (entry.completion) {
        Json done = {{"entry", entry.completion->seq}};
        // The completion's body uses the key entry for the number it completes. Here that key
        // already holds the completion's own number, so it is skipped.
        for (auto& [key, value] : entry.completionBody.items())
            if (key != "entry") done[key] = value;
        done["hash"] = entry.completion->hash;
        line["completion"] = done;
    }
    // Set after the body is copied, so the hashes come from the record whatever keys the body has.
    line["previous_hash"] = entry.record.prevHash;
    line["hash"] = entry.record.hash;
    return line;
}

namespace {

std::string shown(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Each level of nesting indents further: at an indent of two, an inputs array with one object
// gives "inputs:" at two spaces, "-" at four and "path: a.csv" at six.
void addLines(std::vector<std::string>& lines, const Json& object, const std::string& indent) {
    for (auto& [key, value] : object.items()) {
        if (value.is_object()) {
            lines.push_back(indent + key + ":");
            addLines(lines, value, indent + "  ");
        } else if (value.is_array()) {
            lines.push_back(indent + key + ":");
            for (const Json& item : value) {
                if (item.is_object()) {
                    lines.push_back(indent + "  -");
                    addLines(lines, item, indent + "    ");
                } else {
                    lines.push_back(indent + "  - " + shown(item));
                }
            }
        } else {
            lines.push_back(indent + key + ": " + shown(value));
        }
    }
}

}  // namespace

std::vector<std::string> entryLines(const Entry& entry) {
    std::vector<std::string> lines;
    lines.push_back(fmt::format("Entry {}: {} ({})", entry.record.seq,
                                entry.body.value("operation", entry.record.kind), entry.status));
    addLines(lines, entry.body, "  ");
    lines.push_back("  hash: " + entry.record.hash);
    lines.push_back("  previous hash: " + entry.record.prevHash);
    if (entry.completion) {
        lines.push_back(fmt::format("Completed by entry {} ({})", entry.completion->seq,
                                    entry.completion->kind));
        Json rest = entry.completionBody;
        rest.erase("entry");
        addLines(lines, rest, "  ");
        lines.push_back("  hash: " + entry.completion->hash);
    } else if (entry.status == "interrupted") {
        lines.emplace_back("No completion: the process that ran it ended before it was done.");
    }
    return lines;
}

// The result has two layers: a failed status means that the log could not be read, and a value
// inside the optional is the break found in the chain.
Result<std::optional<store::AuditBreak>> verifyLog(const fs::path& dataDir) {
    auto records = store::readAuditLog(dataDir);
    if (!records.isOk()) return records.status();
    return store::verifyAuditChain(*records);
}

Result<std::optional<store::AuditRecord>> pruneLog(const fs::path& dataDir,
                                                   const std::string& beforeDay) {
    const std::int64_t now = nowSeconds();
    // 2027-01-01 becomes 2027-01-01T00:00:00Z, the same form utcText() gives each record's at.
    const std::string cutoff = beforeDay + "T00:00:00Z";
    return store::pruneAuditLog(
        dataDir, cutoff, utcText(now), [&](std::span<const store::AuditRecord> removed) {
            platform::Sha256 hashes;
            // Each hash is followed by a newline, so a check of removed_sha256 must add the
            // newlines too and keep the order. The body below also takes front() and back(), which
            // needs at least one removed record.
            for (const store::AuditRecord& record : removed) hashes.update(record.hash + "\n");
            Json body = {{"operation", "prune"},
                         {"time", {{"utc", utcText(now)}, {"local", localText(now)}}},
                         {"user", userName()},
                         {"host", hostName()},
                         {"version", platform::currentVersionRecord().fileVersion},
                         {"before", cutoff},
                         {"removed_count", removed.size()},
                         {"removed_first", removed.front().seq},
                         {"removed_last", removed.back().seq},
                         {"removed_last_hash", removed.back().hash},
                         {"removed_sha256", hashes.hexDigest()}};
            return body.dump();
        });
}

}  // namespace norvane::audit
