#pragma once
// The audit record of the operations run on a data folder. Each operation writes a "started"
// entry before it begins (what it is, its options, each input file with its size and SHA-256,
// who ran it where) and a "finished" or "failed" entry after (its outputs, counts, duration, or
// the failure's message). A started entry without its completion whose process is gone shows as
// "interrupted". The entries live in the store's audit log (store/audit_log.h), chained by hash.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/status.h"
#include "store/audit_log.h"

namespace norvane::audit {

using Json = nlohmann::ordered_json;

// The moment the entries carry, in seconds since the epoch: the system's clock unless a test
// installs another (null puts the system's back).
void setTimeSource(std::function<std::int64_t()> source);
std::int64_t nowSeconds();
// "2026-12-30T20:21:55Z" and the same moment in this machine's zone with its offset.
std::string utcText(std::int64_t seconds);
std::string localText(std::int64_t seconds);

// A file as the record names it: its full path, size and SHA-256 (or why it cannot be read).
Json fileFacts(const std::filesystem::path& file);

// One operation's entries. Begin writes the started entry; finish or fail completes it. An
// operation dropped without either is recorded as failed ("ended without a result").
class Operation {
  public:
    static Result<Operation> begin(const std::filesystem::path& dataDir, std::string operation,
                                   Json details);
    Operation(Operation&& other) noexcept;
    Operation& operator=(Operation&&) = delete;
    ~Operation();

    std::int64_t number() const { return number_; }
    // Completes the entry with what the operation produced (outputs, counts, ...).
    Status finish(Json results = Json::object());
    Status fail(const std::string& message, Json results = Json::object());

  private:
    Operation(std::filesystem::path dataDir, std::int64_t number, std::int64_t began);
    Status complete(std::string_view kind, Json results);
    std::filesystem::path dataDir_;
    std::int64_t number_ = 0;
    std::int64_t began_ = 0;
    bool done_ = true;
};

// Runs `work` between a started entry and its completion: finished with what `results` makes of
// its value, or failed with its failure's message. When the started entry cannot be written the
// work does not run.
template <class T, class Work, class Results>
Result<T> recorded(const std::filesystem::path& dataDir, std::string operation, Json details,
                   Work&& work, Results&& results) {
    auto entry = Operation::begin(dataDir, std::move(operation), std::move(details));
    if (!entry.isOk()) return entry.status();
    Result<T> done = work();
    if (!done.isOk()) {
        (void)entry->fail(done.status().message());
        return done;
    }
    if (Status written = entry->finish(results(*done)); !written.isOk()) return written;
    return done;
}

// An operation as the log holds it: its started (or closing) record and its completion.
struct Entry {
    store::AuditRecord record;
    Json body;
    std::optional<store::AuditRecord> completion;
    Json completionBody;
    // "finished", "failed", "interrupted", "running" or "pruned".
    std::string status;
};

// The entries in number order (a completion belongs to the entry it completes).
Result<std::vector<Entry>> readEntries(const std::filesystem::path& dataDir);
const Entry* findEntry(const std::vector<Entry>& entries, std::int64_t number);

// One line of `audit`: the entry and its completion as one JSON object.
Json entryJson(const Entry& entry);
// The entry in words, one line each, for `audit show` and the history screen's details.
std::vector<std::string> entryLines(const Entry& entry);

// The whole chain checked; nullopt when it holds.
Result<std::optional<store::AuditBreak>> verifyLog(const std::filesystem::path& dataDir);

// Removes the entries before the start of `beforeDay` ("YYYY-MM-DD", UTC) and keeps a closing
// entry naming how many it removed, their numbers and the SHA-256 of their hashes in order.
Result<std::optional<store::AuditRecord>> pruneLog(const std::filesystem::path& dataDir,
                                                   const std::string& beforeDay);

}  // namespace norvane::audit
