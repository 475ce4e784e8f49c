#pragma once
// AtomicFile: how a file is replaced whole (every writer's output file, the settings file).
//
// The writer writes a temporary file in the target's folder and renames it over the target only
// when everything was written. A failure part-way (a limit found late, a full disk, a row source
// that fails) leaves no half-written output behind and an existing target as it was.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace norvane::platform {

class AtomicFile {
  public:
    // Creates an empty temporary file beside `target`, under a new name of its own (created
    // exclusively, never through a link). Fails when the folder cannot take it, when `target`
    // exists and may not be written (a read-only file is not replaced), and when `target` is no
    // regular file: a device, a pipe or a socket is never replaced by a file (Status::invalid).
    static Result<std::unique_ptr<AtomicFile>> create(const std::filesystem::path& target);

    // Removes the temporary file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& tempPath() const { return temp_; }

    // The temporary file as a buffered stream; nullptr once closeStream() was called.
    std::FILE* stream() { return stream_; }
    // Appends bytes to the stream.
    Status write(std::string_view bytes);
    // Flushes and closes the stream, for a library that then writes the file by its name.
    Status closeStream();

    // Closes the stream if still open, makes the file durable and renames it over the target.
    Status commit();

    // The Status for a failed operation on this file, with the system's reason.
    Status ioError(std::string_view what, int error) const;

  private:
    AtomicFile(std::filesystem::path target, std::filesystem::path temp, std::FILE* stream)
        : target_(std::move(target)), temp_(std::move(temp)), stream_(stream) {}

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
    std::uint64_t written_ = 0;  // bytes written so far
    std::uint64_t flushed_ = 0;  // bytes handed to the disk ahead of the final sync
};

// True when `file` would lie in `folder` or below it, links and ".." resolved as far as the
// names exist: the guard that keeps outputs out of the program's own data folder.
bool isInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

}  // namespace norvane::platform
