#pragma once
// STATEDNC, the states' do-not-call numbers: millions of rows of (state, area code, phone).
//
// Design. A SQLite row per number with its three indexes loads about 150,000 numbers a second and
// takes some 65 bytes a number; state lists run to millions of numbers and are replaced whole
// several times a year. So the table file holds the records in runs: a run is up to kRunRecords
// consecutive records of one state, its numbers packed five bytes each (the ten-digit number
// area code * 10,000,000 + phone, little-endian), in record order. Record numbers follow the runs
// in order, so they run from 1 without gaps. Loading a list is writing a few hundred kilobytes
// per run; reading every number for a scrub is one pass over the BLOBs.
//
// The table still answers as a table of records with the fields `state`, `areacode` and `phone`
// and the tags `areaphone`, `areacode` and `state`:
//   - a number stored twice is two records; nothing looks for numbers already stored;
//   - an area code is three digits and a phone seven: a value with any other character is
//     refused with Status::invalid (no such value can ever match a number that is looked up);
//   - records are never marked deleted: clearing a state removes its records for good (and the
//     later records move up), as the state import's clearing does with its pack; pack() has
//     nothing to do.
// Appended records collect in memory and are written by flush(), which the data session calls
// before it commits and every read calls first; everything lives in the table's own file, so each
// change is part of the session's transaction.
//
// For the scrub, the file also keeps every area code's numbers in the form a probe wants (table
// `areas`: a bitmap of the area code's ten million numbers, or its numbers as a sorted array of
// four-byte entries when that is smaller), written again by the flush after any change. A scrub
// then reads a few bitmaps instead of gathering millions of records.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/table.h"

namespace norvane::store {

// Every number of STATEDNC, for probing: per area code that holds any, a bitmap of its ten
// million local numbers (bit n set: the number n is held), so that a probe is one memory read.
// An area code costs 1.25 MB once it holds a number.
class StateNumberSet {
  public:
    static constexpr std::uint64_t kAreaNumbers = 10'000'000;
    static constexpr std::size_t kAreaWords = kAreaNumbers / 64 + 1;

    bool contains(std::uint64_t number) const {
        const std::uint64_t areacode = number / kAreaNumbers;
        if (areacode >= areas_.size()) return false;
        const std::uint64_t* bits = areas_[areacode].get();
        if (!bits) return false;
        const std::uint64_t phone = number % kAreaNumbers;
        return (bits[phone >> 6] >> (phone & 63)) & 1;
    }
    bool empty() const { return !any_; }
    void add(std::uint64_t number) { add(number / kAreaNumbers, number % kAreaNumbers); }
    void add(std::uint64_t areacode, std::uint64_t phone) {
        if (areacode >= areas_.size() || phone >= kAreaNumbers) return;
        area(areacode)[phone >> 6] |= std::uint64_t{1} << (phone & 63);
    }
    // The bitmap of an area code (kAreaWords words), made empty when it has none yet.
    std::uint64_t* area(std::size_t areacode) {
        auto& bits = areas_[areacode];
        if (!bits) bits.reset(new std::uint64_t[kAreaWords]());
        any_ = true;
        return bits.get();
    }
    // The bitmap of an area code, its words left as they are for the caller to fill whole.
    std::uint64_t* areaToFill(std::size_t areacode) {
        areas_[areacode] = std::make_unique_for_overwrite<std::uint64_t[]>(kAreaWords);
        any_ = true;
        return areas_[areacode].get();
    }
    // nullptr when the area code holds no number.
    const std::uint64_t* areaOrNull(std::size_t areacode) const { return areas_[areacode].get(); }

  private:
    std::array<std::unique_ptr<std::uint64_t[]>, 1000> areas_;
    bool any_ = false;
};

class StateTable final : public TableAccess {
  public:
    static constexpr std::size_t kRunRecords = 65536;
    static constexpr std::uint64_t kMaxNumber = 9'999'999'999;

    explicit StateTable(Connection& connection);

    // TableAccess. Tags order records by their key and then by record number.
    const TableDef& def() const override;
    Status scan(const ScanOptions& options,
                const std::function<bool(const Record&)>& visit) override;
    Status append(const std::vector<Value>& values) override;
    Result<std::int64_t> recordCount() override;
    Result<bool> hasKey(std::string_view tag, std::string_view key, bool includeDeleted) override;
    Status zap() override;
    Status pack() override;
    Status flush() override;
    void discard() override;

    // Appends one record per number (area code * 10,000,000 + phone, at most kMaxNumber), in
    // order, all of the state `state` (at most two characters, trailing blanks dropped).
    Status appendNumbers(std::string_view state, std::span<const std::uint64_t> numbers);
    // Removes for good every record whose state equals `state`, blanks at both ends ignored on
    // both sides. Returns how many went.
    Result<std::int64_t> deleteState(std::string_view state);
    // The number of records per state, keyed by the state with blanks at both ends removed.
    Result<std::map<std::string, std::int64_t, std::less<>>> stateCounts();
    // The numbers of every record (no state given) or of the records of one state (compared as
    // deleteState does), in record order.
    Result<std::vector<std::uint64_t>> numbers(std::optional<std::string_view> state = {});
    // Every number, for probing.
    Result<std::unique_ptr<StateNumberSet>> numberSet();
    // Writes the per-area-code form the keys answer from anew, from the runs (re-indexing).
    Status rebuildKeys();

    // Creates the table's storage in its (empty) attached file.
    static Status create(Connection& connection);

  private:
    struct Run {
        std::int64_t id = 0;
        std::string state;
        std::int64_t count = 0;
    };

    Status loadRuns();
    Result<bool> hasTable(std::string_view name);
    Status convertRows();
    Status writeRun(std::int64_t id, const std::string& state,
                    std::span<const std::uint64_t> numbers);
    Result<std::vector<std::uint64_t>> readRun(std::int64_t id);
    Status flushPending(bool all);
    Result<std::unique_ptr<StateNumberSet>> gatherNumbers();
    Status writeAreas();

    Connection& connection_;
    bool loaded_ = false;
    bool checked_ = false;   // the file's storage was looked at
    std::vector<Run> runs_;  // in id order
    std::string pendingState_;
    std::vector<std::uint64_t> pending_;  // appended, not yet written
    bool areasDirty_ = false;             // the runs changed since `areas` was written
};

// A ten-digit number from its area code and phone texts; nullopt unless they are 3 and 7 digits.
std::optional<std::uint64_t> stateNumber(std::string_view areacode, std::string_view phone);

}  // namespace norvane::store
