#include "store/audit_log.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/private_folder.h"
#include "platform/sha256.h"
#include "platform/sqlite/connection.h"

namespace norvane::store {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS auditlog (seq INTEGER PRIMARY KEY, at TEXT NOT NULL, kind TEXT "
    "NOT NULL, ref INTEGER NOT NULL, anchor TEXT NOT NULL, body TEXT NOT NULL, prev_hash TEXT "
    "NOT NULL, hash TEXT NOT NULL)";
constexpr const char* kColumns = "seq, at, kind, ref, anchor, body, prev_hash, hash";

Result<sqlite::Connection> openLog(const fs::path& dataDir, bool create) {
    if (create) NORVANE_RETURN_IF_ERROR(platform::createPrivateFolder(dataDir));
    auto connection = sqlite::Connection::open(auditLogFile(dataDir).string(), create);
    if (!connection.isOk()) return connection.status();
    // Every record reaches the disk before the operation it announces goes on.
    NORVANE_RETURN_IF_ERROR(connection->exec("PRAGMA synchronous = FULL"));
    if (create) NORVANE_RETURN_IF_ERROR(connection->exec(kSchema));
    return connection;
}

AuditRecord rowRecord(const sqlite::Statement& stmt) {
    AuditRecord record;
    record.seq = stmt.columnInt(0);
    record.at = std::string(stmt.columnText(1));
    record.kind = std::string(stmt.columnText(2));
    record.ref = stmt.columnInt(3);
    record.anchor = std::string(stmt.columnText(4));
    record.body = std::string(stmt.columnText(5));
    record.prevHash = std::string(stmt.columnText(6));
    record.hash = std::string(stmt.columnText(7));
    return record;
}

Result<std::vector<AuditRecord>> readAll(sqlite::Connection& connection) {
    auto stmt = connection.prepare(fmt::format("SELECT {} FROM auditlog ORDER BY seq", kColumns));
    if (!stmt.isOk()) return stmt.status();
    std::vector<AuditRecord> records;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        records.push_back(rowRecord(*stmt));
    }
    return records;
}

// The last record's number and hash; 0 and the start of the chain for an empty log.
Result<std::pair<std::int64_t, std::string>> lastLink(sqlite::Connection& connection) {
    auto stmt = connection.prepare("SELECT seq, hash FROM auditlog ORDER BY seq DESC LIMIT 1");
    if (!stmt.isOk()) return stmt.status();
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    if (!*row) return std::pair<std::int64_t, std::string>{0, std::string(kAuditStart)};
    return std::pair<std::int64_t, std::string>{stmt->columnInt(0),
                                                std::string(stmt->columnText(1))};
}

Status insert(sqlite::Connection& connection, AuditRecord& record) {
    auto link = lastLink(connection);
    if (!link.isOk()) return link.status();
    record.seq = link->first + 1;
    record.prevHash = link->second;
    record.hash = auditRecordHash(record);
    auto stmt = connection.prepare(
        fmt::format("INSERT INTO auditlog ({}) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", kColumns));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, record.seq)
        .bind(2, record.at)
        .bind(3, record.kind)
        .bind(4, record.ref)
        .bind(5, record.anchor)
        .bind(6, record.body)
        .bind(7, record.prevHash)
        .bind(8, record.hash);
    return stmt->run();
}

// Runs `work` inside a write transaction taken at once (so that two writers queue rather than
// both read the same last record).
Status inWriteTransaction(sqlite::Connection& connection, const std::function<Status()>& work) {
    NORVANE_RETURN_IF_ERROR(connection.exec("BEGIN IMMEDIATE"));
    Status status = work();
    if (status.isOk()) status = connection.exec("COMMIT");
    if (!status.isOk()) (void)connection.exec("ROLLBACK");
    return status;
}

Status logFailure(const Status& status) {
    return Status::io("The audit log cannot be written: " + status.message());
}

}  // namespace

fs::path auditLogFile(const fs::path& dataDir) {
    return dataDir / kAuditLogFileName;
}

std::string auditRecordHash(const AuditRecord& record) {
    platform::Sha256 hash;
    hash.update(fmt::format("{}\n{}\n{}\n{}\n{}\n{}\n", record.seq, record.at, record.kind,
                            record.ref, record.anchor, record.prevHash));
    hash.update(record.body);
    return hash.hexDigest();
}

Status createAuditLog(const fs::path& dataDir) {
    auto connection = openLog(dataDir, true);
    return connection.isOk() ? Status::ok() : logFailure(connection.status());
}

Result<AuditRecord> appendAuditRecord(const fs::path& dataDir, AuditRecord record) {
    auto connection = openLog(dataDir, true);
    if (!connection.isOk()) return logFailure(connection.status());
    Status status = inWriteTransaction(*connection, [&] { return insert(*connection, record); });
    if (!status.isOk()) return logFailure(status);
    return record;
}

Result<std::vector<AuditRecord>> readAuditLog(const fs::path& dataDir) {
    std::error_code ec;
    if (!fs::exists(auditLogFile(dataDir), ec)) return std::vector<AuditRecord>{};
    auto connection = openLog(dataDir, false);
    if (!connection.isOk()) return connection.status();
    return readAll(*connection);
}

std::optional<AuditBreak> verifyAuditChain(std::span<const AuditRecord> records) {
    if (records.empty()) return std::nullopt;
    // The latest closing record says where the log now begins.
    std::int64_t expectedSeq = 1;
    std::string expectedPrev(kAuditStart);
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->kind == "pruned") {
            expectedSeq = it->ref + 1;
            expectedPrev = it->anchor;
            break;
        }
    const std::int64_t firstSeq = expectedSeq;
    std::vector<std::int64_t> started;
    for (const AuditRecord& record : records) {
        if (record.seq != expectedSeq) {
            if (record.seq > expectedSeq)
                return AuditBreak{expectedSeq,
                                  fmt::format("entry {} is missing: entry {} follows entry {}",
                                              expectedSeq, record.seq, expectedSeq - 1)};
            return AuditBreak{record.seq, fmt::format("entry {} stands where entry {} belongs",
                                                      record.seq, expectedSeq)};
        }
        std::string computed = auditRecordHash(record);
        if (computed != record.hash)
            return AuditBreak{record.seq,
                              fmt::format("entry {} has been altered: its content hashes to {}, "
                                          "but it carries the hash {}",
                                          record.seq, computed, record.hash)};
        if (record.prevHash != expectedPrev)
            return AuditBreak{
                record.seq,
                record.seq == firstSeq
                    ? fmt::format("entry {} does not follow the start of the log: it names the "
                                  "previous hash {}, the log begins after {}",
                                  record.seq, record.prevHash, expectedPrev)
                    : fmt::format("entry {} does not follow entry {}: it names the previous hash "
                                  "{}, entry {} has the hash {}",
                                  record.seq, record.seq - 1, record.prevHash, record.seq - 1,
                                  expectedPrev)};
        if (record.kind == "started") started.push_back(record.seq);
        if (record.kind == "finished" || record.kind == "failed") {
            bool known = record.ref < firstSeq ||
                         std::find(started.begin(), started.end(), record.ref) != started.end();
            if (!known)
                return AuditBreak{record.seq,
                                  fmt::format("entry {} completes entry {}, which is no started "
                                              "entry before it",
                                              record.seq, record.ref)};
        }
        expectedPrev = record.hash;
        ++expectedSeq;
    }
    return std::nullopt;
}

Result<std::optional<AuditRecord>> pruneAuditLog(
    const fs::path& dataDir, std::string_view beforeAt, std::string_view closingAt,
    const std::function<std::string(std::span<const AuditRecord> removed)>& closingBody) {
    auto connection = openLog(dataDir, true);
    if (!connection.isOk()) return logFailure(connection.status());
    std::optional<AuditRecord> closing;
    Status status = inWriteTransaction(*connection, [&]() -> Status {
        auto records = readAll(*connection);
        if (!records.isOk()) return records.status();
        std::size_t count = 0;
        while (count < records->size() && (*records)[count].at < beforeAt) ++count;
        if (count == 0) return Status::ok();
        std::span<const AuditRecord> removed(records->data(), count);
        auto stmt = connection->prepare("DELETE FROM auditlog WHERE seq <= ?");
        if (!stmt.isOk()) return stmt.status();
        stmt->bind(1, removed.back().seq);
        NORVANE_RETURN_IF_ERROR(stmt->run());
        AuditRecord record;
        record.at = std::string(closingAt);
        record.kind = "pruned";
        record.ref = removed.back().seq;
        record.anchor = removed.back().hash;
        record.body = closingBody(removed);
        // The closing record keeps the numbering going after the last record there was.
        auto link = lastLink(*connection);
        if (!link.isOk()) return link.status();
        if (link->first == 0) {
            // Everything was removed: the closing record follows the last one removed.
            record.seq = removed.back().seq + 1;
            record.prevHash = removed.back().hash;
            record.hash = auditRecordHash(record);
            auto put = connection->prepare(
                fmt::format("INSERT INTO auditlog ({}) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", kColumns));
            if (!put.isOk()) return put.status();
            put->bind(1, record.seq)
                .bind(2, record.at)
                .bind(3, record.kind)
                .bind(4, record.ref)
                .bind(5, record.anchor)
                .bind(6, record.body)
                .bind(7, record.prevHash)
                .bind(8, record.hash);
            NORVANE_RETURN_IF_ERROR(put->run());
        } else {
            NORVANE_RETURN_IF_ERROR(insert(*connection, record));
        }
        closing = record;
        return Status::ok();
    });
    if (!status.isOk()) return logFailure(status);
    return closing;
}

std::vector<std::string> auditLogFindings(const fs::path& dataDir) {
    std::vector<std::string> findings;
    std::error_code ec;
    if (!fs::is_regular_file(auditLogFile(dataDir), ec)) {
        findings.push_back("the audit log file is missing");
        return findings;
    }
    auto connection = openLog(dataDir, false);
    if (!connection.isOk()) {
        findings.push_back("it cannot be opened: " + connection.status().message());
        return findings;
    }
    auto check = connection->prepare("PRAGMA integrity_check");
    if (check.isOk()) {
        for (;;) {
            auto row = check->step();
            if (!row.isOk()) {
                findings.push_back("it cannot be read: " + row.status().message());
                return findings;
            }
            if (!*row) break;
            if (check->columnText(0) != "ok") findings.emplace_back(check->columnText(0));
        }
    }
    auto records = readAll(*connection);
    if (!records.isOk()) {
        findings.push_back("it holds no audit table: " + records.status().message());
        return findings;
    }
    if (auto broken = verifyAuditChain(*records)) findings.push_back(broken->reason);
    return findings;
}

}  // namespace norvane::store
