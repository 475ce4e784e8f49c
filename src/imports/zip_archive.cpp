#include "imports/zip_archive.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <fmt/format.h>

namespace norvane::imports {
namespace {

constexpr std::string_view kLeftoverPrefix = ".norvane-extract.";

std::string errnoText() {
    return std::strerror(errno);
}

// The temporary file an entry is written to, locked while it lives and removed unless it was
// given its real name.
class PartFile {
  public:
    PartFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    ~PartFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!named_) ::unlink(path_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // The file has its real name now: it stays.
    void named() { named_ = true; }

  private:
    int fd_;
    std::filesystem::path path_;
    bool named_ = false;
};

Status writeAll(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
    while (size > 0) {
        ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return Status::io(fmt::format("{} cannot be written: {}", path.string(), errnoText()));
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return Status::ok();
}

// Creates and locks a temporary file for the entry `name` in `folder` (a name of its own: the
// entry's may be as long as a name can be).
Result<std::unique_ptr<PartFile>> createPart(const std::filesystem::path& folder,
                                             const std::string& name) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path part = folder / fmt::format("{}{:08x}{:04x}", kLeftoverPrefix,
                                                          random(), counter.fetch_add(1) & 0xffff);
        int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Status::io(fmt::format("{} cannot be created: {}", part.string(), errnoText()));
        }
        auto file = std::make_unique<PartFile>(fd, part);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return Status::io(fmt::format("{} cannot be locked: {}", part.string(), errnoText()));
        return file;
    }
    return Status::io(fmt::format("No free temporary name for {} in {}.", name, folder.string()));
}

// Gives the complete temporary file `part` its name: `name` in `folder`, or the first free
// "stem~N.ext". Never replaces a file.
Result<std::filesystem::path> nameFree(const std::filesystem::path& part,
                                       const std::filesystem::path& folder,
                                       const std::string& name) {
    std::filesystem::path plain(name);
    std::string stem = plain.stem().string();
    std::string extension = plain.extension().string();
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path target =
            folder / (n == 1 ? name : fmt::format("{}~{}{}", stem, n, extension));
        if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS)
            return Status::io(
                fmt::format("{} cannot be created: {}", target.string(), errnoText()));
        // A file system that cannot rename without replacing: a second link does the same.
        if (::link(part.c_str(), target.c_str()) == 0) {
            ::unlink(part.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        return Status::io(fmt::format("{} cannot be created: {}", target.string(), errnoText()));
    }
    return Status::io(fmt::format("No free file name for {} in {}.", name, folder.string()));
}
}  // namespace

std::string extractedName(std::string_view storedName) {
    std::size_t cut = storedName.find_last_of("/\\");
    std::string_view name = cut == std::string_view::npos ? storedName : storedName.substr(cut + 1);
    if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
    if (name.empty() || name == "." || name == "..") return {};
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return {};
    return std::string(name);
}

Result<std::unique_ptr<ZipArchive>> ZipArchive::open(const std::filesystem::path& file) {
    int error = 0;
    zip* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, error);
        Status status = Status::invalid(fmt::format("{} is not a readable zip archive: {}",
                                                    file.string(), zip_error_strerror(&why)));
        zip_error_fini(&why);
        return status;
    }
    zip_int64_t entries = zip_get_num_entries(archive, 0);
    return std::unique_ptr<ZipArchive>(
        new ZipArchive(archive, entries < 0 ? 0 : entries, file.string()));
}

ZipArchive::~ZipArchive() {
    zip_discard(archive_);
}

std::string ZipArchive::storedName(std::int64_t entry) const {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(entry), ZIP_FL_ENC_GUESS);
    return name ? name : "";
}

bool ZipArchive::isFolder(std::int64_t entry) const {
    std::string name = storedName(entry);
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

Result<std::filesystem::path> ZipArchive::extract(std::int64_t entry,
                                                  const std::filesystem::path& folder) const {
    std::string stored = storedName(entry);
    std::string name = extractedName(stored);
    if (name.empty())
        return Status::invalid(
            fmt::format("The entry \"{}\" of {} has no usable file name.", stored, name_));
    zip_stat_t info;
    zip_stat_init(&info);
    const bool haveStat = zip_stat_index(archive_, static_cast<zip_uint64_t>(entry), 0, &info) == 0;
    const bool haveTime = haveStat && (info.valid & ZIP_STAT_MTIME);

    zip_file_t* in = zip_fopen_index(archive_, static_cast<zip_uint64_t>(entry), 0);
    if (!in)
        return Status::io(fmt::format("The entry {} of {} cannot be read: {}", stored, name_,
                                      zip_strerror(archive_)));
    struct Closer {
        zip_file_t* file;
        ~Closer() { zip_fclose(file); }
    } closer{in};

    removeExtractionLeftovers(folder);
    auto part = createPart(folder, name);
    if (!part.isOk()) return part.status();
    std::vector<char> buffer(std::size_t{1} << 20);
    std::uint64_t size = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        zip_int64_t got = zip_fread(in, buffer.data(), buffer.size());
        if (got < 0)
            return Status::io(fmt::format("The entry {} of {} cannot be read: {}", stored, name_,
                                          zip_file_strerror(in)));
        if (got == 0) break;
        NORVANE_RETURN_IF_ERROR(
            writeAll((*part)->fd(), buffer.data(), static_cast<std::size_t>(got), (*part)->path()));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got));
        size += static_cast<std::uint64_t>(got);
    }
    if (haveStat && (((info.valid & ZIP_STAT_SIZE) && info.size != size) ||
                     ((info.valid & ZIP_STAT_CRC) && info.crc != crc)))
        return Status::io(fmt::format(
            "The entry {} of {} is damaged: what it holds does not match its check sum.", stored,
            name_));
    if (haveTime) {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = info.mtime;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        (void)futimens((*part)->fd(), times);
    }
    if (::fsync((*part)->fd()) != 0)
        return Status::io(
            fmt::format("{} cannot be written: {}", (*part)->path().string(), errnoText()));
    auto named = nameFree((*part)->path(), folder, name);
    if (!named.isOk()) return named.status();
    (*part)->named();
    return *named;
}

bool isExtractionLeftover(std::string_view fileName) {
    return fileName.starts_with(kLeftoverPrefix);
}

void removeExtractionLeftovers(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path path = it->path();
        if (!isExtractionLeftover(path.filename().string())) continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        // Held: an extraction of another process is writing it.
        struct stat what {};
        if (::fstat(fd, &what) == 0 && S_ISREG(what.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

}  // namespace norvane::imports
