/*
 * Keeps the STATEDNC records as runs, rows that each pack many numbers of one state into a BLOB,
 * and derives from them one row per area code for quick look-ups. Appended numbers wait in memory
 * until a flush writes them into runs and then rebuilds the area rows, so the methods that read
 * the table flush first. The list of runs (id, state, count) is cached, and its order by id is the
 * record order. Deleting or appending only marks the area rows as out of date. After a failed
 * deletion or a zap the cached state is dropped and read again from the database.
 */
#include "store/state_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "platform/text.h"
#include "store/internal/connection.h"

#include <fmt/format.h>

namespace norvane::store {
namespace {

using platform::trim;
using platform::trimRight;
using platform::upper;

// The area rows depend on this, since their words and phone lists are copied to and from memory as
// they are. The five-byte numbers of the runs are put together by shifts.
static_assert(std::endian::native == std::endian::little,
              "the stored bitmaps and arrays are the in-memory words of a little-endian machine");

// Three bytes hold up to 16,777,215, enough for a phone of seven digits, and two bytes hold up to
// 65,535, enough for an area code.
constexpr std::size_t kNumberBytes = 5;
// Pending records beyond this are written at once in whole runs, so an append of millions of
// numbers holds only a few runs in memory.
constexpr std::size_t kPendingLimit = StateTable::kRunRecords * 16;
// Splits a ten-digit number: 2125550123 divided by it gives area code 212, and the remainder is
// phone 5550123.
constexpr std::uint64_t kAreaNumbers = 10'000'000;

// A number is kept in five bytes: the phone in the low three (little-endian), the area code in
// the next two, so that reading an area code needs no division.
void packNumbers(std::span<const std::uint64_t> numbers, std::string& out) {
    // For 2125550123 the bytes are 2B B0 54 (phone 5550123) and D4 00 (area code 212).
    out.resize(numbers.size() * kNumberBytes);
    char* at = out.data();
    for (std::uint64_t number : numbers) {
        const std::uint64_t areacode = number / kAreaNumbers;
        const std::uint64_t phone = number % kAreaNumbers;
        const std::uint64_t packed = phone | (areacode << 24);
        for (std::size_t b = 0; b < kNumberBytes; ++b)
            *at++ = static_cast<char>((packed >> (8 * b)) & 0xFF);
    }
}

// The bytes must be unsigned: a signed 0xB0 would be negative when widened and would set all the
// higher bits.
std::uint32_t phoneAt(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16;
}

std::uint32_t areaAt(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[3]) | static_cast<std::uint32_t>(bytes[4]) << 8;
}

// Appends to `out` and keeps what it holds, which lets numbers() gather many runs in one vector.
void unpack(const unsigned char* bytes, std::size_t count, std::vector<std::uint64_t>& out) {
    const std::size_t start = out.size();
    out.resize(start + count);
    for (std::size_t i = 0; i < count; ++i, bytes += kNumberBytes)
        out[start + i] = std::uint64_t{areaAt(bytes)} * kAreaNumbers + phoneAt(bytes);
}

// The padding restores leading zeros that the number has lost: 125550123 gives area code "012".
std::string areaText(std::uint64_t number) {
    return fmt::format("{:03}", number / kAreaNumbers);
}

std::string phoneText(std::uint64_t number) {
    return fmt::format("{:07}", number % kAreaNumbers);
}

// True for an empty text as well, so stateNumber checks the lengths itself.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Drops trailing blanks and refuses a longer code instead of cutting it. A blank state is accepted
// and stored as an empty text.
Result<std::string> stateText(std::string_view state) {
    std::string_view stored = trimRight(state);
    if (stored.size() > 2)
        return Status::invalid(fmt::format(
            "The value \"{}\" is longer than the 2 characters of field state of table STATEDNC.",
            stored));
    return std::string(stored);
}

}  // namespace

// Gives the number only for exactly three and seven digits, so it cannot exceed 9,999,999,999.
// What an unfit value means is left to the caller: convertRows skips the record, append refuses it
// and hasKey answers false.
std::optional<std::uint64_t> stateNumber(std::string_view areacode, std::string_view phone) {
    if (areacode.size() != 3 || phone.size() != 7 || !allDigits(areacode) || !allDigits(phone))
        return std::nullopt;
    std::uint64_t number = 0;
    for (char c : areacode) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    for (char c : phone) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    return number;
}

StateTable::StateTable(Connection& connection) : connection_(connection) {}

const TableDef& StateTable::def() const {
    return statedncTable();
}

// Makes both tables, empty. On PostgreSQL, EXTERNAL storage keeps the large values uncompressed,
// so reading them costs no decompression, and the "C" collation compares states byte by byte.
Status StateTable::create(Connection& connection) {
    if (connection.isPostgres())
        return connection.exec(
            "CREATE SCHEMA IF NOT EXISTS \"STATEDNC\";"
            "CREATE TABLE \"STATEDNC\".runs (id bigint PRIMARY KEY, state text COLLATE \"C\" NOT "
            "NULL, numbers bytea NOT NULL);"
            "CREATE TABLE \"STATEDNC\".areas (areacode integer PRIMARY KEY, phones bytea NOT "
            "NULL);"
            "ALTER TABLE \"STATEDNC\".runs ALTER COLUMN numbers SET STORAGE EXTERNAL;"
            "ALTER TABLE \"STATEDNC\".areas ALTER COLUMN phones SET STORAGE EXTERNAL;");
    // Large pages: the table is a few BLOBs of hundreds of kilobytes, read whole. (An existing
    // file keeps its page size.)
    return connection.exec(
        "PRAGMA \"STATEDNC\".page_size = 65536;"
        "CREATE TABLE \"STATEDNC\".runs (id INTEGER PRIMARY KEY, state TEXT NOT NULL, "
        "numbers BLOB NOT NULL);"
        "CREATE TABLE \"STATEDNC\".areas (areacode INTEGER PRIMARY KEY, phones BLOB NOT NULL);");
}

Result<bool> StateTable::hasTable(std::string_view name) {
    return connection_.hasTable("STATEDNC", name);
}

// A table file that holds STATEDNC as one row per record (as the first builds kept it) is
// turned into runs once, in one unit: the records not marked deleted whose area code and phone
// are numbers, in record order.
Status StateTable::convertRows() {
    // The two vectors grow together: numbers[r] holds the records of runs[r]. Everything is read
    // before anything is written.
    std::vector<Run> runs;
    std::vector<std::vector<std::uint64_t>> numbers;
    {
        // The inner scope closes this query before the table is dropped below; SQLite refuses to
        // drop a table that is still being read.
        auto rows = connection_.prepare(
            "SELECT state, areacode, phone FROM \"STATEDNC\".\"STATEDNC\" WHERE _deleted = 0 "
            "ORDER BY _recno");
        if (!rows.isOk()) return rows.status();
        for (;;) {
            auto row = rows->step();
            if (!row.isOk()) return row.status();
            if (!*row) break;
            auto number =
                stateNumber(trimRight(rows->columnText(1)), trimRight(rows->columnText(2)));
            if (!number) continue;
            std::string state(trimRight(rows->columnText(0)).substr(0, 2));
            // Keeping the record order matters more than having few runs: the states NY, NY, CA,
            // NY give three runs, with ids 1, 2 and 3.
            if (runs.empty() || runs.back().state != state ||
                numbers.back().size() >= kRunRecords) {
                runs.push_back({static_cast<std::int64_t>(runs.size()) + 1, state, 0});
                numbers.emplace_back();
            }
            numbers.back().push_back(*number);
        }
    }
    // A savepoint works inside a transaction the caller may have open, where a second BEGIN would
    // fail, and starts one when there is none.
    NORVANE_RETURN_IF_ERROR(connection_.exec("SAVEPOINT state_rows"));
    Status done = [&]() -> Status {
        NORVANE_RETURN_IF_ERROR(create(connection_));
        for (std::size_t r = 0; r < runs.size(); ++r)
            NORVANE_RETURN_IF_ERROR(writeRun(runs[r].id, runs[r].state, numbers[r]));
        // Must follow the writing of the runs, because the area rows are computed from what the
        // runs table holds.
        NORVANE_RETURN_IF_ERROR(writeAreas());
        return connection_.exec("DROP TABLE \"STATEDNC\".\"STATEDNC\"");
    }();
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released as
    // well.
    if (!done.isOk()) {
        (void)connection_.exec("ROLLBACK TO SAVEPOINT state_rows; RELEASE SAVEPOINT state_rows");
        return done;
    }
    return connection_.exec("RELEASE state_rows");
}

// Fills runs_ once and returns at once while it is valid. The look for the older layout is made
// once per object: discard() clears loaded_ but not checked_, so a reload only repeats the query.
Status StateTable::loadRuns() {
    if (loaded_) return Status::ok();
    if (!checked_) {
        auto runs = hasTable("runs");
        if (!runs.isOk()) return runs.status();
        if (!*runs) {
            auto rows = hasTable("STATEDNC");
            if (!rows.isOk()) return rows.status();
            if (*rows) NORVANE_RETURN_IF_ERROR(convertRows());
        }
        checked_ = true;
    }
    // The count comes from the length of the BLOB without unpacking it: 15 bytes are 3 records.
    // The order by id is needed because flushPending takes the last entry as the newest run and
    // derives the next id from it.
    auto stmt =
        connection_.prepare("SELECT id, state, length(numbers) FROM \"STATEDNC\".runs ORDER BY id");
    if (!stmt.isOk()) return stmt.status();
    std::vector<Run> runs;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        runs.push_back({stmt->columnInt(0), std::string(stmt->columnText(1)),
                        stmt->columnInt(2) / static_cast<std::int64_t>(kNumberBytes)});
    }
    runs_ = std::move(runs);
    loaded_ = true;
    return Status::ok();
}

// An id that has no row gives an empty vector, not an error.
Result<std::vector<std::uint64_t>> StateTable::readRun(std::int64_t id) {
    auto stmt = connection_.prepare("SELECT numbers FROM \"STATEDNC\".runs WHERE id = ?");
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, id);
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    std::vector<std::uint64_t> out;
    if (*row)
        unpack(static_cast<const unsigned char*>(stmt->columnBlob(0)),
               static_cast<std::size_t>(stmt->columnBytes(0)) / kNumberBytes, out);
    return out;
}

// Serves both a new run and one that has grown: an existing id has its row replaced. It leaves
// runs_ alone, so the caller must bring the count there up to date.
Status StateTable::writeRun(std::int64_t id, const std::string& state,
                            std::span<const std::uint64_t> numbers) {
    std::string bytes;
    packNumbers(numbers, bytes);
    auto stmt = connection_.prepare(
        "INSERT INTO \"STATEDNC\".runs (id, state, numbers) VALUES (?, ?, ?) ON CONFLICT (id) DO "
        "UPDATE SET state = excluded.state, numbers = excluded.numbers");
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, id).bind(2, state).bindBlob(3, bytes.data(), bytes.size());
    return stmt->run();
}

// Tops up the last run, then writes full runs. If a run held 100 records, with 90 in the last one
// and 250 pending, 10 would fill it, two runs of 100 would follow, and 40 would stay pending
// unless `all` is set, which writes them as a short run.
Status StateTable::flushPending(bool all) {
    if (pending_.empty()) return Status::ok();
    NORVANE_RETURN_IF_ERROR(loadRuns());
    std::span<const std::uint64_t> left(pending_);
    // The last run takes what fits when it is of the same state.
    if (!runs_.empty() && runs_.back().state == pendingState_ &&
        runs_.back().count < static_cast<std::int64_t>(kRunRecords)) {
        Run& last = runs_.back();
        auto held = readRun(last.id);
        if (!held.isOk()) return held.status();
        std::size_t room = kRunRecords - static_cast<std::size_t>(last.count);
        std::size_t taken = std::min(room, left.size());
        if (taken > 0) {
            held->insert(held->end(), left.begin(), left.begin() + static_cast<long>(taken));
            NORVANE_RETURN_IF_ERROR(writeRun(last.id, last.state, *held));
            last.count = static_cast<std::int64_t>(held->size());
            left = left.subspan(taken);
        }
    }
    while (!left.empty() && (all || left.size() >= kRunRecords)) {
        std::size_t taken = std::min(kRunRecords, left.size());
        // Ids go up from the last run and gaps are not filled: if runs 1 and 3 are left after a
        // deletion, the next is 4. A lower id would put new records before old ones.
        std::int64_t id = runs_.empty() ? 1 : runs_.back().id + 1;
        NORVANE_RETURN_IF_ERROR(writeRun(id, pendingState_, left.first(taken)));
        runs_.push_back({id, pendingState_, static_cast<std::int64_t>(taken)});
        left = left.subspan(taken);
    }
    // Only what was written is removed; the rest waits for the next call.
    pending_.erase(pending_.begin(), pending_.end() - static_cast<long>(left.size()));
    return Status::ok();
}

// The pending numbers go first because writeAreas reads the runs table. If it fails, areasDirty_
// stays set and the next flush tries again.
Status StateTable::flush() {
    NORVANE_RETURN_IF_ERROR(flushPending(true));
    if (areasDirty_) {
        NORVANE_RETURN_IF_ERROR(writeAreas());
        areasDirty_ = false;
    }
    return Status::ok();
}

// Unlike flush(), rebuilds the area rows even when nothing marks them as out of date.
Status StateTable::rebuildKeys() {
    NORVANE_RETURN_IF_ERROR(flushPending(true));
    NORVANE_RETURN_IF_ERROR(writeAreas());
    areasDirty_ = false;
    return Status::ok();
}

// Replaces all area rows by ones computed from the runs. The old rows are deleted first so that an
// area code whose last number is gone loses its row, which hasKey relies on.
Status StateTable::writeAreas() {
    auto set = gatherNumbers();
    if (!set.isOk()) return set.status();
    NORVANE_RETURN_IF_ERROR(connection_.exec("DELETE FROM \"STATEDNC\".areas"));
    auto put =
        connection_.prepare("INSERT INTO \"STATEDNC\".areas (areacode, phones) VALUES (?, ?)");
    if (!put.isOk()) return put.status();
    constexpr std::size_t kDenseBytes = StateNumberSet::kAreaWords * sizeof(std::uint64_t);
    std::vector<std::uint32_t> sparse;
    for (std::size_t areacode = 0; areacode < 1000; ++areacode) {
        const std::uint64_t* bits = (*set)->areaOrNull(areacode);
        if (!bits) continue;
        std::size_t count = 0;
        for (std::size_t w = 0; w < StateNumberSet::kAreaWords; ++w)
            count += static_cast<std::size_t>(std::popcount(bits[w]));
        put->bind(1, static_cast<std::int64_t>(areacode));
        // A list costs four bytes a phone, so 3 phones take 12 bytes. It is used only when
        // strictly shorter than the bitmap; a row of exactly kDenseBytes is therefore a bitmap,
        // and readers tell the two forms apart by length alone.
        if (count * sizeof(std::uint32_t) < kDenseBytes) {
            sparse.clear();
            // Takes the set bits from the lowest up, clearing each in turn: word 2 with bits 3 and
            // 5 set gives phones 131 and 133. The list comes out ascending, as the binary search
            // in hasKey needs.
            for (std::size_t w = 0; w < StateNumberSet::kAreaWords; ++w)
                for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
                    sparse.push_back(static_cast<std::uint32_t>(w * 64) +
                                     static_cast<std::uint32_t>(std::countr_zero(word)));
            put->bindBlob(2, sparse.data(), sparse.size() * sizeof(std::uint32_t));
        } else {
            put->bindBlob(2, bits, kDenseBytes);
        }
        NORVANE_RETURN_IF_ERROR(put->run());
    }
    return Status::ok();
}

// Forgets what is only in memory, including appended numbers not yet written, and makes the next
// loadRuns read the list again. The database is not touched.
void StateTable::discard() {
    areasDirty_ = false;
    pending_.clear();
    pendingState_.clear();
    runs_.clear();
    loaded_ = false;
}

// Checks the state and all the numbers before taking any, so a refused batch adds nothing.
Status StateTable::appendNumbers(std::string_view state, std::span<const std::uint64_t> numbers) {
    auto code = stateText(state);
    if (!code.isOk()) return code.status();
    for (std::uint64_t number : numbers)
        if (number > kMaxNumber)
            return Status::invalid(fmt::format("{} is not a ten-digit number.", number));
    if (numbers.empty()) return Status::ok();
    // Pending numbers share one state, so those of another state must be written out before
    // pendingState_ changes.
    if (!pending_.empty() && pendingState_ != *code) NORVANE_RETURN_IF_ERROR(flush());
    pendingState_ = *code;
    pending_.insert(pending_.end(), numbers.begin(), numbers.end());
    // Has to come after the flush above, which clears the mark.
    areasDirty_ = true;
    // Writes whole runs only and leaves the area rows out of date, so a long append does not
    // rebuild them each time the limit is reached.
    if (pending_.size() >= kPendingLimit) return flushPending(false);
    return Status::ok();
}

// Values left out at the end count as blank. That is allowed for the state, while a blank area
// code or phone is refused; a value that is not text gives a null pointer and an error.
Status StateTable::append(const std::vector<Value>& values) {
    if (values.size() > 3) return Status::invalid("Table STATEDNC has only 3 fields.");
    auto text = [&](std::size_t i) -> const std::string* {
        static const std::string blank;
        if (i >= values.size()) return &blank;
        return std::get_if<std::string>(&values[i]);
    };
    const std::string* state = text(0);
    const std::string* areacode = text(1);
    const std::string* phone = text(2);
    if (!state || !areacode || !phone)
        return Status::invalid("The fields of table STATEDNC take text values.");
    auto number = stateNumber(trimRight(*areacode), trimRight(*phone));
    if (!number)
        return Status::invalid(fmt::format(
            "Table STATEDNC holds area codes of three digits and phones of seven digits, not "
            "\"{}\" \"{}\".",
            trimRight(*areacode), trimRight(*phone)));
    // The span needs an object to point at; appendNumbers copies the number before this one goes
    // away.
    const std::uint64_t one = *number;
    return appendNumbers(*state, std::span<const std::uint64_t>(&one, 1));
}

// loadRuns is still needed after the flush, which does not load the list when nothing is pending.
Result<std::int64_t> StateTable::recordCount() {
    NORVANE_RETURN_IF_ERROR(flush());
    NORVANE_RETURN_IF_ERROR(loadRuns());
    std::int64_t total = 0;
    for (const Run& run : runs_) total += run.count;
    return total;
}

// A state may have several runs, so their counts are added up under its trimmed code.
Result<std::map<std::string, std::int64_t, std::less<>>> StateTable::stateCounts() {
    NORVANE_RETURN_IF_ERROR(flush());
    NORVANE_RETURN_IF_ERROR(loadRuns());
    std::map<std::string, std::int64_t, std::less<>> counts;
    for (const Run& run : runs_) counts[std::string(trim(run.state))] += run.count;
    return counts;
}

// Returns the numbers in record order, duplicates included; without a state it returns them all.
// The cached counts are summed first so that the result is allocated once.
Result<std::vector<std::uint64_t>> StateTable::numbers(std::optional<std::string_view> state) {
    NORVANE_RETURN_IF_ERROR(flush());
    NORVANE_RETURN_IF_ERROR(loadRuns());
    std::vector<std::uint64_t> out;
    std::int64_t total = 0;
    for (const Run& run : runs_)
        if (!state || trim(run.state) == trim(*state)) total += run.count;
    out.reserve(static_cast<std::size_t>(total));
    auto stmt = connection_.prepare("SELECT state, numbers FROM \"STATEDNC\".runs ORDER BY id");
    if (!stmt.isOk()) return stmt.status();
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        if (state && trim(stmt->columnText(0)) != trim(*state)) continue;
        unpack(static_cast<const unsigned char*>(stmt->columnBlob(1)),
               static_cast<std::size_t>(stmt->columnBytes(1)) / kNumberBytes, out);
    }
    return out;
}

// Reads the area rows instead of the runs, so the work goes by area codes and not by records, and
// a number stored twice appears once.
Result<std::unique_ptr<StateNumberSet>> StateTable::numberSet() {
    NORVANE_RETURN_IF_ERROR(flush());
    constexpr std::size_t kDenseBytes = StateNumberSet::kAreaWords * sizeof(std::uint64_t);
    auto set = std::make_unique<StateNumberSet>();
    auto stmt = connection_.prepare("SELECT areacode, phones FROM \"STATEDNC\".areas");
    if (!stmt.isOk()) return stmt.status();
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        const std::int64_t areacode = stmt->columnInt(0);
        // The set has places for area codes 0 to 999 only.
        if (areacode < 0 || areacode >= 1000) continue;
        const auto bytes = static_cast<std::size_t>(stmt->columnBytes(1));
        const void* data = stmt->columnBlob(1);
        if (bytes == kDenseBytes) {
            std::memcpy(set->areaToFill(static_cast<std::size_t>(areacode)), data, kDenseBytes);
        } else {
            std::uint64_t* bits = set->area(static_cast<std::size_t>(areacode));
            const auto* phones = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
                std::uint32_t phone = 0;
                std::memcpy(&phone, phones + i, 4);
                // The limit keeps the index inside the bitmap. Phone 133 goes to word 2 (133 >>
                // 6), bit 5 (133 & 63).
                if (phone < StateNumberSet::kAreaNumbers)
                    bits[phone >> 6] |= std::uint64_t{1} << (phone & 63);
            }
        }
    }
    return set;
}

// Reads the runs table without flushing, since flush() itself gets here through writeAreas;
// numbers still pending are not included.
Result<std::unique_ptr<StateNumberSet>> StateTable::gatherNumbers() {
    // The phones are gathered per area code first, so that the bits of one area code are set
    // while its bitmap stays in the processor's cache.
    std::array<std::vector<std::uint32_t>, 1000> phones;
    auto stmt = connection_.prepare("SELECT numbers FROM \"STATEDNC\".runs ORDER BY id");
    if (!stmt.isOk()) return stmt.status();
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        const auto* bytes = static_cast<const unsigned char*>(stmt->columnBlob(0));
        const std::size_t count = static_cast<std::size_t>(stmt->columnBytes(0)) / kNumberBytes;
        for (std::size_t i = 0; i < count; ++i, bytes += kNumberBytes) {
            const std::uint32_t areacode = areaAt(bytes);
            // Two bytes can hold more than 999, so the check keeps the index inside the array.
            if (areacode < phones.size()) phones[areacode].push_back(phoneAt(bytes));
        }
    }
    auto set = std::make_unique<StateNumberSet>();
    for (std::size_t areacode = 0; areacode < phones.size(); ++areacode)
        for (std::uint32_t phone : phones[areacode]) set->add(areacode, phone);
    return set;
}

// Each run belongs to one state, so whole rows are deleted and no BLOB is rewritten. Returns the
// number of records removed, 0 when the state has none.
Result<std::int64_t> StateTable::deleteState(std::string_view state) {
    NORVANE_RETURN_IF_ERROR(flush());
    NORVANE_RETURN_IF_ERROR(loadRuns());
    auto stmt = connection_.prepare("DELETE FROM \"STATEDNC\".runs WHERE id = ?");
    if (!stmt.isOk()) return stmt.status();
    std::int64_t removed = 0;
    std::vector<Run> kept;
    for (Run& run : runs_) {
        if (trim(run.state) != trim(state)) {
            kept.push_back(std::move(run));
            continue;
        }
        stmt->bind(1, run.id);
        Status deleted = stmt->run();
        // Some entries of runs_ have been moved into `kept` by now, so the list can't be used any
        // more and is dropped to be read again.
        if (!deleted.isOk()) {
            discard();
            return deleted;
        }
        removed += run.count;
    }
    runs_ = std::move(kept);
    // The next flush rebuilds the area rows, so several deletions in a row cost one rebuild.
    if (removed > 0) areasDirty_ = true;
    return removed;
}

// Pending numbers are dropped first; otherwise a later flush would write them into the emptied
// table.
Status StateTable::zap() {
    discard();
    return connection_.exec("DELETE FROM \"STATEDNC\".runs; DELETE FROM \"STATEDNC\".areas;");
}

// Runs carry no deletion marks and deleteState removes rows at once, so writing what is pending is
// all there is to do.
Status StateTable::pack() {
    return flush();
}

// An unknown index is an error, while a key that can't be a number of the table is simply not
// found.
Result<bool> StateTable::hasKey(std::string_view tag, std::string_view key, bool) {
    const IndexDef* index = def().index(tag);
    if (!index) return Status::invalid(fmt::format("Table STATEDNC has no index {}.", tag));
    if (index->tag == "state") {
        NORVANE_RETURN_IF_ERROR(flush());
        NORVANE_RETURN_IF_ERROR(loadRuns());
        return std::any_of(runs_.begin(), runs_.end(),
                           [&](const Run& run) { return run.state == key; });
    }
    // The area code's row of the probe form answers both keys.
    std::optional<std::uint64_t> number;
    // The zeros stand in for a phone so that stateNumber checks the three digits: "212" becomes
    // 2120000000, and dividing gives 212 again.
    if (index->tag == "areacode")
        number = stateNumber(key, "0000000");
    else if (key.size() == 10)
        number = stateNumber(key.substr(0, 3), key.substr(3));
    if (!number) return false;
    NORVANE_RETURN_IF_ERROR(flush());
    auto stmt = connection_.prepare("SELECT phones FROM \"STATEDNC\".areas WHERE areacode = ?");
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, static_cast<std::int64_t>(*number / kAreaNumbers));
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    if (!*row) return false;
    // writeAreas makes a row only for an area code that has numbers, so the row alone is the
    // answer.
    if (index->tag == "areacode") return true;
    const auto phone = static_cast<std::uint32_t>(*number % kAreaNumbers);
    const auto bytes = static_cast<std::size_t>(stmt->columnBytes(0));
    const auto* data = static_cast<const unsigned char*>(stmt->columnBlob(0));
    if (bytes == StateNumberSet::kAreaWords * sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        // Reads only the word that holds the bit: for phone 133, the eight bytes at offset 16.
        // Copying avoids a misaligned read, as a BLOB may start at any address.
        std::memcpy(&word, data + (phone >> 6) * sizeof(std::uint64_t), sizeof word);
        return ((word >> (phone & 63)) & 1) != 0;
    }
    std::vector<std::uint32_t> phones(bytes / sizeof(std::uint32_t));
    if (!phones.empty()) std::memcpy(phones.data(), data, phones.size() * sizeof(std::uint32_t));
    return std::binary_search(phones.begin(), phones.end(), phone);
}

// Loads the whole table into memory and visits it in record order or in the order of the named
// index. A visitor that returns false ends the scan, which still counts as a success.
Status StateTable::scan(const ScanOptions& options,
                        const std::function<bool(const Record&)>& visit) {
    NORVANE_RETURN_IF_ERROR(flush());
    NORVANE_RETURN_IF_ERROR(loadRuns());
    const IndexDef* index = nullptr;
    if (!options.orderTag.empty()) {
        index = def().index(options.orderTag);
        if (!index)
            return Status::invalid(
                fmt::format("Table STATEDNC has no index {}.", options.orderTag));
    }
    auto all = numbers();
    if (!all.isOk()) return all.status();
    // The state of each record, by the runs it lies in.
    std::vector<std::size_t> runOf;
    // Runs of 2 and 3 records give 0, 0, 1, 1, 1. This fits the numbers only because numbers()
    // reads the runs in the same order as runs_.
    runOf.reserve(all->size());
    for (std::size_t r = 0; r < runs_.size(); ++r)
        runOf.insert(runOf.end(), static_cast<std::size_t>(runs_[r].count), r);
    // Positions are sorted, not the numbers, so each record keeps its record number and its run.
    std::vector<std::size_t> order(all->size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (index) {
        // Area code and phone have fixed widths, so the whole number sorts as the text key
        // areacode || phone does.
        auto key = [&](std::size_t i) -> std::uint64_t {
            if (index->tag == "areacode") return (*all)[i] / kAreaNumbers;
            return (*all)[i];
        };
        // The stable sort leaves records with equal keys in record order.
        if (index->tag == "state")
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return runs_[runOf[a]].state < runs_[runOf[b]].state;
            });
        else
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    }
    Record record;
    for (std::size_t i : order) {
        // Record numbers are positions counted from 1, so deleting a state renumbers the records
        // after it.
        record.recno = static_cast<std::int64_t>(i) + 1;
        record.deleted = false;
        record.values = {runs_[runOf[i]].state, areaText((*all)[i]), phoneText((*all)[i])};
        if (!visit(record)) break;
    }
    return Status::ok();
}

}  // namespace norvane::store
