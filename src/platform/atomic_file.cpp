#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace norvane::platform {
namespace {

constexpr std::size_t kStreamBuffer = 1 << 20;

std::string randomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string suffix;
    std::uint64_t bits = generator();
    for (int i = 0; i < 12; ++i, bits >>= 4) suffix += kDigits[bits & 15];
    return suffix;
}

Status systemError(std::string_view what, const std::filesystem::path& file, int error) {
    return Status::io(std::string(what) + " " + file.string() + ": " + std::strerror(error));
}

}  // namespace

Result<std::unique_ptr<AtomicFile>> AtomicFile::create(const std::filesystem::path& target) {
    if (target.filename().empty()) {
        return Status::invalid("The output file " + target.string() + " has no file name.");
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            return Status::invalid("The output file " + target.string() + " is a folder.");
        }
        // A rename would put a file in place of a device or a pipe (as root, of /dev/null).
        if (!S_ISREG(existing.st_mode)) {
            return Status::invalid("The output file " + target.string() +
                                   " is not a regular file (a device, a pipe or the like); "
                                   "choose a file name.");
        }
        if (::access(target.c_str(), W_OK) != 0) {
            return systemError("Cannot replace the output file", target, errno);
        }
    }

    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path temp =
            folder / ("." + target.filename().string() + ".part-" + randomSuffix());
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return systemError("Cannot create a file in the folder", folder, errno);
        }
        // The new file takes the place of the old one, and so its permissions.
        if (exists) (void)::fchmod(fd, existing.st_mode & 07777);
        std::FILE* stream = ::fdopen(fd, "wb");
        if (stream == nullptr) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return systemError("Cannot write the file", temp, error);
        }
        std::setvbuf(stream, nullptr, _IOFBF, kStreamBuffer);
        return std::unique_ptr<AtomicFile>(new AtomicFile(target, std::move(temp), stream));
    }
    return Status::io("Cannot create a temporary file in the folder " + folder.string() + ".");
}

AtomicFile::~AtomicFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!committed_) ::unlink(temp_.c_str());
}

Status AtomicFile::write(std::string_view bytes) {
    if (stream_ == nullptr) return Status::error("The file " + temp_.string() + " is closed.");
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        return ioError("Cannot write the output file", errno);
    }
    written_ += bytes.size();
    // Start the disk writing every few megabytes, so that the sync before the rename has little
    // left to wait for.
    constexpr std::uint64_t kAhead = 8 << 20;
    if (written_ - flushed_ >= kAhead && std::fflush(stream_) == 0) {
        (void)::sync_file_range(::fileno(stream_), static_cast<off64_t>(flushed_),
                                static_cast<off64_t>(written_ - flushed_), SYNC_FILE_RANGE_WRITE);
        flushed_ = written_;
    }
    return Status::ok();
}

Status AtomicFile::closeStream() {
    if (stream_ == nullptr) return Status::ok();
    std::FILE* stream = stream_;
    stream_ = nullptr;
    const bool failed =
        std::fflush(stream) != 0 || std::ferror(stream) != 0 || ::fsync(::fileno(stream)) != 0;
    const int error = errno;
    if (std::fclose(stream) != 0 || failed) {
        return ioError("Cannot write the output file", failed ? error : errno);
    }
    return Status::ok();
}

Status AtomicFile::commit() {
    if (stream_ != nullptr) {
        NORVANE_RETURN_IF_ERROR(closeStream());
    } else {
        // A library wrote the file by its name: make its bytes durable before the rename.
        const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return ioError("Cannot read back the output file", errno);
        const bool synced = ::fsync(fd) == 0;
        const int error = errno;
        ::close(fd);
        if (!synced) return ioError("Cannot write the output file", error);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        return systemError("Cannot replace the output file", target_, errno);
    }
    committed_ = true;
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {  // best effort: the rename itself is durable on most file systems
        (void)::fsync(dir);
        ::close(dir);
    }
    return Status::ok();
}

Status AtomicFile::ioError(std::string_view what, int error) const {
    return systemError(what, target_, error);
}

bool isInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path where =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec) return false;
    const std::filesystem::path root =
        std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
    if (ec || root.empty()) return false;
    auto r = root.begin();
    auto w = where.begin();
    for (; r != root.end(); ++r, ++w) {
        if (r->empty()) continue;  // the empty last part of a folder written with a slash
        if (w == where.end() || *w != *r) return false;
    }
    return true;
}

}  // namespace norvane::platform
