#pragma once
// The audit log: an append-only record of the operations run on the data folder, kept in a file
// of its own there (`auditlog`), beside the tables and never replaced with them. Each record
// carries the SHA-256 of the record before it, so that an edited, removed or reordered record
// breaks the chain; `verifyAuditChain` finds the first record that does not hold. The store keeps
// the records' text as it is given; what a record says is the audit logic's (src/audit).
//
// A record's hash covers, each followed by a line end: its number, time, kind, reference, anchor,
// the previous record's hash, and then its body. The first record of a log follows 64 zeros.
// Pruning removes the oldest records and appends a closing record (kind "pruned") whose reference
// is the last record removed and whose anchor is that record's hash: the first record left then
// follows the anchor of the latest closing record.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::store {

inline constexpr const char* kAuditLogFileName = "auditlog";
inline constexpr std::string_view kAuditStart =
    "0000000000000000000000000000000000000000000000000000000000000000";

struct AuditRecord {
    std::int64_t seq = 0;
    std::string at;        // the moment in UTC, ISO 8601 ("2026-12-30T20:21:55Z")
    std::string kind;      // "started", "finished", "failed", "pruned", ...
    std::int64_t ref = 0;  // a completion: the record it completes; "pruned": the last removed
    std::string anchor;    // "pruned": the hash of the last record removed
    std::string body;      // the record's content (a JSON object, as the audit logic writes it)
    std::string prevHash;
    std::string hash;
};

std::filesystem::path auditLogFile(const std::filesystem::path& dataDir);

// The hash a record's content gives (whatever its `hash` field says).
std::string auditRecordHash(const AuditRecord& record);

// Creates the empty audit log of a data folder when it has none; an existing log is kept as it is.
Status createAuditLog(const std::filesystem::path& dataDir);

// Appends a record (its at, kind, ref, anchor and body as given) in one transaction that waits
// for another writer: it gets the next number, the last record's hash and its own hash. The log
// is created when missing. Returns the record as stored.
Result<AuditRecord> appendAuditRecord(const std::filesystem::path& dataDir, AuditRecord record);

// Every record in number order (none when the folder has no log).
Result<std::vector<AuditRecord>> readAuditLog(const std::filesystem::path& dataDir);

struct AuditBreak {
    std::int64_t seq = 0;  // the first record that does not hold
    std::string reason;
};
// The first record, in number order, whose hash, number or link to the record before does not
// hold; nullopt when the whole chain holds.
std::optional<AuditBreak> verifyAuditChain(std::span<const AuditRecord> records);

// Removes the records from the first up to (not including) the first one whose time is at or
// after `beforeAt`, and appends the closing record with the body `closingBody` makes of what was
// removed, all in one transaction. Returns the closing record, or nullopt when nothing is before.
Result<std::optional<AuditRecord>> pruneAuditLog(
    const std::filesystem::path& dataDir, std::string_view beforeAt, std::string_view closingAt,
    const std::function<std::string(std::span<const AuditRecord> removed)>& closingBody);

// Checks the log's file for the validation report: it opens, passes the integrity check, holds
// its table, and its chain holds. Each finding is one line; none when all is well.
std::vector<std::string> auditLogFindings(const std::filesystem::path& dataDir);

}  // namespace norvane::store
