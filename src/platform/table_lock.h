#pragma once
// Shared and exclusive use of a table file, held across processes.
//
// A shared use holds a shared operating-system lock on the table's file, an exclusive use an
// exclusive one; both are taken without waiting, so a table that another process holds fails at
// once with a message naming the table. The lock is an open-file-description lock on one byte far
// beyond the region SQLite locks, so it neither disturbs nor is disturbed by the engine's own
// locking.
//
// Inside one process the operating system sees one holder, so the process keeps its own record of
// who holds each file: a hold may name its holder (a data session: one screen, or one piece of
// work, and the helpers working on its tables). Exclusive use also fails while a named holder
// other than the one asking holds the file in this process (another screen of the program has
// the table open). Holds of one holder count together; unnamed holds (the program's presence on
// the container, the repair tools' hold on the whole database) keep only other processes out, so
// the work done under them opens the tables as it needs. Shared use is never refused for a hold
// of this process.

#include <filesystem>
#include <string>

#include "platform/status.h"

namespace norvane::platform {

enum class LockMode { Shared, Exclusive };

class TableLock {
  public:
    // Takes the lock on an existing file for `holder` (nullptr: unnamed); `tableName` is used in
    // the messages.
    static Result<TableLock> acquire(const std::filesystem::path& file,
                                     const std::string& tableName, LockMode mode,
                                     const void* holder = nullptr);

    TableLock() = default;
    TableLock(TableLock&& other) noexcept;
    TableLock& operator=(TableLock&& other) noexcept;
    ~TableLock();
    void release();
    bool held() const { return !key_.empty(); }
    LockMode mode() const { return mode_; }

  private:
    TableLock(std::string key, LockMode mode, const void* holder)
        : key_(std::move(key)), mode_(mode), holder_(holder) {}
    std::string key_;
    LockMode mode_ = LockMode::Shared;
    const void* holder_ = nullptr;
};

}  // namespace norvane::platform
