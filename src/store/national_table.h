#pragma once
// DNCDATA, the national do-not-call list: about 250 million numbers.
//
// Design. A row of (area code, number) per number would cost 12 or more bytes a number and load
// below a million numbers a second. Instead the table file holds, per area code, a bitmap of its
// ten million local numbers, in blocks of one million numbers (bit n of block b set: the number
// b * 1,000,000 + n is held), so the registry's 250 million numbers take about 1.2 bytes each and
// load in seconds. Blocks without any number are not stored, so the exchanges that no real number
// uses (0xx and 1xx) cost nothing, and a thinly filled block is stored as a roaring bitmap
// (block_codec.h), so an area code of a hundred thousand numbers costs about two bytes a number
// instead of a whole block's. In memory every loaded block is the plain bitmap, so that a probe
// is one read. The table still answers as a table of records with the fields
// `areacode` and `phone`:
//   - a number stored more than once is kept as one bit plus its further copies in a side table
//     (rare), so counts and exports see every copy;
//   - deleting marks records deleted: their bits are cleared and the number of deleted records
//     is kept per area code until pack or zap. Deleted records are seen by nothing but the record
//     count (the program never shows or recalls a deleted national record), so only their number
//     is kept, not the numbers themselves.
// Everything lives in the table's own SQLite file, so every change is part of the data session's
// transaction. Changes collect in memory per area code and are written by flush(), which the
// session calls before it commits.
//
// Small changes. A registry change file sets and clears single numbers spread over every area
// code; writing each touched block whole would cost 125,000 bytes (and the journal's copy) per
// block for a handful of bits. So flush() writes such changes to a delta side table instead: per
// area code and flush, one run (a BLOB of 4-byte entries, number << 1 | present, ascending) of
// the final state of every number whose bit changed. Loading an area code reads its blocks, then
// applies its runs in order. A flush costs 4 bytes a changed number; past eight runs one run
// replaces them all. Once an area code's delta numbers pass a limit tied to its stored blocks (or
// after deleteArea or a bulk append), flush() writes the blocks that differ whole instead and
// deletes the area code's runs, so reading the runs never costs more than a quarter of reading
// the blocks. pack() folds every run into the blocks. A table file made before the delta table
// existed gets it with its first delta write.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/block_codec.h"
#include "store/block_pool.h"
#include "store/table.h"

namespace norvane::store {

// The local numbers held for one area code.
class AreaBits {
  public:
    static constexpr std::uint32_t kBlockNumbers = store::kBlockNumbers;
    static constexpr int kBlocks = 10;
    static constexpr std::size_t kBlockWords = store::kBlockWords;
    static constexpr std::size_t kBlockBytes = store::kBlockBytes;

    bool test(std::uint32_t phone) const {
        const std::uint64_t* words = blocks_[phone / kBlockNumbers];
        if (!words) return false;
        std::uint32_t bit = phone % kBlockNumbers;
        return (words[bit >> 6] >> (bit & 63)) & 1;
    }

  private:
    friend class NationalTable;
    std::array<std::uint64_t*, kBlocks> blocks_{};  // owned by the table's BlockPool
    std::unordered_map<std::uint32_t, std::uint32_t> extraCopies_;  // copies beyond the first
    std::int64_t live_ = 0;           // records not marked deleted, copies included
    std::int64_t deleted_ = 0;        // records marked deleted
    std::uint32_t dirtyBlocks_ = 0;   // bit b: block b changed since the last flush
    std::uint32_t storedBlocks_ = 0;  // bit b: block b is in the table file
    std::uint32_t deltaBlocks_ = 0;   // bit b: delta runs make block b differ from its stored copy
    std::vector<std::uint32_t> deltaPhones_;  // numbers in the stored delta runs, ascending
    int deltaRuns_ = 0;                       // delta runs stored
    int nextRun_ = 0;                         // the number of the next run
    std::vector<std::uint32_t> changed_;      // numbers whose bit changed since the last flush
    bool rewrite_ = false;  // too many changes to track: the next flush writes blocks
    bool dirty_ = false;
    bool extraDirty_ = false;
};

class NationalTable final : public TableAccess {
  public:
    static constexpr std::uint32_t kMaxPhone = 9'999'999;

    explicit NationalTable(Connection& connection);

    // TableAccess: records are visited in `areaphone` order; deleted records are never visited.
    const TableDef& def() const override;
    Status scan(const ScanOptions& options,
                const std::function<bool(const Record&)>& visit) override;
    Status append(const std::vector<Value>& values) override;
    Result<std::int64_t> recordCount() override;
    Result<bool> hasKey(std::string_view tag, std::string_view key, bool includeDeleted) override;
    Status zap() override;
    Status pack() override;

    // Appends one record per number; a number given twice is stored twice. Area codes 0-999,
    // numbers 0-9,999,999.
    Status appendNumbers(int areacode, std::span<const std::uint32_t> phones);
    // Numbers of one area code, for appendRuns().
    struct NumberRun {
        int areacode;
        std::span<const std::uint32_t> phones;
    };
    // Appends the runs as appendNumbers() would one after the other; the area codes that take
    // more than a few thousand numbers are filled on several threads, one area code a thread.
    Status appendRuns(std::span<const NumberRun> runs);
    // Appends one record (the number already held: one more copy).
    Status appendNumber(int areacode, std::uint32_t phone);
    // Marks every record of the number deleted; false when it held none.
    Result<bool> deleteNumber(int areacode, std::uint32_t phone);
    // Marks every record of the area code deleted.
    Status deleteArea(int areacode);

    Result<bool> contains(int areacode, std::uint32_t phone);
    // Records not marked deleted in the area code.
    Result<std::int64_t> liveCount(int areacode);
    // Area codes with at least one record not marked deleted, ascending, with their counts.
    Result<std::vector<std::pair<int, std::int64_t>>> areaCounts();
    // The numbers of one area code for fast probing, or nullptr when it holds none. The pointer
    // stays valid until the area code is changed or the table is closed.
    Result<const AreaBits*> area(int areacode);

    // Appends every record of another table's area code (`from`, as area() gives it): the
    // numbers of its blocks and their further copies. Used by the upgrade to carry the list.
    Status appendArea(int areacode, const AreaBits& from);
    // Writes the area code's pending changes and drops it from memory.
    Status unload(int areacode);

    // Builds the table's keys anew from its blocks: each area code's count of records is counted
    // again from its numbers and their copies, copies of numbers no longer held are dropped, and
    // empty blocks removed. Pending changes and change runs are written and folded first.
    Status rebuildKeys();

    // What a check of the stored numbers found: per area code the count the table records and
    // the count its numbers give; `damage` lists what could not be read.
    struct AreaCheck {
        int areacode = 0;
        std::int64_t recorded = 0;
        std::int64_t counted = 0;
    };
    struct Check {
        std::vector<AreaCheck> areas;
        std::vector<std::string> damage;
    };
    // Reads every area code's blocks, copies and change runs; changes nothing.
    Result<Check> check();

    // Writes every pending change to the table file.
    Status flush();
    // Forgets pending changes and everything read (after a rollback).
    void discard();

    // Creates the table's storage in its (empty) attached file.
    static Status create(Connection& connection);

  private:
    Result<AreaBits*> load(int areacode);
    AreaBits* loadedOrNull(int areacode);
    Status flushArea(int areacode, AreaBits& bits);
    Status writeDelta(int areacode, AreaBits& bits, std::vector<std::uint32_t> merged);
    Status writeBlocks(int areacode, AreaBits& bits);
    Status addOne(AreaBits& bits, std::uint32_t phone);
    void noteChanged(AreaBits& bits, std::uint32_t phone);
    Result<bool> hasDeltaTable();
    Status foldAllDeltas();
    Status inOneTransaction(const std::function<Status()>& write);

    void releaseBlocks(AreaBits& bits);
    void forget(int areacode);

    Connection& connection_;
    BlockPool pool_;  // declared before areas_: outlives the blocks handed out
    std::map<int, std::unique_ptr<AreaBits>> areas_;  // loaded area codes, present or not
    enum class DeltaTable { Unknown, Missing, Present } deltaTable_ = DeltaTable::Unknown;
};

// Splits a ten-digit key ("2125551234") into area code and number; false when it is not ten
// digits.
bool splitNumberKey(std::string_view key, int& areacode, std::uint32_t& phone);

}  // namespace norvane::store
