#include "platform/sqlite/whole_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "platform/parallel.h"

namespace norvane::sqlite {
namespace {

// Page types of the file format.
constexpr unsigned char kIndexInterior = 2;
constexpr unsigned char kTableInterior = 5;
constexpr unsigned char kIndexLeaf = 10;
constexpr unsigned char kTableLeaf = 13;
// The page holding this byte is never used by the engine (its file locks live there).
constexpr std::int64_t kLockByte = 0x40000000;

int varintLength(std::uint64_t v) {
    int n = 1;
    if (v & (0xffULL << 56)) return 9;
    while (v > 0x7f) {
        v >>= 7;
        ++n;
    }
    return n;
}

int putVarint(unsigned char* p, std::uint64_t v) {
    if (v & (0xffULL << 56)) {
        p[8] = static_cast<unsigned char>(v);
        v >>= 8;
        for (int i = 7; i >= 0; --i) {
            p[i] = static_cast<unsigned char>((v & 0x7f) | 0x80);
            v >>= 7;
        }
        return 9;
    }
    unsigned char buffer[10];
    int n = 0;
    do {
        buffer[n++] = static_cast<unsigned char>((v & 0x7f) | 0x80);
        v >>= 7;
    } while (v != 0);
    buffer[0] &= 0x7f;
    for (int i = 0; i < n; ++i) p[i] = buffer[n - 1 - i];
    return n;
}

int getVarint(const unsigned char* p, const unsigned char* end, std::uint64_t& v) {
    v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p + i >= end) return 0;
        v = (v << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) return i + 1;
    }
    if (p + 8 >= end) return 0;
    v = (v << 8) | p[8];
    return 9;
}

void put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

void put32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

std::uint32_t get32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// The serial type of an integer and the bytes of its body (file format 4: 0 and 1 take none).
std::uint64_t integerType(std::int64_t value, int& bytes) {
    if (value == 0 || value == 1) {
        bytes = 0;
        return value == 0 ? 8 : 9;
    }
    const std::uint64_t u = value < 0 ? ~std::uint64_t(value) : std::uint64_t(value);
    static constexpr std::uint64_t kMost[] = {127, 32767, 8388607, 2147483647, 140737488355327ULL};
    static constexpr int kBytes[] = {1, 2, 3, 4, 6};
    for (int type = 0; type < 5; ++type)
        if (u <= kMost[type]) {
            bytes = kBytes[type];
            return std::uint64_t(type + 1);
        }
    bytes = 8;
    return 6;
}

void putInteger(unsigned char* p, std::int64_t value, int bytes) {
    auto u = std::uint64_t(value);
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(u);
        u >>= 8;
    }
}

std::int64_t getInteger(const unsigned char* p, int bytes) {
    std::uint64_t u = (p[0] & 0x80) ? ~std::uint64_t(0) : 0;
    for (int i = 0; i < bytes; ++i) u = (u << 8) | p[i];
    return std::int64_t(u);
}

// The size of a header that holds `types` bytes of serial types, its own length included.
std::size_t headerSize(std::size_t types) {
    std::size_t own = 1;
    while (std::size_t(varintLength(types + own)) > own) ++own;
    return types + own;
}

// The record of an index entry: the key's text and the row id.
std::size_t indexRecordSize(std::string_view key, std::int64_t rowid) {
    int bytes = 0;
    const std::uint64_t type = integerType(rowid, bytes);
    const std::size_t types =
        std::size_t(varintLength(13 + 2 * key.size())) + std::size_t(varintLength(type));
    return headerSize(types) + key.size() + std::size_t(bytes);
}

void putIndexRecord(unsigned char* p, std::string_view key, std::int64_t rowid) {
    int bytes = 0;
    const std::uint64_t type = integerType(rowid, bytes);
    const std::uint64_t textType = 13 + 2 * key.size();
    const std::size_t size = headerSize(std::size_t(varintLength(textType) + varintLength(type)));
    unsigned char* at = p + putVarint(p, size);
    at += putVarint(at, textType);
    at += putVarint(at, type);
    std::memcpy(at, key.data(), key.size());
    putInteger(at + key.size(), rowid, bytes);
}

// One page being filled with cells from its end towards its header.
class PageFill {
  public:
    PageFill(unsigned char* page, unsigned usable, unsigned char type)
        : page_(page),
          usable_(usable),
          header_(type == kIndexLeaf || type == kTableLeaf ? 8 : 12),
          content_(usable) {
        page_[0] = type;
    }
    bool fits(std::size_t size) const { return header_ + 2 * (cells_ + 1) + size <= content_; }
    unsigned char* add(std::size_t size) {
        content_ -= unsigned(size);
        put16(page_ + header_ + 2 * cells_, content_);
        ++cells_;
        last_ = unsigned(size);
        return page_ + content_;
    }
    // Takes the cell added last out again.
    void dropLast() {
        --cells_;
        content_ += last_;
        std::memset(page_ + content_ - last_, 0, last_);
        put16(page_ + header_ + 2 * cells_, 0);
    }
    unsigned cells() const { return cells_; }
    void finish(std::uint32_t rightChild = 0) {
        put16(page_ + 3, cells_);
        put16(page_ + 5, content_ == 65536 ? 0 : content_);
        if (header_ == 12) put32(page_ + 8, rightChild);
    }

  private:
    unsigned char* page_;
    unsigned usable_;
    unsigned header_;
    unsigned cells_ = 0;
    unsigned content_;
    unsigned last_ = 0;
};

struct Entry {
    // The key's first sixteen bytes, big-endian, zeros past its end: most keys differ there,
    // and comparing them does not reach into the key.
    std::uint64_t head[2];
    std::string_view key;
    std::int64_t rowid;
};

void setHead(Entry& entry) {
    for (int part = 0; part < 2; ++part) {
        std::uint64_t head = 0;
        for (std::size_t i = std::size_t(part) * 8; i < std::size_t(part) * 8 + 8; ++i)
            head = (head << 8) |
                   (i < entry.key.size() ? static_cast<unsigned char>(entry.key[i]) : 0u);
        entry.head[part] = head;
    }
}

// The index's order: the key's bytes (BINARY: a key before the longer keys it begins), then the
// row id.
bool entryBefore(const Entry& a, const Entry& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    // The same first sixteen bytes, zeros included: the keys differ past them, or in length.
    if (a.key.size() > 16 && b.key.size() > 16) {
        const int c = a.key.substr(16).compare(b.key.substr(16));
        if (c != 0) return c < 0;
    } else if (a.key.size() != b.key.size()) {
        const int c = a.key.compare(b.key);
        if (c != 0) return c < 0;
    }
    return a.rowid < b.rowid;
}

// Sorts on several threads: pieces apart, then merged.
void sortEntries(std::vector<Entry>& entries) {
    constexpr std::size_t kPieces = 4;
    if (entries.size() < 100'000) {
        std::sort(entries.begin(), entries.end(), entryBefore);
        return;
    }
    std::size_t bounds[kPieces + 1];
    for (std::size_t i = 0; i <= kPieces; ++i) bounds[i] = entries.size() * i / kPieces;
    const auto at = [&](std::size_t i) { return entries.begin() + std::ptrdiff_t(bounds[i]); };
    platform::forEachIndex(kPieces, kPieces,
                           [&](std::size_t i) { std::sort(at(i), at(i + 1), entryBefore); });
    platform::forEachIndex(2, 2, [&](std::size_t i) {
        std::inplace_merge(at(2 * i), at(2 * i + 1), at(2 * i + 2), entryBefore);
    });
    std::inplace_merge(at(0), at(2), at(4), entryBefore);
}

// One b-tree laid out with page numbers of its own: the leaves 0.., then the interior nodes, the
// root last.
struct Tree {
    bool index = false;
    std::vector<unsigned char> leaves;  // whole pages
    std::size_t leafCount = 0;
    struct Node {
        std::vector<std::uint32_t> children;  // local numbers
        std::vector<std::int64_t> keys;       // table: row ids; index: entry numbers
    };
    std::vector<Node> nodes;
    std::vector<Entry> entries;  // index: the sorted entries
    std::string keyText;         // keys made of several columns
    bool fits = true;
    std::size_t pages() const { return leafCount + nodes.size(); }
};

struct Layout {
    unsigned pageSize = 0;
    unsigned usable = 0;
};

// Room for about `bytes` of cells in leaves, so that the pages are not copied as they grow.
void reserveLeaves(Tree& tree, const Layout& layout, std::size_t bytes) {
    const std::size_t pages = bytes / (layout.usable - 12) + bytes / (layout.usable - 12) / 8 + 2;
    tree.leaves.reserve(pages * layout.pageSize);
}

unsigned char* newLeaf(Tree& tree, const Layout& layout) {
    tree.leaves.resize((tree.leafCount + 1) * layout.pageSize, 0);
    return tree.leaves.data() + tree.leafCount++ * layout.pageSize;
}

// The interior levels over the children, `keys[k]` between children k and k+1, until one node is
// left; `cellSize(key)` is the size of a cell without its child number.
template <class CellSize>
void buildInterior(Tree& tree, const Layout& layout, std::vector<std::uint32_t> children,
                   std::vector<std::int64_t> keys, CellSize cellSize) {
    const std::size_t room = layout.usable - 12;
    while (children.size() > 1) {
        std::vector<std::uint32_t> upper;
        std::vector<std::int64_t> upperKeys;
        const std::size_t last = children.size() - 1;
        std::size_t k = 0;
        while (k <= last) {
            std::size_t used = 0, j = k;
            while (j < last && used + 2 + 4 + cellSize(keys[j]) <= room)
                used += 2 + 4 + cellSize(keys[j++]);
            if (j == k && k < last) {
                tree.fits = false;
                return;
            }
            // A node of the next level must not be left with one child and no cell.
            if (j < last && j + 1 == last && --j == k) {
                tree.fits = false;
                return;
            }
            Tree::Node node;
            node.children.assign(children.begin() + std::ptrdiff_t(k),
                                 children.begin() + std::ptrdiff_t(j) + 1);
            node.keys.assign(keys.begin() + std::ptrdiff_t(k), keys.begin() + std::ptrdiff_t(j));
            upper.push_back(std::uint32_t(tree.leafCount + tree.nodes.size()));
            tree.nodes.push_back(std::move(node));
            if (j < last) upperKeys.push_back(keys[j]);
            k = j + 1;
        }
        children = std::move(upper);
        keys = std::move(upperKeys);
    }
}

void buildTable(Tree& tree, const Layout& layout, std::span<const RecordRun* const> runs,
                std::span<const std::vector<std::int64_t>> rowids) {
    const std::size_t most = layout.usable - 35;
    std::size_t bytes = 0;
    for (const RecordRun* run : runs) bytes += run->bytes() + run->size() * 8;
    reserveLeaves(tree, layout, bytes);
    std::vector<std::int64_t> lastKeys;
    std::optional<PageFill> fill;
    std::int64_t lastRowid = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (std::size_t i = 0; i < runs[r]->size(); ++i) {
            const std::string_view record = runs[r]->record(i);
            const std::int64_t rowid = rowids[r][i];
            if (record.size() > most) {
                tree.fits = false;
                return;
            }
            const std::size_t size = std::size_t(varintLength(record.size())) +
                                     std::size_t(varintLength(std::uint64_t(rowid))) +
                                     record.size();
            if (!fill || !fill->fits(size)) {
                if (fill) {
                    fill->finish();
                    lastKeys.push_back(lastRowid);
                }
                fill.emplace(newLeaf(tree, layout), layout.usable, kTableLeaf);
            }
            unsigned char* at = fill->add(size);
            at += putVarint(at, record.size());
            at += putVarint(at, std::uint64_t(rowid));
            std::memcpy(at, record.data(), record.size());
            lastRowid = rowid;
        }
    }
    if (!fill) return;  // no rows: the empty root stays
    fill->finish();
    std::vector<std::uint32_t> children(tree.leafCount);
    for (std::size_t i = 0; i < children.size(); ++i) children[i] = std::uint32_t(i);
    buildInterior(tree, layout, std::move(children), std::move(lastKeys),
                  [](std::int64_t key) { return std::size_t(varintLength(std::uint64_t(key))); });
}

bool recordColumns(std::string_view record, std::span<const int> columns,
                   std::vector<std::string_view>& texts) {
    const auto* p = reinterpret_cast<const unsigned char*>(record.data());
    const unsigned char* end = p + record.size();
    std::uint64_t header = 0;
    int n = getVarint(p, end, header);
    if (n == 0 || header > record.size()) return false;
    const unsigned char* type = p + n;
    const unsigned char* body = p + header;
    texts.assign(columns.size(), {});
    int column = 0;
    int wanted = *std::max_element(columns.begin(), columns.end());
    while (type < p + header && column <= wanted) {
        std::uint64_t serial = 0;
        n = getVarint(type, p + header, serial);
        if (n == 0) return false;
        type += n;
        std::size_t size = 0;
        if (serial >= 12)
            size = (serial - 12) / 2;
        else if (serial >= 1 && serial <= 6)
            size = serial == 5 ? 6 : serial == 6 ? 8 : serial;
        else if (serial == 7)
            size = 8;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c] == column) {
                if (serial < 13 || serial % 2 == 0) return false;  // only texts join into keys
                texts[c] = std::string_view(reinterpret_cast<const char*>(body), size);
            }
        body += size;
        ++column;
    }
    return column > wanted && body <= end;
}

void buildIndex(Tree& tree, const Layout& layout, const WholeIndex& index,
                std::span<const RecordRun* const> runs,
                std::span<const std::vector<std::int64_t>> rowids) {
    tree.index = true;
    std::size_t rows = 0;
    for (const RecordRun* run : runs) rows += run->size();
    tree.entries.reserve(rows);
    std::vector<std::string_view> texts;
    const bool joined = index.columns.size() > 1;
    std::vector<std::size_t> ends;  // joined keys: where each ends in keyText
    for (std::size_t r = 0; r < runs.size(); ++r)
        for (std::size_t i = 0; i < runs[r]->size(); ++i) {
            if (!recordColumns(runs[r]->record(i), index.columns, texts)) {
                tree.fits = false;
                return;
            }
            if (joined) {
                for (std::string_view text : texts) tree.keyText += text;
                ends.push_back(tree.keyText.size());
                tree.entries.push_back({{0, 0}, {}, rowids[r][i]});
            } else {
                tree.entries.push_back({{0, 0}, texts[0], rowids[r][i]});
                setHead(tree.entries.back());
            }
        }
    if (joined)
        for (std::size_t i = 0, start = 0; i < ends.size(); start = ends[i++]) {
            tree.entries[i].key = std::string_view(tree.keyText).substr(start, ends[i] - start);
            setHead(tree.entries[i]);
        }
    sortEntries(tree.entries);
    std::size_t bytes = 0;
    for (const Entry& entry : tree.entries) bytes += entry.key.size() + 14;
    reserveLeaves(tree, layout, bytes);
    const std::size_t most = ((layout.usable - 12) * 64 / 255) - 23;
    const auto payload = [&](std::size_t e) {
        return indexRecordSize(tree.entries[e].key, tree.entries[e].rowid);
    };
    std::vector<std::int64_t> separators;
    std::optional<PageFill> fill;
    const std::size_t count = tree.entries.size();
    for (std::size_t e = 0; e < count; ++e) {
        const std::size_t size = payload(e);
        if (size > most) {
            tree.fits = false;
            return;
        }
        const std::size_t cell = std::size_t(varintLength(size)) + size;
        if (fill && !fill->fits(cell)) {
            // This entry goes up between the full leaf and the next; the last entry must not, or
            // the next leaf would stay empty: the leaf's own last entry goes up instead.
            if (e + 1 == count) {
                fill->dropLast();
                --e;
            }
            fill->finish();
            separators.push_back(std::int64_t(e));
            fill.reset();
            continue;
        }
        if (!fill) fill.emplace(newLeaf(tree, layout), layout.usable, kIndexLeaf);
        unsigned char* at = fill->add(cell);
        at += putVarint(at, size);
        putIndexRecord(at, tree.entries[e].key, tree.entries[e].rowid);
    }
    if (!fill) return;  // no entries
    fill->finish();
    std::vector<std::uint32_t> children(tree.leafCount);
    for (std::size_t i = 0; i < children.size(); ++i) children[i] = std::uint32_t(i);
    buildInterior(tree, layout, std::move(children), std::move(separators), [&](std::int64_t e) {
        const std::size_t size = payload(std::size_t(e));
        return std::size_t(varintLength(size)) + size;
    });
}

// Where a tree's local page lands in the file.
struct Placement {
    std::uint32_t root;
    std::uint32_t base;  // the first page of the pages other than the root
    const Tree* tree;
    std::uint32_t page(std::uint32_t local) const {
        return local + 1 == tree->pages() ? root : base + local;
    }
};

void writeNode(unsigned char* page, const Layout& layout, const Placement& place,
               const Tree::Node& node) {
    std::memset(page, 0, layout.pageSize);
    const Tree& tree = *place.tree;
    PageFill fill(page, layout.usable, tree.index ? kIndexInterior : kTableInterior);
    for (std::size_t k = 0; k < node.keys.size(); ++k) {
        const std::int64_t key = node.keys[k];
        if (tree.index) {
            const Entry& entry = tree.entries[std::size_t(key)];
            const std::size_t size = indexRecordSize(entry.key, entry.rowid);
            unsigned char* at = fill.add(4 + std::size_t(varintLength(size)) + size);
            put32(at, place.page(node.children[k]));
            at += 4 + putVarint(at + 4, size);
            putIndexRecord(at, entry.key, entry.rowid);
        } else {
            unsigned char* at = fill.add(4 + std::size_t(varintLength(std::uint64_t(key))));
            put32(at, place.page(node.children[k]));
            putVarint(at + 4, std::uint64_t(key));
        }
    }
    fill.finish(place.page(node.children.back()));
}

Result<std::vector<std::string>> texts(Connection& connection, const std::string& sql) {
    auto stmt = connection.prepare(sql);
    if (!stmt.isOk()) return stmt.status();
    std::vector<std::string> found;
    for (;;) {
        auto row = stmt->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        found.emplace_back(stmt->columnText(0));
    }
    return found;
}

Result<std::int64_t> number(Connection& connection, const std::string& sql) {
    auto stmt = connection.prepare(sql);
    if (!stmt.isOk()) return stmt.status();
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    return *row ? stmt->columnInt(0) : std::int64_t{0};
}

}  // namespace

void RecordRun::add(std::span<const RecordValue> values, std::int64_t rowid) {
    std::size_t types = 0, body = 0;
    for (const RecordValue& value : values) {
        int bytes = 0;
        switch (value.kind) {
            case RecordValue::Kind::Null:
                types += 1;
                break;
            case RecordValue::Kind::Integer:
                types += std::size_t(varintLength(integerType(value.integer, bytes)));
                body += std::size_t(bytes);
                break;
            case RecordValue::Kind::Text:
                types += std::size_t(varintLength(13 + 2 * value.text.size()));
                body += value.text.size();
                break;
        }
    }
    const std::size_t header = headerSize(types);
    const std::size_t start = bytes_.size();
    bytes_.resize(start + header + body);
    auto* p = reinterpret_cast<unsigned char*>(bytes_.data() + start);
    unsigned char* type = p + putVarint(p, header);
    unsigned char* at = p + header;
    for (const RecordValue& value : values) {
        int bytes = 0;
        switch (value.kind) {
            case RecordValue::Kind::Null:
                *type++ = 0;
                break;
            case RecordValue::Kind::Integer:
                type += putVarint(type, integerType(value.integer, bytes));
                putInteger(at, value.integer, bytes);
                at += bytes;
                break;
            case RecordValue::Kind::Text:
                type += putVarint(type, 13 + 2 * value.text.size());
                std::memcpy(at, value.text.data(), value.text.size());
                at += value.text.size();
                break;
        }
    }
    starts_.push_back(start);
    rowids_.push_back(rowid);
}

std::string_view RecordRun::record(std::size_t row) const {
    const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : bytes_.size();
    return std::string_view(bytes_).substr(starts_[row], end - starts_[row]);
}

bool decodeRecord(std::string_view record, std::vector<RecordValue>& values) {
    values.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(record.data());
    const unsigned char* end = p + record.size();
    std::uint64_t header = 0;
    int n = getVarint(p, end, header);
    if (n == 0 || header > record.size()) return false;
    const unsigned char* type = p + n;
    const unsigned char* body = p + header;
    while (type < p + header) {
        std::uint64_t serial = 0;
        n = getVarint(type, p + header, serial);
        if (n == 0) return false;
        type += n;
        if (serial == 0) {
            values.push_back(RecordValue::null());
        } else if (serial == 8 || serial == 9) {
            values.push_back(RecordValue::of(std::int64_t(serial - 8)));
        } else if (serial <= 6) {
            const int bytes = serial == 5 ? 6 : serial == 6 ? 8 : int(serial);
            if (body + bytes > end) return false;
            values.push_back(RecordValue::of(getInteger(body, bytes)));
            body += bytes;
        } else if (serial >= 13 && serial % 2 == 1) {
            const std::size_t size = (serial - 13) / 2;
            if (body + size > end) return false;
            values.push_back(
                RecordValue::of(std::string_view(reinterpret_cast<const char*>(body), size)));
            body += size;
        } else {
            return false;
        }
    }
    return body == end;
}

Result<bool> writeWholeTable(Connection& connection, std::string_view schema,
                             std::string_view table, std::span<const WholeIndex> indexes,
                             std::span<const RecordRun* const> runs) {
    if (connection.inTransaction()) return false;
    // What the file holds besides the table and the indexes named (a trigger, a unique
    // constraint's own index, another table, an index of another key) is outside the layout; so
    // are temporary triggers.
    std::vector<std::string> expected{"table " + std::string(table)};
    for (const WholeIndex& index : indexes)
        expected.push_back(fmt::format("index {} CREATE INDEX \"{}\" ON \"{}\" ({})", index.name,
                                       index.name, table, index.expression));
    auto entries =
        texts(connection, fmt::format("SELECT type || ' ' || name || iif(type = 'index', ' ' || "
                                      "sql, '') FROM \"{}\".sqlite_schema",
                                      schema));
    if (!entries.isOk()) return entries.status();
    std::sort(expected.begin(), expected.end());
    std::sort(entries->begin(), entries->end());
    if (*entries != expected) return false;
    auto temporary = number(connection, fmt::format("SELECT count(*) FROM temp.sqlite_schema WHERE "
                                                    "type = 'trigger' AND tbl_name = '{}'",
                                                    table));
    if (!temporary.isOk()) return temporary.status();
    if (*temporary != 0) return false;
    auto pageSize = number(connection, fmt::format("PRAGMA \"{}\".page_size", schema));
    auto autoVacuum = number(connection, fmt::format("PRAGMA \"{}\".auto_vacuum", schema));
    auto userVersion = number(connection, fmt::format("PRAGMA \"{}\".user_version", schema));
    auto application = number(connection, fmt::format("PRAGMA \"{}\".application_id", schema));
    for (const auto* got : {&pageSize, &autoVacuum, &userVersion, &application})
        if (!got->isOk()) return got->status();
    if (*autoVacuum != 0) return false;

    // The empty file: the schema as the file has it, made by the engine in memory.
    auto statements = texts(
        connection, fmt::format("SELECT sql FROM \"{}\".sqlite_schema ORDER BY rowid", schema));
    if (!statements.isOk()) return statements.status();
    auto empty = Connection::open(":memory:");
    if (!empty.isOk()) return empty.status();
    std::string make = fmt::format(
        "PRAGMA page_size = {}; PRAGMA user_version = {}; "
        "PRAGMA application_id = {};",
        *pageSize, *userVersion, *application);
    for (const std::string& sql : *statements) make += sql + ";";
    NORVANE_RETURN_IF_ERROR(empty->exec(make));
    // The root page of the table, then of each index in the order given.
    std::vector<std::uint32_t> roots(1 + indexes.size(), 0);
    {
        auto stmt = empty->prepare("SELECT type, name, rootpage FROM sqlite_schema");
        if (!stmt.isOk()) return stmt.status();
        for (;;) {
            auto row = stmt->step();
            if (!row.isOk()) return row.status();
            if (!*row) break;
            const auto root = std::uint32_t(stmt->columnInt(2));
            if (stmt->columnText(0) == "table") roots[0] = root;
            for (std::size_t i = 0; i < indexes.size(); ++i)
                if (stmt->columnText(0) == "index" && stmt->columnText(1) == indexes[i].name)
                    roots[1 + i] = root;
        }
    }
    sqlite3_int64 emptySize = 0;
    std::unique_ptr<unsigned char, decltype(&sqlite3_free)> emptyImage(
        sqlite3_serialize(empty->handle(), "main", &emptySize, 0), &sqlite3_free);
    if (!emptyImage) return Status::error("The table's empty file could not be made in memory.");
    Layout layout;
    layout.pageSize = unsigned(*pageSize);
    layout.usable = layout.pageSize - emptyImage.get()[20];
    const std::size_t emptyPages = std::size_t(emptySize) / layout.pageSize;
    if (get32(emptyImage.get() + 44) < 4 || emptyPages != roots.size() + 1 ||
        std::find(roots.begin(), roots.end(), 0u) != roots.end())
        return false;

    // Row ids: each run's own where it has them, else the next one; they must rise.
    std::vector<std::vector<std::int64_t>> rowids(runs.size());
    std::int64_t last = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        rowids[r].resize(runs[r]->size());
        for (std::size_t i = 0; i < runs[r]->size(); ++i) {
            std::int64_t rowid = runs[r]->rowid(i);
            if (rowid == 0) rowid = last + 1;
            if (rowid <= last) return false;
            rowids[r][i] = last = rowid;
        }
    }

    // Each tree on a thread of its own.
    std::vector<Tree> trees(1 + indexes.size());
    platform::forEachIndex(trees.size(), 8, [&](std::size_t t) {
        if (t == 0)
            buildTable(trees[0], layout, runs, rowids);
        else
            buildIndex(trees[t], layout, indexes[t - 1], runs, rowids);
    });
    for (const Tree& tree : trees)
        if (!tree.fits) return false;

    // The file: the empty file's pages (the schema and each tree's root), then each tree's
    // other pages.
    std::vector<Placement> places;
    std::uint32_t next = std::uint32_t(emptyPages) + 1;
    for (std::size_t t = 0; t < trees.size(); ++t) {
        places.push_back({roots[t], next, &trees[t]});
        if (trees[t].pages() > 0) next += std::uint32_t(trees[t].pages() - 1);
    }
    const std::size_t pages = next - 1;
    if (std::int64_t(pages) * layout.pageSize > kLockByte) return false;
    std::vector<unsigned char> image(pages * layout.pageSize);
    std::memcpy(image.data(), emptyImage.get(), std::size_t(emptySize));
    unsigned char* at = image.data();
    put32(at + 28, std::uint32_t(pages));
    platform::forEachIndex(trees.size(), 8, [&](std::size_t t) {
        const Tree& tree = trees[t];
        const Placement& place = places[t];
        for (std::size_t leaf = 0; leaf < tree.leafCount; ++leaf)
            std::memcpy(
                image.data() + std::size_t(place.page(std::uint32_t(leaf)) - 1) * layout.pageSize,
                tree.leaves.data() + leaf * layout.pageSize, layout.pageSize);
        for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
            const auto local = std::uint32_t(tree.leafCount + n);
            writeNode(image.data() + std::size_t(place.page(local) - 1) * layout.pageSize, layout,
                      place, tree.nodes[n]);
        }
    });

    // What the trees held is in the image now; the engine's cache takes as much again.
    places.clear();
    std::vector<Tree>().swap(trees);

    // The image over the file, in one write transaction of the engine.
    auto source = Connection::open(":memory:");
    if (!source.isOk()) return source.status();
    int rc =
        sqlite3_deserialize(source->handle(), "main", image.data(), sqlite3_int64(image.size()),
                            sqlite3_int64(image.size()), SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
        return Status::error(
            fmt::format("The table could not be laid out: {}", sqlite3_errstr(rc)));
    const std::string target(schema);
    sqlite3_backup* backup =
        sqlite3_backup_init(connection.handle(), target.c_str(), source->handle(), "main");
    if (!backup)
        return Status::io(fmt::format("The table {} could not be written: {}", table,
                                      sqlite3_errmsg(connection.handle())));
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        const int code = rc != SQLITE_DONE ? rc : finished;
        std::string message =
            fmt::format("The table {} could not be written: {}", table, sqlite3_errstr(code));
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Status::busy(message);
        return Status::io(message);
    }
    return true;
}

}  // namespace norvane::sqlite
