#include "platform/table_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fmt/format.h>

namespace norvane::platform {
namespace {

constexpr off_t kLockOffset = 0x7fff0000;

struct Entry {
    int fd = -1;
    int shared = 0;
    int exclusive = 0;
    std::map<const void*, int> heldBy;  // the holds of each named holder
};

std::mutex gMutex;
std::map<std::string, Entry> gEntries;

bool setLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockOffset;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

Status inUse(const std::string& tableName, LockMode mode) {
    if (mode == LockMode::Exclusive)
        return Status::busy(fmt::format(
            "Table {} is in use by another user and cannot be opened for exclusive use.",
            tableName));
    return Status::busy(
        fmt::format("Table {} is opened for exclusive use by another user.", tableName));
}

// True when a named holder other than `holder` holds the entry.
bool heldByAnother(const Entry& entry, const void* holder) {
    for (const auto& [other, count] : entry.heldBy)
        if (other != holder && count > 0) return true;
    return false;
}

void count(Entry& entry, LockMode mode, const void* holder, int step) {
    (mode == LockMode::Exclusive ? entry.exclusive : entry.shared) += step;
    if (holder == nullptr) return;
    if ((entry.heldBy[holder] += step) <= 0) entry.heldBy.erase(holder);
}

}  // namespace

Result<TableLock> TableLock::acquire(const std::filesystem::path& file,
                                     const std::string& tableName, LockMode mode,
                                     const void* holder) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(file, ec);
    const std::filesystem::path path = ec ? file : canonical;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Status::io(
            fmt::format("Table {} cannot be opened: {}", tableName, std::strerror(errno)));
    // Keyed by the file itself, not only its name: a table file replaced by another under the
    // same name (a re-created table, an upgraded data folder) is a new file to lock, while the
    // holds on the old one run out on their own.
    struct stat info {};
    std::string key = path.string();
    if (::fstat(fd, &info) == 0)
        key += fmt::format("#{}:{}", static_cast<unsigned long long>(info.st_dev),
                           static_cast<unsigned long long>(info.st_ino));
    std::lock_guard guard(gMutex);
    auto it = gEntries.find(key);
    if (it == gEntries.end()) {
        if (!setLock(fd, mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK)) {
            ::close(fd);
            return inUse(tableName, mode);
        }
        Entry entry;
        entry.fd = fd;
        count(entry, mode, holder, 1);
        gEntries.emplace(key, std::move(entry));
        return TableLock(key, mode, holder);
    }
    ::close(fd);  // this process holds the file already, through the entry's descriptor
    Entry& entry = it->second;
    if (mode == LockMode::Exclusive && heldByAnother(entry, holder))
        return Status::busy(fmt::format(
            "Table {} is in use by another screen of the program and cannot be opened for "
            "exclusive use.",
            tableName));
    if (mode == LockMode::Exclusive && entry.exclusive == 0) {
        if (!setLock(entry.fd, F_WRLCK)) return inUse(tableName, mode);
    }
    count(entry, mode, holder, 1);
    return TableLock(key, mode, holder);
}

TableLock::TableLock(TableLock&& other) noexcept
    : key_(std::move(other.key_)), mode_(other.mode_), holder_(other.holder_) {
    other.key_.clear();
}

TableLock& TableLock::operator=(TableLock&& other) noexcept {
    if (this != &other) {
        release();
        key_ = std::move(other.key_);
        mode_ = other.mode_;
        holder_ = other.holder_;
        other.key_.clear();
    }
    return *this;
}

TableLock::~TableLock() {
    release();
}

void TableLock::release() {
    if (key_.empty()) return;
    std::lock_guard guard(gMutex);
    auto it = gEntries.find(key_);
    if (it != gEntries.end()) {
        Entry& entry = it->second;
        count(entry, mode_, holder_, -1);
        if (entry.exclusive == 0 && entry.shared == 0) {
            ::close(entry.fd);
            gEntries.erase(it);
        } else if (mode_ == LockMode::Exclusive && entry.exclusive == 0) {
            setLock(entry.fd, F_RDLCK);  // back to shared use; a downgrade cannot conflict
        }
    }
    key_.clear();
}

}  // namespace norvane::platform
