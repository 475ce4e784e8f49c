#pragma once
// Shared and exclusive use of a table file, held across processes.
//
// A shared use holds a shared operating-system lock on the table's file, an exclusive use an
// exclusive one; both are taken without waiting, so a table that another process holds fails at
// once with a message naming the table. Inside one process every handle counts together (the
// program's own screens and helpers open further handles on a table it already holds), so only
// other processes are kept out. The lock is an open-file-description lock on one byte far beyond
// the region SQLite locks, so it neither disturbs nor is disturbed by the engine's own locking.

#include <filesystem>
#include <string>

#include "platform/status.h"

namespace norvane::platform {

enum class LockMode { Shared, Exclusive };

class TableLock {
  public:
    // Takes the lock on an existing file; `tableName` is used in the messages.
    static Result<TableLock> acquire(const std::filesystem::path& file,
                                     const std::string& tableName, LockMode mode);

    TableLock() = default;
    TableLock(TableLock&& other) noexcept;
    TableLock& operator=(TableLock&& other) noexcept;
    ~TableLock();
    void release();
    bool held() const { return !key_.empty(); }
    LockMode mode() const { return mode_; }

  private:
    TableLock(std::string key, LockMode mode) : key_(std::move(key)), mode_(mode) {}
    std::string key_;
    LockMode mode_ = LockMode::Shared;
};

}  // namespace norvane::platform
