#include "scrub/text_lines.h"

#include "formats/code_pages.h"
#include "platform/parallel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

namespace norvane::scrub {

namespace {

constexpr std::size_t kPartBytes = std::size_t{8} << 20;
constexpr unsigned kMaxReaders = 8;

// Reads up to `size` bytes at `offset` into `into`; the count read, fewer at the end of the file,
// or -1 with errno set.
long long readAt(int fd, char* into, std::size_t size, std::size_t offset) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

}  // namespace

Result<TextLines> TextLines::read(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Status::io(file.string() + ": " + std::strerror(errno));
    std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
        ::close(*f);
        delete f;
    });
    auto failed = [&](int error) {
        return Status::io(file.string() + ": " + std::strerror(error));
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(errno);
    const std::size_t known = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;

    // The size the file had when opened, read in parts by several threads at once: most of the
    // cost is the first touch of the buffer's pages, which the threads share out.
    std::size_t capacity = known + 1;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    const std::size_t parts = (known + kPartBytes - 1) / kPartBytes;
    std::vector<long long> got(parts, 0);
    std::vector<int> errors(parts, 0);
    auto readPart = [&](std::size_t part) {
        const std::size_t offset = part * kPartBytes;
        got[part] = readAt(fd, buffer.get() + offset, std::min(kPartBytes, known - offset), offset);
        if (got[part] < 0) errors[part] = errno;
    };
    platform::forEachIndex(parts, kMaxReaders, readPart);
    // The text runs up to the first part that came back short (the file shrank meanwhile).
    std::size_t size = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        if (got[part] < 0) return failed(errors[part]);
        size += static_cast<std::size_t>(got[part]);
        if (static_cast<std::size_t>(got[part]) < std::min(kPartBytes, known - part * kPartBytes))
            break;
    }
    // Whatever follows: a file that grew meanwhile, or one whose size is not known beforehand.
    if (size == known) {
        for (;;) {
            if (size == capacity) {
                auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
                std::memcpy(larger.get(), buffer.get(), size);
                buffer = std::move(larger);
                capacity *= 2;
            }
            const long long n = readAt(fd, buffer.get() + size, capacity - size, size);
            if (n < 0) return failed(errno);
            size += static_cast<std::size_t>(n);
            if (size < capacity) break;
        }
    }
    TextLines result;
    result.buffer_ = std::move(buffer);
    result.size_ = size;
    result.decodeAndSplit();
    return result;
}

TextLines TextLines::fromText(std::string text) {
    TextLines result;
    auto buffer = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.data(), text.size());
    result.buffer_ = std::move(buffer);
    result.size_ = text.size();
    result.decodeAndSplit();
    return result;
}

namespace {

// formats::isUtf8Text over a large text, in parts checked by several threads. A part begins at a
// character's first byte (at most three continuation bytes are passed over), so every sequence is
// checked whole by one part.
bool isUtf8TextInParts(std::string_view text) {
    const std::size_t parts = (text.size() + kPartBytes - 1) / kPartBytes;
    if (parts <= 1 || text.starts_with("\xEF\xBB\xBF")) return formats::isUtf8Text(text);
    auto partStart = [&](std::size_t part) {
        std::size_t at = std::min(text.size(), part * kPartBytes);
        for (int i = 0; i < 3 && at < text.size() && at > 0 &&
                        (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
             ++i)
            ++at;
        return at;
    };
    std::atomic<bool> valid{true};
    platform::forEachIndex(parts, kMaxReaders, [&](std::size_t part) {
        if (!valid.load(std::memory_order_relaxed)) return;
        const std::size_t begin = partStart(part);
        const std::size_t end = part + 1 == parts ? text.size() : partStart(part + 1);
        if (begin < end && !formats::isValidUtf8(text.substr(begin, end - begin))) valid = false;
    });
    return valid;
}

}  // namespace

void TextLines::decodeAndSplit() {
    if (!isUtf8TextInParts(text())) {
        std::string converted;
        formats::appendWindows1252AsUtf8(converted, text());
        auto buffer = std::make_unique_for_overwrite<char[]>(converted.size() + 1);
        std::memcpy(buffer.get(), converted.data(), converted.size());
        buffer_ = std::move(buffer);
        size_ = converted.size();
        fromWindows1252_ = true;
    }
    split();
}

std::string_view TextLines::body() const {
    std::string_view text = this->text();
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

void TextLines::releaseLines() {
    std::vector<std::string_view>().swap(lines_);
    released_ = true;
}

void TextLines::split() const {
    released_ = false;
    lines_.clear();
    const std::string_view text = body();
    lines_.reserve(text.size() / 64 + 1);
    splitText(text, lines_);
}

void TextLines::splitText(std::string_view text, std::vector<std::string_view>& lines) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // The next carriage return and the next line feed at or after p, found by memchr; each is
    // searched again only once p has passed it.
    auto next = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p) cr = next(p, '\r');
        if (lf < p) lf = next(p, '\n');
        const char* stop = cr < lf ? cr : lf;
        lines.emplace_back(p, static_cast<std::size_t>(stop - p));
        if (stop == end) break;
        p = stop + 1;
        if (stop == cr && p == lf) ++p;  // the pair counts as one line end
    }
}

std::vector<std::string_view> TextLines::partsAtLineEnds(std::string_view text,
                                                         std::size_t partBytes) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.size();
        if (text.size() - begin > partBytes) {
            // Just past the next line feed, a carriage return before it included; with no line
            // feed left, just past the next carriage return, which then has none after it.
            const std::size_t from = begin + partBytes;
            std::size_t at = text.find('\n', from);
            if (at == std::string_view::npos) at = text.find('\r', from);
            // A carriage return at `from - 1` whose line feed is at `from` is one line end: the
            // search from `from` finds that line feed, so no pair is cut.
            end = at == std::string_view::npos ? text.size() : at + 1;
        }
        parts.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return parts;
}

}  // namespace norvane::scrub
