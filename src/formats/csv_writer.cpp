#include "formats/csv_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/parallel.h"
#include "platform/sha256.h"

#include "platform/text.h"

namespace norvane::formats {
namespace {

constexpr std::size_t kBatchRows = 1024;
constexpr std::size_t kIndexedBatchRows = 8192;
constexpr unsigned kMaxWorkers = 8;

// Hashes the bytes written, in order, into the digest a caller asked for (none: nothing).
class DigestOfWrites {
  public:
    explicit DigestOfWrites(platform::FileDigest* into) : into_(into) {
        if (into_) sha_.emplace();
    }
    void update(std::string_view bytes) {
        if (!sha_) return;
        sha_->update(bytes);
        size_ += bytes.size();
    }
    void finish() {
        if (!sha_) return;
        into_->size = size_;
        into_->sha256 = sha_->hexDigest();
    }

  private:
    platform::FileDigest* into_;
    std::optional<platform::Sha256> sha_;
    std::uint64_t size_ = 0;
};

// Writes the pieces handed to it, in order, on a thread of its own, so that the thread that hands
// them on (and hashes them) does not wait for the file. At most kBehind pieces wait at a time.
class WriteBehind {
  public:
    explicit WriteBehind(platform::AtomicFile& file) : file_(file) {
        try {
            thread_ = std::jthread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread: each piece is written as it comes.
        }
    }
    ~WriteBehind() { (void)finish(); }

    // Takes the piece's contents.
    Status take(std::string& piece) {
        if (!thread_.joinable()) return file_.write(piece);
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return pieces_.size() < kBehind || !status_.isOk(); });
        if (!status_.isOk()) return status_;
        pieces_.push_back(std::move(piece));
        // The piece's place takes a buffer already written, with its room: no new memory.
        piece = std::string();
        if (!written_.empty()) {
            piece = std::move(written_.back());
            written_.pop_back();
        }
        lock.unlock();
        ready_.notify_one();
        return Status::ok();
    }
    // Waits until every piece taken is written; the first failure, if any.
    Status finish() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                done_ = true;
            }
            ready_.notify_one();
            thread_.join();
        }
        return status_;
    }

  private:
    static constexpr std::size_t kBehind = 8;
    void run() {
        for (;;) {
            std::string piece;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return done_ || !pieces_.empty(); });
                if (pieces_.empty()) return;
                piece = std::move(pieces_.front());
                pieces_.pop_front();
            }
            Status written = failed_ ? Status::ok() : file_.write(piece);
            piece.clear();
            {
                std::lock_guard lock(mutex_);
                written_.push_back(std::move(piece));
                if (!written.isOk()) {
                    status_ = written;
                    failed_ = true;
                }
            }
            room_.notify_all();
        }
    }

    platform::AtomicFile& file_;
    std::mutex mutex_;
    std::condition_variable ready_;  // a piece to write, or the end
    std::condition_variable room_;   // room for another piece
    std::deque<std::string> pieces_;
    std::vector<std::string> written_;  // buffers written, to be used again
    bool done_ = false;
    bool failed_ = false;  // read and written by the writing thread alone, set with status_
    Status status_;
    std::jthread thread_;
};

}  // namespace

void CsvLines::appendValue(std::string_view value, std::string& out) {
    std::string_view text = platform::trimRight(value);
    // Plain ASCII is its own Windows-1252 and UTF-8: only other text needs converting.
    if (plainPrefix(text) != text.size()) {
        scratch_.clear();
        if (appendText(encoding_, text, scratch_) > 0) ++replacedValues_;
        text = scratch_;
    }
    out += '"';
    while (!text.empty()) {  // memchr must not see the null data of an empty view
        const void* quote = std::memchr(text.data(), '"', text.size());
        if (quote == nullptr) break;
        const auto through =
            static_cast<std::size_t>(static_cast<const char*>(quote) - text.data()) + 1;
        out.append(text.data(), through);
        out += '"';
        text.remove_prefix(through);
    }
    out.append(text);
    out += '"';
}

void CsvLines::appendNames(const std::vector<OutputColumn>& columns, std::string& out) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) out += ',';
        appendValue(columns[c].name, out);
    }
    out += "\r\n";
}

void CsvLines::appendRow(const OutputRow& row, std::string& out) {
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0) out += ',';
        appendValue(row[c], out);
    }
    out += "\r\n";
}

void CsvLines::appendValues(std::span<const std::string_view> values, std::string& out) {
    for (std::size_t c = 0; c < values.size(); ++c) {
        if (c > 0) out += ',';
        appendValue(values[c], out);
    }
    out += "\r\n";
}

Status makeCsvText(const std::vector<OutputColumn>& columns, RowSource& rows, TextEncoding encoding,
                   const std::function<Status(std::string&)>& take, std::size_t& replacedValues) {
    // Batches of rows go round a ring of slots: this thread reads rows into a free slot, a worker
    // makes its lines, and this thread hands on the text of the slots in order.
    // The rows of a slot are kept flat: their values one after the other in one text, and where
    // each ends, so that reading stays in one row and the workers read a stream.
    // A source that gives its rows by position spares the copy: a slot is then only a range of
    // rows, which the worker reads itself.
    struct Slot {
        std::string values;
        std::vector<std::size_t> ends;
        std::size_t used = 0;
        std::size_t first = 0;  // of an indexed source: the slot's first row
        std::string text;
        std::size_t replaced = 0;
        bool done = false;
    };
    const std::size_t columnCount = columns.size();
    const bool indexed = rows.indexed();
    const std::size_t batchRows = indexed ? kIndexedBatchRows : kBatchRows;
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxWorkers) - 1;
    std::vector<Slot> slots(workers * 2);
    std::mutex mutex;
    std::condition_variable ready;  // a slot to make lines of, or the end
    std::condition_variable made;   // a slot's lines made
    std::deque<std::size_t> queue;
    bool stop = false;
    auto work = [&] {
        CsvLines lines(encoding);
        std::vector<std::string_view> row(columnCount);
        std::size_t perRow = 64;
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return stop || !queue.empty(); });
                if (queue.empty()) return;
                index = queue.front();
                queue.pop_front();
            }
            Slot& slot = slots[index];
            const std::size_t before = lines.replacedValues();
            slot.text.clear();
            // Room for the lines at the length of the last batch's, so that the text (handed on
            // and so new each time) grows once.
            slot.text.reserve(slot.used * (perRow + perRow / 4) + 4096);
            std::size_t at = 0;
            for (std::size_t i = 0; indexed && i < slot.used; ++i) {
                rows.rowAt(slot.first + i, row);
                lines.appendValues(row, slot.text);
            }
            for (std::size_t i = 0; !indexed && i < slot.used; ++i) {
                for (std::size_t c = 0; c < columnCount; ++c) {
                    const std::size_t end = slot.ends[i * columnCount + c];
                    row[c] = std::string_view(slot.values).substr(at, end - at);
                    at = end;
                }
                lines.appendValues(row, slot.text);
            }
            if (slot.used > 0) perRow = slot.text.size() / slot.used + 1;
            {
                std::lock_guard lock(mutex);
                slot.replaced = lines.replacedValues() - before;
                slot.done = true;
            }
            made.notify_all();
        }
    };
    std::vector<std::jthread> threads;
    try {
        for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer workers than asked for: those that started make every slot's lines.
    }
    if (threads.empty()) return Status::io("The output cannot be made: no thread can be started.");
    auto finishWorkers = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        ready.notify_all();
        threads.clear();
    };

    CsvLines names(encoding);
    std::string first;
    names.appendNames(columns, first);
    replacedValues = names.replacedValues();
    Status status = take(first);
    std::size_t sent = 0;   // slots handed to the workers
    std::size_t taken = 0;  // slots whose text was handed on
    // Waits for the oldest slot still out and hands on its text.
    auto takeOldest = [&] {
        Slot& slot = slots[taken % slots.size()];
        {
            std::unique_lock lock(mutex);
            made.wait(lock, [&] { return slot.done; });
        }
        ++taken;
        replacedValues += slot.replaced;
        if (status.isOk() && !slot.text.empty()) status = take(slot.text);
    };

    RowReader reader(rows, columnCount);
    OutputRowView row;
    if (status.isOk() && !indexed) status = reader.start();
    bool more = status.isOk();
    const std::size_t total = rows.rowCount();
    std::size_t nextRow = 0;
    while (more && indexed) {
        if (sent - taken == slots.size()) takeOldest();
        if (!status.isOk()) break;
        Slot& slot = slots[sent % slots.size()];
        slot.first = nextRow;
        slot.used = std::min(batchRows, total - nextRow);
        slot.done = false;
        nextRow += slot.used;
        more = nextRow < total;
        {
            std::lock_guard lock(mutex);
            queue.push_back(sent % slots.size());
        }
        ++sent;
        ready.notify_one();
    }
    while (more && !indexed) {
        if (sent - taken == slots.size()) takeOldest();
        if (!status.isOk()) break;
        Slot& slot = slots[sent % slots.size()];
        slot.used = 0;
        slot.done = false;
        slot.values.clear();
        slot.ends.clear();
        while (slot.used < batchRows) {
            Result<bool> next = reader.nextViews(row);
            if (!next.isOk()) {
                status = next.status();
                more = false;
                break;
            }
            if (!*next) {
                more = false;
                break;
            }
            for (std::string_view value : row) {
                slot.values.append(value);
                slot.ends.push_back(slot.values.size());
            }
            ++slot.used;
        }
        if (!status.isOk()) break;
        {
            std::lock_guard lock(mutex);
            queue.push_back(sent % slots.size());
        }
        ++sent;
        ready.notify_one();
    }
    while (taken < sent) takeOldest();
    finishWorkers();
    return status;
}

Status writeCsv(const std::filesystem::path& file, const std::vector<OutputColumn>& columns,
                RowSource& rows, const CsvWriteOptions& options) {
    NORVANE_RETURN_IF_ERROR(
        checkColumns(columns, "A comma-separated file", std::numeric_limits<std::size_t>::max()));
    Result<std::unique_ptr<platform::AtomicFile>> out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();
    std::size_t replaced = 0;
    DigestOfWrites digest(options.digest);
    WriteBehind behind(**out);
    Status made = makeCsvText(
        columns, rows, options.encoding,
        [&](std::string& piece) {
            digest.update(piece);
            return behind.take(piece);
        },
        replaced);
    Status written = behind.finish();
    NORVANE_RETURN_IF_ERROR(made);
    NORVANE_RETURN_IF_ERROR(written);
    NORVANE_RETURN_IF_ERROR((*out)->commit());
    digest.finish();
    return Status::ok();
}

Status writeCsvText(const std::filesystem::path& file, const std::vector<std::string>& pieces,
                    platform::FileDigest* written) {
    Result<std::unique_ptr<platform::AtomicFile>> out = platform::AtomicFile::create(file);
    if (!out.isOk()) return out.status();
    DigestOfWrites digest(written);
    for (const std::string& piece : pieces) {
        digest.update(piece);
        NORVANE_RETURN_IF_ERROR((*out)->write(piece));
    }
    NORVANE_RETURN_IF_ERROR((*out)->commit());
    digest.finish();
    return Status::ok();
}

std::size_t csvReplacedValues(const std::vector<OutputColumn>& columns, const RowSource& rows,
                              TextEncoding encoding) {
    std::string scratch;
    std::size_t replaced = 0;
    auto count = [&](std::string_view value, std::string& into) {
        const std::string_view text = platform::trimRight(value);
        if (plainPrefix(text) == text.size()) return std::size_t{0};
        into.clear();
        return appendText(encoding, text, into) > 0 ? std::size_t{1} : std::size_t{0};
    };
    for (const OutputColumn& column : columns) replaced += count(column.name, scratch);
    const std::size_t total = rows.rowCount();
    const std::size_t parts = (total + kIndexedBatchRows - 1) / kIndexedBatchRows;
    std::vector<std::size_t> counts(parts, 0);
    platform::forEachIndex(parts, kMaxWorkers, [&](std::size_t part) {
        std::string into;
        OutputRowView row;
        const std::size_t end = std::min(total, (part + 1) * kIndexedBatchRows);
        std::size_t found = 0;  // counted here: neighbouring parts share a cache line of counts
        for (std::size_t i = part * kIndexedBatchRows; i < end; ++i) {
            rows.rowAt(i, row);
            for (std::string_view value : row) found += count(value, into);
        }
        counts[part] = found;
    });
    for (std::size_t part : counts) replaced += part;
    return replaced;
}

}  // namespace norvane::formats
