#include "store/national_table.h"

#include "platform/parallel.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "platform/text.h"
#include "store/internal/connection.h"

namespace norvane::store {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the stored bitmaps are the in-memory words of a little-endian machine");

constexpr std::int64_t kAreaNumbers = 10'000'000;

// Numbers an area code's delta runs may hold before its blocks are written whole again: a run
// entry takes 4 bytes, so this many beside a stored block of 125,000 bytes add at most a quarter
// of the block's bytes to read; an area code without blocks gets the allowance of one block.
constexpr std::int64_t kDeltaPerBlock = 8192;
// Runs an area code may hold; one more merges them into one.
constexpr int kMaxRuns = 8;
// Delta run ids: area code * kRunIds + run.
constexpr std::int64_t kRunIds = 1'000'000;
// An append of more numbers than this at once writes blocks without tracking the numbers.
constexpr std::size_t kBulkAppend = 4096;

// The table of change runs, on the connection's engine (PostgreSQL keys are 64 bits wide).
std::string createDelta(const Connection& connection) {
    return connection.isPostgres()
               ? "CREATE TABLE IF NOT EXISTS \"DNCDATA\".delta (id bigint PRIMARY "
                 "KEY, changes bytea NOT NULL);"
               : "CREATE TABLE IF NOT EXISTS \"DNCDATA\".delta (id INTEGER "
                 "PRIMARY KEY, changes BLOB NOT NULL);";
}

std::int64_t deltaLimit(std::uint32_t storedBlocks) {
    return std::max<std::int64_t>(1, std::popcount(storedBlocks)) * kDeltaPerBlock;
}

Status badAreacode(int areacode) {
    return Status::invalid(fmt::format("{} is not a three-digit area code.", areacode));
}

Status badPhone(std::uint32_t phone) {
    return Status::invalid(fmt::format("{} is not a seven-digit local number.", phone));
}

bool allZero(const std::uint64_t* words) {
    for (std::size_t i = 0; i < AreaBits::kBlockWords; ++i)
        if (words[i]) return false;
    return true;
}

bool parseAreacode(std::string_view text, int& areacode) {
    if (text.size() != 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    areacode = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
    return true;
}

}  // namespace

bool splitNumberKey(std::string_view key, int& areacode, std::uint32_t& phone) {
    if (key.size() != 10 || !parseAreacode(key.substr(0, 3), areacode)) return false;
    phone = 0;
    for (char c : key.substr(3)) {
        if (c < '0' || c > '9') return false;
        phone = phone * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return true;
}

NationalTable::NationalTable(Connection& connection) : connection_(connection) {}

const TableDef& NationalTable::def() const {
    return dncdataTable();
}

Status NationalTable::create(Connection& connection) {
    if (connection.isPostgres())
        return connection.exec(
            "CREATE SCHEMA IF NOT EXISTS \"DNCDATA\";"
            "CREATE TABLE \"DNCDATA\".areas (areacode integer PRIMARY KEY, live bigint NOT NULL, "
            "deleted bigint NOT NULL);"
            "CREATE TABLE \"DNCDATA\".blocks (id integer PRIMARY KEY, bits bytea NOT NULL);"
            "CREATE TABLE \"DNCDATA\".extra (number bigint PRIMARY KEY, copies integer NOT NULL);"
            "CREATE TABLE \"DNCDATA\".delta (id bigint PRIMARY KEY, changes bytea NOT NULL);"
            // A block's bytes are already packed: kept out of line as they are, not compressed
            // again on every write and read.
            "ALTER TABLE \"DNCDATA\".blocks ALTER COLUMN bits SET STORAGE EXTERNAL;"
            "ALTER TABLE \"DNCDATA\".delta ALTER COLUMN changes SET STORAGE EXTERNAL;");
    return connection.exec(
        "CREATE TABLE \"DNCDATA\".areas (areacode INTEGER PRIMARY KEY, live INTEGER NOT NULL, "
        "deleted INTEGER NOT NULL);"
        "CREATE TABLE \"DNCDATA\".blocks (id INTEGER PRIMARY KEY, bits BLOB NOT NULL);"
        "CREATE TABLE \"DNCDATA\".extra (number INTEGER PRIMARY KEY, copies INTEGER NOT NULL);"
        "CREATE TABLE \"DNCDATA\".delta (id INTEGER PRIMARY KEY, changes BLOB NOT NULL);");
}

Result<bool> NationalTable::hasDeltaTable() {
    if (deltaTable_ == DeltaTable::Unknown) {
        auto present = connection_.hasTable("DNCDATA", "delta");
        if (!present.isOk()) return present.status();
        deltaTable_ = *present ? DeltaTable::Present : DeltaTable::Missing;
    }
    return deltaTable_ == DeltaTable::Present;
}

AreaBits* NationalTable::loadedOrNull(int areacode) {
    auto it = areas_.find(areacode);
    return it == areas_.end() ? nullptr : it->second.get();
}

Result<AreaBits*> NationalTable::load(int areacode) {
    if (areacode < 0 || areacode > 999) return badAreacode(areacode);
    if (AreaBits* loaded = loadedOrNull(areacode)) return loaded;
    auto bits = std::make_unique<AreaBits>();

    auto counts =
        connection_.prepare("SELECT live, deleted FROM \"DNCDATA\".areas WHERE areacode = ?");
    if (!counts.isOk()) return counts.status();
    counts->bind(1, std::int64_t{areacode});
    auto row = counts->step();
    if (!row.isOk()) return row.status();
    if (*row) {
        bits->live_ = counts->columnInt(0);
        // Blocks go back to the pool if reading fails part-way.
        struct Guard {
            NationalTable* table;
            AreaBits* bits;
            ~Guard() {
                if (bits) table->releaseBlocks(*bits);
            }
        } guard{this, bits.get()};
        bits->deleted_ = counts->columnInt(1);

        auto blocks =
            connection_.prepare("SELECT id, bits FROM \"DNCDATA\".blocks WHERE id BETWEEN ? AND ?");
        if (!blocks.isOk()) return blocks.status();
        blocks->bind(1, std::int64_t{areacode} * 10).bind(2, std::int64_t{areacode} * 10 + 9);
        for (;;) {
            auto next = blocks->step();
            if (!next.isOk()) return next.status();
            if (!*next) break;
            int block = static_cast<int>(blocks->columnInt(0) % 10);
            auto& words = bits->blocks_[block];
            if (!words) words = pool_.allocate();
            if (!decodeBlock(blocks->columnBlob(1),
                             static_cast<std::size_t>(blocks->columnBytes(1)), words)
                     .isOk())
                return Status::io(fmt::format(
                    "Table DNCDATA is damaged: block {} of area code {:03} cannot be read.", block,
                    areacode));
            bits->storedBlocks_ |= 1u << block;
        }

        auto extra = connection_.prepare(
            "SELECT number, copies FROM \"DNCDATA\".extra WHERE number BETWEEN ? AND ?");
        if (!extra.isOk()) return extra.status();
        extra->bind(1, std::int64_t{areacode} * kAreaNumbers)
            .bind(2, std::int64_t{areacode} * kAreaNumbers + kMaxPhone);
        for (;;) {
            auto next = extra->step();
            if (!next.isOk()) return next.status();
            if (!*next) break;
            bits->extraCopies_[static_cast<std::uint32_t>(extra->columnInt(0) % kAreaNumbers)] =
                static_cast<std::uint32_t>(extra->columnInt(1));
        }

        auto hasDelta = hasDeltaTable();
        if (!hasDelta.isOk()) return hasDelta.status();
        if (*hasDelta) {
            auto delta = connection_.prepare(
                "SELECT id, changes FROM \"DNCDATA\".delta WHERE id BETWEEN ? AND ? ORDER BY id");
            if (!delta.isOk()) return delta.status();
            delta->bind(1, std::int64_t{areacode} * kRunIds)
                .bind(2, std::int64_t{areacode} * kRunIds + kRunIds - 1);
            for (;;) {
                auto next = delta->step();
                if (!next.isOk()) return next.status();
                if (!*next) break;
                const int bytes = delta->columnBytes(1);
                if (bytes % 4 != 0)
                    return Status::io(fmt::format(
                        "Table DNCDATA is damaged: a change run of area code {:03} has the wrong "
                        "size.",
                        areacode));
                const auto* run = static_cast<const unsigned char*>(delta->columnBlob(1));
                for (int at = 0; at < bytes; at += 4) {
                    std::uint32_t entry;
                    std::memcpy(&entry, run + at, 4);
                    std::uint32_t phone = entry >> 1;
                    if (phone > kMaxPhone)
                        return Status::io(fmt::format(
                            "Table DNCDATA is damaged: a change run of area code {:03} holds "
                            "{}.",
                            areacode, phone));
                    int block = static_cast<int>(phone / AreaBits::kBlockNumbers);
                    std::uint32_t bit = phone % AreaBits::kBlockNumbers;
                    std::uint64_t mask = std::uint64_t{1} << (bit & 63);
                    auto& words = bits->blocks_[block];
                    if (entry & 1) {
                        if (!words) words = pool_.allocate();
                        words[bit >> 6] |= mask;
                    } else if (words) {
                        words[bit >> 6] &= ~mask;
                    }
                    bits->deltaBlocks_ |= 1u << block;
                    bits->deltaPhones_.push_back(phone);
                }
                ++bits->deltaRuns_;
                bits->nextRun_ = static_cast<int>(delta->columnInt(0) % kRunIds) + 1;
            }
            std::sort(bits->deltaPhones_.begin(), bits->deltaPhones_.end());
            bits->deltaPhones_.erase(
                std::unique(bits->deltaPhones_.begin(), bits->deltaPhones_.end()),
                bits->deltaPhones_.end());
        }
        guard.bits = nullptr;
    }
    AreaBits* raw = bits.get();
    areas_.emplace(areacode, std::move(bits));
    return raw;
}

Status NationalTable::addOne(AreaBits& bits, std::uint32_t phone) {
    if (phone > kMaxPhone) return badPhone(phone);
    int block = static_cast<int>(phone / AreaBits::kBlockNumbers);
    auto& words = bits.blocks_[block];
    if (!words) words = pool_.allocate();
    std::uint32_t bit = phone % AreaBits::kBlockNumbers;
    std::uint64_t mask = std::uint64_t{1} << (bit & 63);
    std::uint64_t& word = words[bit >> 6];
    if (word & mask) {
        ++bits.extraCopies_[phone];
        bits.extraDirty_ = true;
    } else {
        word |= mask;
        bits.dirtyBlocks_ |= 1u << block;
        if (!bits.rewrite_) noteChanged(bits, phone);
    }
    ++bits.live_;
    bits.dirty_ = true;
    return Status::ok();
}

void NationalTable::noteChanged(AreaBits& bits, std::uint32_t phone) {
    if (static_cast<std::int64_t>(bits.deltaPhones_.size() + bits.changed_.size()) >=
        deltaLimit(bits.storedBlocks_)) {
        bits.rewrite_ = true;
        std::vector<std::uint32_t>().swap(bits.changed_);
        return;
    }
    bits.changed_.push_back(phone);
}

Status NationalTable::appendNumbers(int areacode, std::span<const std::uint32_t> phones) {
    auto bits = load(areacode);
    if (!bits.isOk()) return bits.status();
    if (phones.size() > kBulkAppend && !(*bits)->rewrite_) {
        (*bits)->rewrite_ = true;
        std::vector<std::uint32_t>().swap((*bits)->changed_);
    }
    for (std::uint32_t phone : phones) NORVANE_RETURN_IF_ERROR(addOne(**bits, phone));
    return Status::ok();
}

Status NationalTable::appendRuns(std::span<const NumberRun> runs) {
    // The runs of each area code, in their order.
    std::map<int, std::vector<std::span<const std::uint32_t>>> byArea;
    for (const NumberRun& run : runs)
        if (!run.phones.empty()) byArea[run.areacode].push_back(run.phones);
    struct Group {
        AreaBits* bits = nullptr;
        const std::vector<std::span<const std::uint32_t>>* runs = nullptr;
        std::uint32_t blocks = 0;           // the blocks its numbers fall in
        bool badPhone = false;              // a number past kMaxPhone
        std::vector<std::uint32_t> copies;  // numbers whose bit was set already
        std::int64_t added = 0;
    };
    std::vector<Group> groups;
    for (auto& [areacode, spans] : byArea) {
        std::size_t total = 0;
        for (auto phones : spans) total += phones.size();
        if (total <= kBulkAppend) {
            // Few numbers: their changes are tracked one by one, as appendNumbers() does.
            for (auto phones : spans) NORVANE_RETURN_IF_ERROR(appendNumbers(areacode, phones));
            continue;
        }
        auto bits = load(areacode);
        if (!bits.isOk()) return bits.status();
        if (!(*bits)->rewrite_) {
            (*bits)->rewrite_ = true;
            std::vector<std::uint32_t>().swap((*bits)->changed_);
        }
        Group group;
        group.bits = *bits;
        group.runs = &spans;
        groups.push_back(std::move(group));
    }
    // First the blocks each area code needs, so that the threads allocate nothing.
    platform::forEachIndex(groups.size(), 16, [&](std::size_t g) {
        Group& group = groups[g];
        for (auto phones : *group.runs)
            for (std::uint32_t phone : phones) {
                if (phone > kMaxPhone) {
                    group.badPhone = true;
                    return;
                }
                group.blocks |= 1u << (phone / AreaBits::kBlockNumbers);
            }
    });
    for (Group& group : groups) {
        if (group.badPhone) {
            // Stored up to the bad number, as appendNumbers() leaves it.
            for (auto phones : *group.runs)
                for (std::uint32_t phone : phones)
                    NORVANE_RETURN_IF_ERROR(addOne(*group.bits, phone));
            return badPhone(kMaxPhone + 1);
        }
        for (int block = 0; block < AreaBits::kBlocks; ++block)
            if ((group.blocks >> block & 1) && !group.bits->blocks_[block])
                group.bits->blocks_[block] = pool_.allocate();
    }
    platform::forEachIndex(groups.size(), 16, [&](std::size_t g) {
        Group& group = groups[g];
        const auto& blocks = group.bits->blocks_;
        for (auto phones : *group.runs) {
            for (std::uint32_t phone : phones) {
                std::uint64_t* words = blocks[phone / AreaBits::kBlockNumbers];
                std::uint32_t bit = phone % AreaBits::kBlockNumbers;
                std::uint64_t mask = std::uint64_t{1} << (bit & 63);
                std::uint64_t& word = words[bit >> 6];
                if (word & mask) group.copies.push_back(phone);
                word |= mask;
            }
            group.added += static_cast<std::int64_t>(phones.size());
        }
    });
    for (Group& group : groups) {
        AreaBits& bits = *group.bits;
        for (std::uint32_t phone : group.copies) ++bits.extraCopies_[phone];
        if (!group.copies.empty()) bits.extraDirty_ = true;
        bits.dirtyBlocks_ |= group.blocks;
        bits.live_ += group.added;
        bits.dirty_ = true;
    }
    return Status::ok();
}

Status NationalTable::appendNumber(int areacode, std::uint32_t phone) {
    auto bits = load(areacode);
    if (!bits.isOk()) return bits.status();
    return addOne(**bits, phone);
}

Result<bool> NationalTable::deleteNumber(int areacode, std::uint32_t phone) {
    if (phone > kMaxPhone) return badPhone(phone);
    auto loaded = load(areacode);
    if (!loaded.isOk()) return loaded.status();
    AreaBits& bits = **loaded;
    if (!bits.test(phone)) return false;
    std::int64_t copies = 1;
    if (auto it = bits.extraCopies_.find(phone); it != bits.extraCopies_.end()) {
        copies += it->second;
        bits.extraCopies_.erase(it);
        bits.extraDirty_ = true;
    }
    int block = static_cast<int>(phone / AreaBits::kBlockNumbers);
    std::uint32_t bit = phone % AreaBits::kBlockNumbers;
    bits.blocks_[block][bit >> 6] &= ~(std::uint64_t{1} << (bit & 63));
    bits.dirtyBlocks_ |= 1u << block;
    if (!bits.rewrite_) noteChanged(bits, phone);
    bits.live_ -= copies;
    bits.deleted_ += copies;
    bits.dirty_ = true;
    return true;
}

Status NationalTable::deleteArea(int areacode) {
    auto loaded = load(areacode);
    if (!loaded.isOk()) return loaded.status();
    AreaBits& bits = **loaded;
    if (bits.live_ == 0) return Status::ok();
    for (int block = 0; block < AreaBits::kBlocks; ++block) {
        if (bits.blocks_[block]) {
            pool_.release(bits.blocks_[block]);
            bits.blocks_[block] = nullptr;
            bits.dirtyBlocks_ |= 1u << block;
        }
    }
    if (!bits.extraCopies_.empty()) {
        bits.extraCopies_.clear();
        bits.extraDirty_ = true;
    }
    bits.rewrite_ = true;
    std::vector<std::uint32_t>().swap(bits.changed_);
    bits.deleted_ += bits.live_;
    bits.live_ = 0;
    bits.dirty_ = true;
    return Status::ok();
}

Result<bool> NationalTable::contains(int areacode, std::uint32_t phone) {
    if (phone > kMaxPhone) return false;
    auto bits = load(areacode);
    if (!bits.isOk()) return bits.status();
    return (*bits)->test(phone);
}

Result<std::int64_t> NationalTable::liveCount(int areacode) {
    auto bits = load(areacode);
    if (!bits.isOk()) return bits.status();
    return (*bits)->live_;
}

Result<const AreaBits*> NationalTable::area(int areacode) {
    auto bits = load(areacode);
    if (!bits.isOk()) return bits.status();
    const AreaBits* found = (*bits)->live_ > 0 ? *bits : nullptr;
    return found;
}

Status NationalTable::flushArea(int areacode, AreaBits& bits) {
    if (!bits.dirty_ && !bits.dirtyBlocks_ && !bits.extraDirty_) return Status::ok();
    if (bits.dirtyBlocks_ || bits.rewrite_) {
        // Delta runs while they stay small; an area code left without numbers drops its blocks.
        std::sort(bits.changed_.begin(), bits.changed_.end());
        bits.changed_.erase(std::unique(bits.changed_.begin(), bits.changed_.end()),
                            bits.changed_.end());
        std::vector<std::uint32_t> merged;
        if (!bits.rewrite_ && bits.live_ > 0) {
            merged.reserve(bits.deltaPhones_.size() + bits.changed_.size());
            std::set_union(bits.deltaPhones_.begin(), bits.deltaPhones_.end(),
                           bits.changed_.begin(), bits.changed_.end(), std::back_inserter(merged));
        }
        bool viaDelta = !bits.rewrite_ && bits.live_ > 0 &&
                        static_cast<std::int64_t>(merged.size()) <= deltaLimit(bits.storedBlocks_);
        NORVANE_RETURN_IF_ERROR(viaDelta ? writeDelta(areacode, bits, std::move(merged))
                                         : writeBlocks(areacode, bits));
        std::vector<std::uint32_t>().swap(bits.changed_);
        bits.rewrite_ = false;
        bits.dirtyBlocks_ = 0;
    }
    if (bits.extraDirty_) {
        auto clear =
            connection_.prepare("DELETE FROM \"DNCDATA\".extra WHERE number BETWEEN ? AND ?");
        if (!clear.isOk()) return clear.status();
        clear->bind(1, std::int64_t{areacode} * kAreaNumbers)
            .bind(2, std::int64_t{areacode} * kAreaNumbers + kMaxPhone);
        NORVANE_RETURN_IF_ERROR(clear->run());
        auto put =
            connection_.prepare("INSERT INTO \"DNCDATA\".extra (number, copies) VALUES (?, ?)");
        if (!put.isOk()) return put.status();
        for (auto [phone, copies] : bits.extraCopies_) {
            put->bind(1, std::int64_t{areacode} * kAreaNumbers + phone)
                .bind(2, std::int64_t{copies});
            NORVANE_RETURN_IF_ERROR(put->run());
        }
    }
    if (bits.live_ == 0 && bits.deleted_ == 0) {
        auto drop = connection_.prepare("DELETE FROM \"DNCDATA\".areas WHERE areacode = ?");
        if (!drop.isOk()) return drop.status();
        drop->bind(1, std::int64_t{areacode});
        NORVANE_RETURN_IF_ERROR(drop->run());
    } else {
        auto put = connection_.prepare(
            "INSERT INTO \"DNCDATA\".areas (areacode, live, deleted) VALUES (?, ?, ?) ON CONFLICT "
            "(areacode) DO UPDATE SET live = excluded.live, deleted = excluded.deleted");
        if (!put.isOk()) return put.status();
        put->bind(1, std::int64_t{areacode}).bind(2, bits.live_).bind(3, bits.deleted_);
        NORVANE_RETURN_IF_ERROR(put->run());
    }
    bits.dirty_ = false;
    bits.extraDirty_ = false;
    return Status::ok();
}

Status NationalTable::writeDelta(int areacode, AreaBits& bits, std::vector<std::uint32_t> merged) {
    auto hasDelta = hasDeltaTable();
    if (!hasDelta.isOk()) return hasDelta.status();
    if (!*hasDelta) {
        NORVANE_RETURN_IF_ERROR(connection_.exec(createDelta(connection_)));
        deltaTable_ = DeltaTable::Present;
    }
    const std::int64_t base = std::int64_t{areacode} * kRunIds;
    // A new run holds this flush's numbers; past kMaxRuns one run replaces them all.
    const bool mergeRuns = bits.deltaRuns_ >= kMaxRuns;
    const std::vector<std::uint32_t>& phones = mergeRuns ? merged : bits.changed_;
    if (mergeRuns) {
        auto clear = connection_.prepare("DELETE FROM \"DNCDATA\".delta WHERE id BETWEEN ? AND ?");
        if (!clear.isOk()) return clear.status();
        clear->bind(1, base).bind(2, base + kRunIds - 1);
        NORVANE_RETURN_IF_ERROR(clear->run());
        bits.deltaRuns_ = 0;
        bits.nextRun_ = 0;
    }
    std::vector<std::uint32_t> run;
    run.reserve(phones.size());
    for (std::uint32_t phone : phones) run.push_back(phone << 1 | (bits.test(phone) ? 1u : 0u));
    auto put = connection_.prepare("INSERT INTO \"DNCDATA\".delta (id, changes) VALUES (?, ?)");
    if (!put.isOk()) return put.status();
    put->bind(1, base + bits.nextRun_).bindBlob(2, run.data(), run.size() * 4);
    NORVANE_RETURN_IF_ERROR(put->run());
    ++bits.deltaRuns_;
    ++bits.nextRun_;
    bits.deltaPhones_ = std::move(merged);
    bits.deltaBlocks_ |= bits.dirtyBlocks_;
    return Status::ok();
}

Status NationalTable::writeBlocks(int areacode, AreaBits& bits) {
    auto put = connection_.prepare(
        "INSERT INTO \"DNCDATA\".blocks (id, bits) VALUES (?, ?) ON CONFLICT (id) "
        "DO UPDATE SET bits = excluded.bits");
    auto drop = connection_.prepare("DELETE FROM \"DNCDATA\".blocks WHERE id = ?");
    if (!put.isOk()) return put.status();
    if (!drop.isOk()) return drop.status();
    const std::uint32_t differ = bits.dirtyBlocks_ | bits.deltaBlocks_;
    // On PostgreSQL the changed blocks go out and come back in one COPY.
    const bool copy = connection_.isPostgres();
    std::vector<std::string> copied;
    std::string stored;
    for (int block = 0; block < AreaBits::kBlocks; ++block) {
        if (!(differ & (1u << block))) continue;
        std::int64_t id = std::int64_t{areacode} * 10 + block;
        auto& words = bits.blocks_[block];
        if (words && allZero(words)) {
            pool_.release(words);
            words = nullptr;
        }
        if (words && !copy) {
            encodeBlock(words, stored);
            put->bind(1, id).bindBlob(2, stored.data(), stored.size());
            NORVANE_RETURN_IF_ERROR(put->run());
        } else {
            drop->bind(1, id);
            NORVANE_RETURN_IF_ERROR(drop->run());
        }
        if (words && copy) {
            encodeBlock(words, stored);
            copied.push_back(std::to_string(id));
            copied.push_back(stored);
        }
        if (words)
            bits.storedBlocks_ |= 1u << block;
        else
            bits.storedBlocks_ &= ~(1u << block);
    }
    if (!copied.empty()) {
        std::vector<Connection::BulkValue> values;
        values.reserve(copied.size());
        for (std::size_t i = 0; i < copied.size(); i += 2) {
            values.push_back({std::stoll(copied[i]), {}, false});
            values.push_back({0, copied[i + 1], true});
        }
        const std::string_view columns[] = {"id", "bits"};
        NORVANE_RETURN_IF_ERROR(connection_.bulkLoad("DNCDATA", "blocks", columns, values));
    }
    if (bits.deltaRuns_ > 0) {
        auto clear = connection_.prepare("DELETE FROM \"DNCDATA\".delta WHERE id BETWEEN ? AND ?");
        if (!clear.isOk()) return clear.status();
        clear->bind(1, std::int64_t{areacode} * kRunIds)
            .bind(2, std::int64_t{areacode} * kRunIds + kRunIds - 1);
        NORVANE_RETURN_IF_ERROR(clear->run());
        bits.deltaRuns_ = 0;
    }
    bits.nextRun_ = 0;
    std::vector<std::uint32_t>().swap(bits.deltaPhones_);
    bits.deltaBlocks_ = 0;
    return Status::ok();
}

Status NationalTable::flush() {
    bool pending = false;
    for (auto& [areacode, bits] : areas_)
        pending =
            pending || bits->dirty_ || bits->dirtyBlocks_ || bits->extraDirty_ || bits->rewrite_;
    if (!pending) return Status::ok();  // and takes no write lock
    return inOneTransaction([&]() -> Status {
        for (auto& [areacode, bits] : areas_) NORVANE_RETURN_IF_ERROR(flushArea(areacode, *bits));
        return Status::ok();
    });
}

Status NationalTable::inOneTransaction(const std::function<Status()>& write) {
    // Inside the session's transaction the session commits or rolls back. Outside one, the
    // writes (of many area codes, perhaps) become one transaction instead of one each; when
    // it fails, memory forgets what the file did not take.
    if (connection_.inTransaction()) return write();
    auto transaction = Transaction::begin(connection_);
    if (!transaction.isOk()) return transaction.status();
    Status status = write();
    if (status.isOk()) status = (*transaction)->commit();
    if (!status.isOk()) {
        transaction->reset();
        discard();
    }
    return status;
}

void NationalTable::releaseBlocks(AreaBits& bits) {
    for (auto& block : bits.blocks_) {
        pool_.release(block);
        block = nullptr;
    }
}

void NationalTable::forget(int areacode) {
    auto it = areas_.find(areacode);
    if (it == areas_.end()) return;
    releaseBlocks(*it->second);
    areas_.erase(it);
}

void NationalTable::discard() {
    for (auto& [areacode, bits] : areas_) releaseBlocks(*bits);
    areas_.clear();
    deltaTable_ = DeltaTable::Unknown;  // made by the transaction just undone, perhaps
}

Result<std::int64_t> NationalTable::recordCount() {
    NORVANE_RETURN_IF_ERROR(flush());
    auto stmt =
        connection_.prepare("SELECT coalesce(sum(live + deleted), 0) FROM \"DNCDATA\".areas");
    if (!stmt.isOk()) return stmt.status();
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    return stmt->columnInt(0);
}

Result<std::vector<std::pair<int, std::int64_t>>> NationalTable::areaCounts() {
    NORVANE_RETURN_IF_ERROR(flush());
    std::vector<std::pair<int, std::int64_t>> counts;
    auto stmt = connection_.prepare(
        "SELECT areacode, live FROM \"DNCDATA\".areas WHERE live > 0 ORDER BY areacode");
    if (!stmt.isOk()) return stmt.status();
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        counts.emplace_back(static_cast<int>(stmt->columnInt(0)), stmt->columnInt(1));
    }
    return counts;
}

Status NationalTable::scan(const ScanOptions& options,
                           const std::function<bool(const Record&)>& visit) {
    if (!options.orderTag.empty() && !def().index(options.orderTag))
        return Status::invalid(fmt::format("Table DNCDATA has no index {}.", options.orderTag));
    auto counts = areaCounts();
    if (!counts.isOk()) return counts.status();
    Record record;
    record.values = {std::string(), std::int64_t{0}};
    for (auto [areacode, live] : *counts) {
        bool wasLoaded = loadedOrNull(areacode) != nullptr;
        auto loaded = load(areacode);
        if (!loaded.isOk()) return loaded.status();
        const AreaBits& bits = **loaded;
        record.values[0] = fmt::format("{:03}", areacode);
        bool more = true;
        for (int block = 0; block < AreaBits::kBlocks && more; ++block) {
            const std::uint64_t* words = bits.blocks_[block];
            if (!words) continue;
            for (std::size_t w = 0; w < AreaBits::kBlockWords && more; ++w) {
                for (std::uint64_t word = words[w]; word && more; word &= word - 1) {
                    auto phone = static_cast<std::uint32_t>(block * AreaBits::kBlockNumbers +
                                                            w * 64 + std::countr_zero(word));
                    std::uint32_t copies = 1;
                    if (!bits.extraCopies_.empty())
                        if (auto it = bits.extraCopies_.find(phone); it != bits.extraCopies_.end())
                            copies += it->second;
                    record.values[1] = std::int64_t{phone};
                    for (std::uint32_t c = 0; c < copies && more; ++c) {
                        ++record.recno;
                        more = visit(record);
                    }
                }
            }
        }
        // A scan over the whole list keeps only one area code in memory at a time.
        if (!wasLoaded) forget(areacode);
        if (!more) break;
    }
    return Status::ok();
}

Status NationalTable::append(const std::vector<Value>& values) {
    int areacode = 0;
    const auto* text = values.size() > 0 ? std::get_if<std::string>(&values[0]) : nullptr;
    if (!text || !parseAreacode(platform::trimRight(*text), areacode))
        return Status::invalid("The area code of a national record must be three digits.");
    const auto* phone = values.size() > 1 ? std::get_if<std::int64_t>(&values[1]) : nullptr;
    if (!phone || *phone < 0 || *phone > kMaxPhone)
        return Status::invalid("The number of a national record must be 0 to 9999999.");
    return appendNumber(areacode, static_cast<std::uint32_t>(*phone));
}

Result<bool> NationalTable::hasKey(std::string_view tag, std::string_view key,
                                   bool includeDeleted) {
    const IndexDef* index = def().index(tag);
    if (!index) return Status::invalid(fmt::format("Table DNCDATA has no index {}.", tag));
    int areacode = 0;
    if (index->tag == "areacode") {
        if (!parseAreacode(key, areacode)) return false;
        auto loaded = load(areacode);
        if (!loaded.isOk()) return loaded.status();
        return (*loaded)->live_ > 0 || (includeDeleted && (*loaded)->deleted_ > 0);
    }
    std::uint32_t phone = 0;
    if (!splitNumberKey(key, areacode, phone)) return false;
    return contains(areacode, phone);
}

Status NationalTable::zap() {
    discard();
    return connection_.execAtomically(
        createDelta(connection_) +
        "DELETE FROM \"DNCDATA\".areas; DELETE FROM \"DNCDATA\".blocks; DELETE FROM "
        "\"DNCDATA\".extra; DELETE FROM \"DNCDATA\".delta;");
}

Status NationalTable::foldAllDeltas() {
    auto hasDelta = hasDeltaTable();
    if (!hasDelta.isOk()) return hasDelta.status();
    if (!*hasDelta) return Status::ok();
    std::vector<int> folded;
    {
        auto stmt =
            connection_.prepare("SELECT DISTINCT id / 1000000 FROM \"DNCDATA\".delta ORDER BY 1");
        if (!stmt.isOk()) return stmt.status();
        for (;;) {
            auto row = stmt->step();
            if (!row.isOk()) return row.status();
            if (!*row) break;
            folded.push_back(static_cast<int>(stmt->columnInt(0)));
        }
    }
    for (int areacode : folded) {
        bool wasLoaded = loadedOrNull(areacode) != nullptr;
        auto loaded = load(areacode);
        if (!loaded.isOk()) return loaded.status();
        (*loaded)->rewrite_ = true;
        (*loaded)->dirty_ = true;
        std::vector<std::uint32_t>().swap((*loaded)->changed_);
        NORVANE_RETURN_IF_ERROR(flushArea(areacode, **loaded));
        // Like a scan, folding keeps only one area code in memory at a time.
        if (!wasLoaded) forget(areacode);
    }
    return Status::ok();
}

Status NationalTable::pack() {
    NORVANE_RETURN_IF_ERROR(flush());
    NORVANE_RETURN_IF_ERROR(inOneTransaction([&] { return foldAllDeltas(); }));
    NORVANE_RETURN_IF_ERROR(
        connection_.execAtomically("UPDATE \"DNCDATA\".areas SET deleted = 0 WHERE deleted <> 0;"
                                   "DELETE FROM \"DNCDATA\".areas WHERE live = 0;"));
    for (auto& [areacode, bits] : areas_) bits->deleted_ = 0;
    return connection_.vacuum("DNCDATA");
}

}  // namespace norvane::store

namespace norvane::store {
namespace {

template <class Blocks>
std::int64_t countBits(const Blocks& blocks) {
    std::int64_t count = 0;
    for (const std::uint64_t* words : blocks)
        if (words)
            for (std::size_t w = 0; w < AreaBits::kBlockWords; ++w)
                count += std::popcount(words[w]);
    return count;
}

}  // namespace

Status NationalTable::appendArea(int areacode, const AreaBits& from) {
    auto loaded = load(areacode);
    if (!loaded.isOk()) return loaded.status();
    AreaBits& bits = **loaded;
    if (!bits.rewrite_) {
        bits.rewrite_ = true;
        std::vector<std::uint32_t>().swap(bits.changed_);
    }
    for (int block = 0; block < AreaBits::kBlocks; ++block) {
        const std::uint64_t* source = from.blocks_[block];
        if (!source) continue;
        auto& words = bits.blocks_[block];
        if (!words) words = pool_.allocate();
        for (std::size_t w = 0; w < AreaBits::kBlockWords; ++w) {
            std::uint64_t both = words[w] & source[w];
            bits.live_ += std::popcount(source[w]);
            for (; both; both &= both - 1) {
                auto phone = static_cast<std::uint32_t>(block * AreaBits::kBlockNumbers + w * 64 +
                                                        std::countr_zero(both));
                ++bits.extraCopies_[phone];
                bits.extraDirty_ = true;
            }
            words[w] |= source[w];
        }
        bits.dirtyBlocks_ |= 1u << block;
    }
    for (auto [phone, copies] : from.extraCopies_) {
        bits.extraCopies_[phone] += copies;
        bits.live_ += copies;
        bits.extraDirty_ = true;
    }
    bits.dirty_ = true;
    return Status::ok();
}

Status NationalTable::unload(int areacode) {
    AreaBits* bits = loadedOrNull(areacode);
    if (!bits) return Status::ok();
    NORVANE_RETURN_IF_ERROR(inOneTransaction([&] { return flushArea(areacode, *bits); }));
    forget(areacode);
    return Status::ok();
}

namespace {

// Every area code that any part of the table's storage mentions.
Result<std::vector<int>> storedAreacodes(Connection& connection, bool withDelta) {
    std::string sql =
        "SELECT areacode FROM \"DNCDATA\".areas UNION SELECT id / 10 FROM \"DNCDATA\".blocks "
        "UNION SELECT number / 10000000 FROM \"DNCDATA\".extra";
    if (withDelta) sql += " UNION SELECT id / 1000000 FROM \"DNCDATA\".delta";
    auto stmt = connection.prepare(sql + " ORDER BY 1");
    if (!stmt.isOk()) return stmt.status();
    std::vector<int> areacodes;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        areacodes.push_back(static_cast<int>(stmt->columnInt(0)));
    }
    return areacodes;
}

}  // namespace

Status NationalTable::rebuildKeys() {
    NORVANE_RETURN_IF_ERROR(flush());
    return inOneTransaction([&]() -> Status {
        NORVANE_RETURN_IF_ERROR(foldAllDeltas());
        auto hasDelta = hasDeltaTable();
        if (!hasDelta.isOk()) return hasDelta.status();
        auto areacodes = storedAreacodes(connection_, *hasDelta);
        if (!areacodes.isOk()) return areacodes.status();
        for (int areacode : *areacodes) {
            // Rows no area code can own are dropped at the end.
            if (areacode < 0 || areacode > 999) continue;
            // Blocks whose area code has lost its row are read again too.
            if (!loadedOrNull(areacode)) {
                auto keep = connection_.prepare(
                    "INSERT INTO \"DNCDATA\".areas (areacode, live, deleted) VALUES (?, 0, 0) ON "
                    "CONFLICT DO NOTHING");
                if (!keep.isOk()) return keep.status();
                keep->bind(1, std::int64_t{areacode});
                NORVANE_RETURN_IF_ERROR(keep->run());
            }
            bool wasLoaded = loadedOrNull(areacode) != nullptr;
            auto loaded = load(areacode);
            if (!loaded.isOk()) return loaded.status();
            AreaBits& bits = **loaded;
            for (auto it = bits.extraCopies_.begin(); it != bits.extraCopies_.end();) {
                if (!bits.test(it->first) || it->second == 0) {
                    it = bits.extraCopies_.erase(it);
                } else {
                    ++it;
                }
            }
            std::int64_t live = countBits(bits.blocks_);
            for (auto [phone, copies] : bits.extraCopies_) live += copies;
            bits.live_ = live;
            bits.rewrite_ = true;
            bits.dirty_ = true;
            bits.extraDirty_ = true;
            for (int block = 0; block < AreaBits::kBlocks; ++block)
                if (bits.blocks_[block] || (bits.storedBlocks_ & (1u << block)))
                    bits.dirtyBlocks_ |= 1u << block;
            NORVANE_RETURN_IF_ERROR(flushArea(areacode, bits));
            if (!wasLoaded) forget(areacode);
        }
        return connection_.exec(
            "DELETE FROM \"DNCDATA\".blocks WHERE id < 0 OR id > 9999;"
            "DELETE FROM \"DNCDATA\".extra WHERE number < 0 OR number > 9999999999;"
            "DELETE FROM \"DNCDATA\".areas WHERE live = 0 AND deleted = 0;");
    });
}

Result<NationalTable::Check> NationalTable::check() {
    NORVANE_RETURN_IF_ERROR(flush());
    Check result;
    for (const char* part : {"areas", "blocks", "extra"}) {
        auto present = connection_.hasTable("DNCDATA", part);
        if (!present.isOk()) return present.status();
        if (!*present) result.damage.push_back(fmt::format("the part \"{}\" is missing", part));
    }
    if (!result.damage.empty()) return result;
    auto hasDelta = hasDeltaTable();
    if (!hasDelta.isOk()) return hasDelta.status();
    auto areacodes = storedAreacodes(connection_, *hasDelta);
    if (!areacodes.isOk()) return areacodes.status();
    {
        auto orphans = connection_.prepare(
            "SELECT DISTINCT id / 10 FROM \"DNCDATA\".blocks WHERE id / 10 NOT IN (SELECT areacode "
            "FROM \"DNCDATA\".areas) ORDER BY 1");
        if (!orphans.isOk()) return orphans.status();
        for (;;) {
            auto row = orphans->step();
            if (!row.isOk()) return row.status();
            if (!*row) break;
            result.damage.push_back(
                fmt::format("area code {:03} has stored numbers that the table does not count",
                            orphans->columnInt(0)));
        }
    }
    for (int areacode : *areacodes) {
        if (areacode < 0 || areacode > 999) {
            result.damage.push_back(fmt::format("rows for the impossible area code {}", areacode));
            continue;
        }
        bool wasLoaded = loadedOrNull(areacode) != nullptr;
        auto loaded = load(areacode);
        if (!loaded.isOk()) {
            result.damage.push_back(loaded.status().message());
            continue;
        }
        const AreaBits& bits = **loaded;
        AreaCheck area;
        area.areacode = areacode;
        area.recorded = bits.live_;
        area.counted = countBits(bits.blocks_);
        for (auto [phone, copies] : bits.extraCopies_)
            if (bits.test(phone)) area.counted += copies;
        result.areas.push_back(area);
        if (!wasLoaded) forget(areacode);
    }
    return result;
}

}  // namespace norvane::store
