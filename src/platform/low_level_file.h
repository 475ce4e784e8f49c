#pragma once
// Byte-level file operations over numbered handles (open, create, read, write, seek, close), for
// the procedures that read and write files a byte range at a time and check each step with errchk.
//
// Every operation records its outcome as the last low-level file error, in the DOS numbers that the
// framework's errchk (framework/error_boxes.h) explains: 0 none, 2 file not found, 4 too many open
// files, 5 access denied, 6 invalid handle, 8 out of memory, 25 seek error, 29 disk full, 31
// general failure. A successful operation sets it back to 0, so the error seen is that of the
// latest operation. The record is process-wide; the functions may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvane::platform {

namespace file_error {
inline constexpr int kNone = 0;
inline constexpr int kNotFound = 2;
inline constexpr int kTooManyOpen = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kBadHandle = 6;
inline constexpr int kOutOfMemory = 8;
inline constexpr int kSeek = 25;
inline constexpr int kDiskFull = 29;
inline constexpr int kGeneralFailure = 31;
}  // namespace file_error

enum class FileAccess { Read, Write, ReadWrite };
enum class SeekFrom { Start, Current, End };

// Opens an existing file; returns its handle, or -1.
int fileOpen(const std::filesystem::path& file, FileAccess access = FileAccess::Read);
// Creates a file, or empties an existing one, for reading and writing; returns its handle, or -1.
int fileCreate(const std::filesystem::path& file);
// Reads up to `count` bytes from the handle's position; fewer at the end of the file, none on an
// error (the error then tells).
std::string fileRead(int handle, std::size_t count);
// Writes the bytes at the handle's position; returns how many were written (all but on an error).
std::size_t fileWrite(int handle, std::string_view bytes);
// Moves the handle's position; returns the new position from the start, or -1 (a position before
// the start of the file is a seek error).
std::int64_t fileSeek(int handle, std::int64_t offset, SeekFrom from = SeekFrom::Start);
// True when the handle's position is at or past the end of the file.
bool fileEof(int handle);
// Closes the handle; false for a handle that is not open.
bool fileClose(int handle);

// The error of the latest low-level file operation (0: none).
int lastFileError();
// Forgets the latest error.
void clearFileError();

}  // namespace norvane::platform
