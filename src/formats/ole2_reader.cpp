/*
 * Extracts one named stream from an OLE2 compound file held in memory. CompoundFile::open builds
 * the lookup tables in a fixed order: sector sizes, the FAT, the directory, then the mini FAT and
 * mini stream, each step needing the ones before it. CompoundFile::stream then finds a top-level
 * entry by name and copies its content. Both rely on readChain, which follows sector numbers
 * through a table and checks every step against the data at hand.
 */
#include "formats/ole2_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/reader_bytes.h"
#include "platform/text.h"

namespace norvane::formats {

namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
// Same number as kFreeSector, but used for the directory's links between entries rather than for
// sectors.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;

Status damaged(const std::string& what) {
    return Status::invalid("the compound file is damaged: " + what);
}

// `left`, `right` and `child` are indexes into the directory. `start` is a sector number in the
// FAT or the mini FAT, depending on `size`.
struct Entry {
    std::string name;  // ASCII letters folded to lower case, other characters as '?'
    std::uint8_t type = 0;
    std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
};

// Keeps only a view of the file, so the bytes must outlive the object. open() has to succeed
// before stream() is called, which reads entries_[0] without a check.
class CompoundFile {
  public:
    explicit CompoundFile(std::string_view file) : file_(file) {}

    Status open();
    Result<std::string> stream(std::initializer_list<std::string_view> names);

  private:
    // Copies the chain of sectors from `start` (of the FAT, or of the mini FAT over the mini
    // stream) until `size` bytes are read, or to the end of the chain when size is unknown.
    Status readChain(std::uint32_t start, std::uint64_t size, bool sizeKnown, bool mini,
                     std::string& out) const;
    Status readEntries();

    std::string_view file_;
    std::size_t sectorSize_ = 512;
    std::size_t miniSectorSize_ = 64;
    std::uint32_t miniCutoff_ = 4096;
    // Sectors after the header, a partial one included: 1,600 bytes in sectors of 512 give 3, the
    // last holding 64 bytes.
    std::size_t sectorCount_ = 0;
    // Indexed by sector number; the value is the next sector of the same chain. miniFat_ does the
    // same for mini sectors.
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::string miniStream_;
    std::vector<Entry> entries_;
};

Status CompoundFile::open() {
    // The size check also covers the header reads below: the last of the 109 FAT sector numbers
    // ends exactly at byte 512.
    if (file_.size() < kHeaderSize || file_.substr(0, 8) != kSignature) {
        return damaged("the header is missing");
    }
    const char* h = file_.data();
    std::uint16_t sectorShift = loadU16(h + 0x1E);
    std::uint16_t miniShift = loadU16(h + 0x20);
    // Checked before the shifts below. The lower limit of 7 leaves room for at least one 128-byte
    // directory entry in a sector.
    if (sectorShift < 7 || sectorShift > 16 || miniShift < 2 || miniShift >= sectorShift) {
        return damaged("its sector sizes (2^" + std::to_string(sectorShift) + ", 2^" +
                       std::to_string(miniShift) + ") are not possible");
    }
    sectorSize_ = std::size_t{1} << sectorShift;
    miniSectorSize_ = std::size_t{1} << miniShift;
    miniCutoff_ = loadU32(h + 0x38);
    // Sector n starts at (n + 1) * sectorSize; a last sector cut short still counts.
    sectorCount_ = file_.size() <= sectorSize_
                       ? 0
                       : (file_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;

    // The sectors that hold the FAT: 109 in the header, the rest in a chain of DIFAT sectors.
    std::uint32_t fatSectors = loadU32(h + 0x2C);
    // Bounds the FAT list by the real file size before anything is collected for it.
    if (fatSectors > sectorCount_) {
        return damaged("it names " + std::to_string(fatSectors) + " FAT sectors in " +
                       std::to_string(sectorCount_) + " sectors");
    }
    std::vector<std::uint32_t> fatList;
    for (std::size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) {
        fatList.push_back(loadU32(h + 0x4C + 4 * i));
    }
    std::uint32_t difat = loadU32(h + 0x44);
    // The last four bytes of a DIFAT sector name the next one, so a sector of 512 bytes lists 127
    // FAT sectors.
    std::size_t perDifat = sectorSize_ / 4 - 1;
    std::size_t difatSteps = 0;
    while (fatList.size() < fatSectors && difat != kEndOfChain && difat != kFreeSector) {
        // A chain with more steps than the file has sectors must be repeating itself; the counter
        // ends it.
        if (difat >= sectorCount_ || ++difatSteps > sectorCount_) {
            return damaged("its DIFAT chain leaves the file at sector " + std::to_string(difat));
        }
        std::size_t offset = (static_cast<std::size_t>(difat) + 1) * sectorSize_;
        if (offset + sectorSize_ > file_.size()) return damaged("a DIFAT sector is cut short");
        const char* s = file_.data() + offset;
        for (std::size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i) {
            fatList.push_back(loadU32(s + 4 * i));
        }
        difat = loadU32(s + 4 * perDifat);
    }
    if (fatList.size() < fatSectors) return damaged("its FAT sector list is incomplete");

    fat_.reserve(fatList.size() * (sectorSize_ / 4));
    for (std::uint32_t sector : fatList) {
        if (sector >= sectorCount_) {
            return damaged("a FAT sector number (" + std::to_string(sector) +
                           ") lies beyond the end of the file");
        }
        std::size_t offset = (static_cast<std::size_t>(sector) + 1) * sectorSize_;
        // The file's last sector may be cut short, so only the whole entries present are taken.
        // The offset lies inside the file because the sector number was checked.
        std::size_t n = std::min(sectorSize_, file_.size() - offset) / 4;
        for (std::size_t i = 0; i < n; ++i) fat_.push_back(loadU32(file_.data() + offset + 4 * i));
    }

    // Needs the finished FAT to follow the directory chain, and supplies the root entry used
    // below.
    NORVANE_RETURN_IF_ERROR(readEntries());

    // The mini FAT and the mini stream (held by the root entry) serve the small streams.
    std::string miniFatBytes;
    std::uint32_t miniFatStart = loadU32(h + 0x3C);
    if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector && loadU32(h + 0x40) != 0) {
        // Read through the ordinary FAT, to the end of its chain.
        NORVANE_RETURN_IF_ERROR(readChain(miniFatStart, 0, false, false, miniFatBytes));
        miniFat_.resize(miniFatBytes.size() / 4);
        for (std::size_t i = 0; i < miniFat_.size(); ++i) {
            miniFat_[i] = loadU32(miniFatBytes.data() + 4 * i);
        }
    }
    // readEntries has made sure that this entry exists and is the root.
    const Entry& root = entries_[0];
    if (root.size > 0 && root.start != kEndOfChain) {
        NORVANE_RETURN_IF_ERROR(readChain(root.start, root.size, true, false, miniStream_));
    }
    return Status::ok();
}

// Follows the directory chain to its end mark and cuts the bytes into 128-byte entries; the
// position of an entry is the index that the links use.
Status CompoundFile::readEntries() {
    std::string directory;
    NORVANE_RETURN_IF_ERROR(readChain(loadU32(file_.data() + 0x30), 0, false, false, directory));
    std::size_t count = directory.size() / kEntrySize;
    if (count == 0) return damaged("its directory is empty");
    bool version4 = loadU16(file_.data() + 0x1A) >= 4;
    entries_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char* e = directory.data() + i * kEntrySize;
        Entry& entry = entries_[i];
        // The limit of 64 is the size of the name field, so a damaged length cannot run into the
        // fields after it.
        std::size_t nameBytes = std::min<std::size_t>(loadU16(e + 0x40), 64);
        for (std::size_t k = 0; k + 1 < nameBytes; k += 2) {
            std::uint16_t unit = loadU16(e + k);
            if (unit == 0) break;
            char c = unit < 0x80 ? static_cast<char>(unit) : '?';
            entry.name.push_back(platform::lower(c));
        }
        entry.type = static_cast<std::uint8_t>(e[0x42]);
        entry.left = loadU32(e + 0x44);
        entry.right = loadU32(e + 0x48);
        entry.child = loadU32(e + 0x4C);
        entry.start = loadU32(e + 0x74);
        // Before version 4 only the low 32 bits are taken as the size; the upper half is ignored.
        entry.size = version4 ? loadU64(e + 0x78) : loadU32(e + 0x78);
    }
    if (entries_[0].type != 5) return damaged("its first directory entry is not the root");
    return Status::ok();
}

Status CompoundFile::readChain(std::uint32_t start, std::uint64_t size, bool sizeKnown, bool mini,
                               std::string& out) const {
    const auto& table = mini ? miniFat_ : fat_;
    std::string_view data = mini ? std::string_view(miniStream_) : file_;
    std::size_t unit = mini ? miniSectorSize_ : sectorSize_;
    std::size_t base = mini ? 0 : sectorSize_;  // the header takes the place of one sector
    // Refuses an impossible size before memory is reserved for it.
    if (sizeKnown && size > data.size()) {
        return damaged("a stream of " + std::to_string(size) + " bytes is larger than the file");
    }
    out.clear();
    if (sizeKnown) out.reserve(static_cast<std::size_t>(size));
    std::uint32_t sector = start;
    std::vector<bool> visited(table.size(), false);
    // With a known size, the size ends the loop: 1,000 bytes in sectors of 512 copy 512 and then
    // 488. A size of 0 never looks at `start`.
    while (!sizeKnown || out.size() < size) {
        // With a known size, an early end mark falls through to the range check and is reported as
        // a broken chain.
        if (sector == kEndOfChain && !sizeKnown) break;
        if (sector >= table.size()) {
            return damaged(std::string(mini ? "a mini sector chain" : "a sector chain") +
                           " breaks off at sector " + std::to_string(sector));
        }
        // Without this, a circular chain of unknown size would grow `out` without end.
        if (visited[sector]) return damaged("a sector chain runs in a circle");
        visited[sector] = true;
        std::size_t offset = base + static_cast<std::size_t>(sector) * unit;
        std::size_t want = sizeKnown ? std::min<std::uint64_t>(unit, size - out.size()) : unit;
        // The first test keeps the subtraction from wrapping. A final sector cut short passes only
        // when the bytes still wanted are there.
        if (offset > data.size() || data.size() - offset < want) {
            return damaged("sector " + std::to_string(sector) + " lies beyond the end of the file");
        }
        out.append(data.data() + offset, want);
        sector = table[sector];
    }
    return Status::ok();
}

// Names are tried in the order given, so an earlier name wins wherever its entry stands in the
// directory. Only sibling links are followed, so entries inside storages are not found.
Result<std::string> CompoundFile::stream(std::initializer_list<std::string_view> names) {
    // The top-level entries: the tree of siblings under the root's child.
    std::vector<std::uint32_t> top;
    std::vector<bool> seen(entries_.size(), false);
    std::vector<std::uint32_t> pending{entries_[0].child};
    while (!pending.empty()) {
        std::uint32_t id = pending.back();
        pending.pop_back();
        // Drops absent links, indexes beyond the directory and entries already met, so the walk
        // ends even when damaged links form a loop.
        if (id == kNoEntry || id >= entries_.size() || seen[id]) continue;
        seen[id] = true;
        top.push_back(id);
        pending.push_back(entries_[id].left);
        pending.push_back(entries_[id].right);
    }
    for (std::string_view wanted : names) {
        for (std::uint32_t id : top) {
            const Entry& entry = entries_[id];
            if (entry.type != 2 || entry.name.size() != wanted.size()) continue;
            bool same =
                std::equal(wanted.begin(), wanted.end(), entry.name.begin(), [](char a, char b) {
                    // Only the wanted name is folded here; readEntries has already folded the
                    // stored one.
                    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
                    return a == b;
                });
            if (!same) continue;
            std::string content;
            // Picks the table to follow: with a cutoff of 4,096, a stream of 4,095 bytes lies in
            // the mini stream and one of 4,096 in ordinary sectors.
            bool mini = entry.size < miniCutoff_;
            NORVANE_RETURN_IF_ERROR(readChain(entry.start, entry.size, true, mini, content));
            return content;
        }
    }
    std::string wanted;
    for (std::string_view name : names)
        wanted += (wanted.empty() ? "" : " or ") + std::string(name);
    return Status::notFound("the compound file holds no stream named " + wanted);
}

}  // namespace

// Looks at the signature alone, so true does not promise that the file can be opened. Input
// shorter than 8 bytes gives false.
bool isOle2(std::string_view file) {
    return file.substr(0, 8) == kSignature;
}

// Builds the tables anew on each call. The result is a copy, independent of `file`.
Result<std::string> readOle2Stream(std::string_view file,
                                   std::initializer_list<std::string_view> names) {
    CompoundFile compound(file);
    NORVANE_RETURN_IF_ERROR(compound.open());
    return compound.stream(names);
}

}  // namespace norvane::formats
