#include "scrub/work_table.h"

#include <algorithm>
#include <cctype>

#include "formats/writer_text.h"
#include "platform/parallel.h"
#include "platform/text.h"

namespace norvane::scrub {
namespace {

constexpr std::uint64_t kLengthBits = 24;
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kSharedBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kOffsetMask = kSharedBit - 1;
constexpr unsigned kJoinThreads = 8;

}  // namespace

std::string_view cutToChars(std::string_view text, std::size_t chars) {
    if (text.size() <= chars) return text;
    std::size_t pos = 0;
    for (std::size_t count = 0; count < chars && pos < text.size(); ++count) {
        auto lead = static_cast<unsigned char>(text[pos]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || pos + length > text.size()) return text.substr(0, chars);
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
                return text.substr(0, chars);
        pos += length;
    }
    return text.substr(0, pos);
}

std::size_t charLength(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        // Runs of ASCII count a character a byte.
        const std::size_t run = formats::plainPrefix(text.substr(pos));
        if (run > 0) {
            count += run - 1;
            pos += run;
            continue;
        }
        std::string_view one = cutToChars(text.substr(pos), 1);
        // Text that is no UTF-8 counts its bytes.
        if (one.size() == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return text.size();
        pos += one.size();
    }
    return count;
}

std::string_view charSlice(std::string_view text, std::size_t from, std::size_t count) {
    std::string_view skipped = cutToChars(text, from);
    if (skipped.size() >= text.size()) return {};
    return cutToChars(text.substr(skipped.size()), count);
}

WorkTable::WorkTable(std::string name, std::vector<WorkColumn> columns)
    : name_(std::move(name)), columns_(std::move(columns)), data_(columns_.size()) {}

int WorkTable::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (platform::equalsNoCase(columns_[i].name, name)) return static_cast<int>(i);
    return -1;
}

void WorkTable::addColumn(WorkColumn column) {
    columns_.push_back(std::move(column));
    ColumnData data;
    data.spans.assign(rowCount(), 0);
    data_.push_back(std::move(data));
}

std::string_view WorkTable::fit(std::size_t column, std::string_view text) const {
    int width = columns_[column].width;
    if (width >= 0 && text.size() > static_cast<std::size_t>(width))
        text = cutToChars(text, static_cast<std::size_t>(width));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

void WorkTable::shareText(std::shared_ptr<const void> owner, std::string_view text) {
    if (rowCount() > 0) return;
    sharedOwner_ = std::move(owner);
    shared_ = text;
}

std::uint64_t WorkTable::store(ColumnData& data, std::string_view text) {
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    const auto begin = reinterpret_cast<std::uintptr_t>(shared_.data());
    if (!text.empty() && at >= begin && at - begin + text.size() <= shared_.size())
        return kSharedBit | (static_cast<std::uint64_t>(at - begin) << kLengthBits) | text.size();
    if (text.empty()) return 0;
    const std::uint64_t span =
        (static_cast<std::uint64_t>(data.arena.size()) << kLengthBits) | text.size();
    data.arena.append(text);
    return span;
}

void WorkTable::appendRow(std::span<const std::string_view> values) {
    const std::size_t given = std::min(values.size(), columns_.size());
    for (std::size_t c = 0; c < given; ++c)
        data_[c].spans.push_back(store(data_[c], fit(c, values[c])));
    for (std::size_t c = given; c < columns_.size(); ++c) data_[c].spans.push_back(0);
    deleted_.push_back(false);
}

void WorkTable::appendRows(std::span<const WorkTable> parts) {
    bool same = true;
    std::size_t rows = rowCount();
    for (const WorkTable& part : parts) {
        same = same && part.shared_.data() == shared_.data() &&
               part.shared_.size() == shared_.size() && part.columns_.size() == columns_.size();
        rows += part.rowCount();
    }
    if (!same) {
        for (const WorkTable& part : parts) {
            std::vector<std::string_view> values(part.columns_.size());
            for (std::size_t row = 0; row < part.rowCount(); ++row) {
                for (std::size_t c = 0; c < values.size(); ++c) values[c] = part.value(row, c);
                appendRow(values);
                deleted_.back() = part.deleted_[row];
            }
        }
        return;
    }
    // Same text, same columns: the values are fitted already; only offsets into the arena move.
    // The columns are joined by a few threads, each taking the next column.
    auto join = [&](std::size_t c) {
        ColumnData& data = data_[c];
        data.spans.reserve(rows);
        for (const WorkTable& part : parts) {
            const ColumnData& from = part.data_[c];
            const std::uint64_t shift = static_cast<std::uint64_t>(data.arena.size())
                                        << kLengthBits;
            data.arena.append(from.arena);
            if (shift == 0) {
                data.spans.insert(data.spans.end(), from.spans.begin(), from.spans.end());
                continue;
            }
            for (std::uint64_t span : from.spans)
                data.spans.push_back(
                    (span & kSharedBit) != 0 || (span & kLengthMask) == 0 ? span : span + shift);
        }
    };
    platform::forEachIndex(columns_.size(), kJoinThreads, join);
    deleted_.reserve(rows);
    for (const WorkTable& part : parts)
        deleted_.insert(deleted_.end(), part.deleted_.begin(), part.deleted_.end());
}

void WorkTable::appendRowsInParts(
    std::size_t rows, std::size_t partRows, unsigned threads,
    const std::function<void(std::size_t, std::vector<std::string_view>&)>& make) {
    std::vector<std::size_t> sizes;
    for (std::size_t at = 0; partRows > 0 && at < rows; at += partRows)
        sizes.push_back(std::min(partRows, rows - at));
    appendRowsInParts(
        sizes, threads,
        [&](std::size_t part, std::size_t index, std::vector<std::string_view>& values) {
            make(part * partRows + index, values);
        });
}

void WorkTable::appendRowsInParts(
    std::span<const std::size_t> partSizes, unsigned threads,
    const std::function<void(std::size_t, std::size_t, std::vector<std::string_view>&)>& make) {
    // Every row has its place from the start, so each part writes the spans of its own rows. A
    // value outside the shared text goes into the part's own text first; the parts' texts are
    // then added to the columns' arenas in order and those few spans moved to their place.
    const std::size_t first = rowCount();
    std::vector<std::size_t> starts(partSizes.size());
    std::size_t rows = 0;
    for (std::size_t part = 0; part < partSizes.size(); ++part) {
        starts[part] = first + rows;
        rows += partSizes[part];
    }
    // The columns' room first touched on several threads too.
    platform::forEachIndex(data_.size(), threads,
                           [&](std::size_t c) { data_[c].spans.resize(first + rows, 0); });
    deleted_.resize(first + rows, false);
    struct Moved {
        std::size_t row;
        std::size_t column;
    };
    struct Part {
        std::vector<std::string> arenas;
        std::vector<Moved> moved;
    };
    std::vector<Part> parts(partSizes.size());
    platform::forEachIndex(parts.size(), threads, [&](std::size_t index) {
        Part& part = parts[index];
        part.arenas.resize(columns_.size());
        std::vector<std::string_view> values(columns_.size());
        for (std::size_t i = 0; i < partSizes[index]; ++i) {
            std::fill(values.begin(), values.end(), std::string_view());
            make(index, i, values);
            const std::size_t row = starts[index] + i;
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                const std::string_view text = fit(c, values[c]);
                if (text.empty()) continue;
                const auto at = reinterpret_cast<std::uintptr_t>(text.data());
                const auto begin = reinterpret_cast<std::uintptr_t>(shared_.data());
                if (at >= begin && at - begin + text.size() <= shared_.size()) {
                    data_[c].spans[row] = kSharedBit |
                                          (static_cast<std::uint64_t>(at - begin) << kLengthBits) |
                                          text.size();
                    continue;
                }
                data_[c].spans[row] =
                    (static_cast<std::uint64_t>(part.arenas[c].size()) << kLengthBits) |
                    text.size();
                part.arenas[c].append(text);
                part.moved.push_back({row, c});
            }
        }
    });
    for (Part& part : parts) {
        std::vector<std::uint64_t> shift(columns_.size());
        for (std::size_t c = 0; c < part.arenas.size(); ++c) {
            shift[c] = static_cast<std::uint64_t>(data_[c].arena.size()) << kLengthBits;
            data_[c].arena.append(part.arenas[c]);
        }
        for (const Moved& moved : part.moved)
            data_[moved.column].spans[moved.row] += shift[moved.column];
    }
}

void WorkTable::reserve(std::size_t rows, std::size_t bytesPerRow) {
    deleted_.reserve(rows);
    std::size_t perColumn = columns_.empty() ? 0 : bytesPerRow / columns_.size();
    for (ColumnData& data : data_) {
        data.spans.reserve(rows);
        if (perColumn > 0) data.arena.reserve(rows * perColumn);
    }
}

std::string_view WorkTable::value(std::size_t row, std::size_t column) const {
    const ColumnData& data = data_[column];
    const std::uint64_t span = data.spans[row];
    const char* base = (span & kSharedBit) != 0 ? shared_.data() : data.arena.data();
    return std::string_view(base + ((span & kOffsetMask) >> kLengthBits), span & kLengthMask);
}

void WorkTable::setValue(std::size_t row, std::size_t column, std::string_view text) {
    ColumnData& data = data_[column];
    text = fit(column, text);
    const std::uint64_t span = data.spans[row];
    if ((span & kSharedBit) == 0 && text.size() <= (span & kLengthMask)) {
        // Fits where the old value stood.
        std::copy(text.begin(), text.end(), data.arena.begin() + (span >> kLengthBits));
        data.spans[row] = (span & ~kLengthMask) | text.size();
        return;
    }
    // The shared text is never written: the new value goes to the arena.
    const std::uint64_t stored =
        (static_cast<std::uint64_t>(data.arena.size()) << kLengthBits) | text.size();
    data.arena.append(text);
    data.spans[row] = stored;
}

std::size_t WorkTable::visibleRowCount() const {
    return static_cast<std::size_t>(std::count(deleted_.begin(), deleted_.end(), false));
}

}  // namespace norvane::scrub
