#pragma once
// The zip archives the registry ships, read entry by entry (libzip).
//
// Extraction never writes outside the folder it is given and never replaces a file: an entry is
// written under the last part of its stored name (folders and drive letters dropped, "." and ".."
// refused), and when a file of that name is already there, under the first free name made by
// adding "~2", "~3", ... before its extension. The written file keeps the entry's stored time.
//
// An entry is first written under a temporary name of its own in that folder (see
// isExtractionLeftover) and takes its real name only once it is complete and its size and CRC are
// those the archive records, so that an extraction cut short (a kill, a full disk, a damaged
// archive) never leaves a file that looks like an entry. The temporary file is locked while it is
// written; one that nobody holds is a leftover of an earlier run and is removed by the next
// extraction into the folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/status.h"

struct zip;

namespace norvane::imports {

class ZipArchive {
  public:
    // Opens an archive for reading; fails when the file is not a zip archive that can be read.
    static Result<std::unique_ptr<ZipArchive>> open(const std::filesystem::path& file);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    std::int64_t entryCount() const { return entries_; }
    // The entry's name as stored in the archive.
    std::string storedName(std::int64_t entry) const;
    // True for an entry that stands for a folder (its stored name ends in a slash).
    bool isFolder(std::int64_t entry) const;
    // Writes the entry's contents into `folder` (see above) and returns the file written.
    Result<std::filesystem::path> extract(std::int64_t entry,
                                          const std::filesystem::path& folder) const;

  private:
    ZipArchive(zip* archive, std::int64_t entries, std::string name)
        : archive_(archive), entries_(entries), name_(std::move(name)) {}
    zip* archive_;
    std::int64_t entries_;
    std::string name_;
};

// The file name an entry is extracted under: the part of the stored name after its last slash or
// backslash (and after a drive letter); empty when that leaves no usable name.
std::string extractedName(std::string_view storedName);

// True for the name of an extraction's temporary file: never an entry, never a file to import.
bool isExtractionLeftover(std::string_view fileName);

// Removes the temporary files of extractions into `folder` that no running extraction holds.
void removeExtractionLeftovers(const std::filesystem::path& folder);

}  // namespace norvane::imports
