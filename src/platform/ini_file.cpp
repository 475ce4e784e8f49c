#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "platform/atomic_file.h"
#include "platform/text.h"

namespace norvane::platform {
namespace {

// A settings file larger than this is not one; it is refused rather than read into memory.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The blanks the profile functions trim: white space and the old end-of-file mark Ctrl-Z.
constexpr std::string_view kBlanks = " \t\r\n\v\f\x1a";

std::string_view trimBlanks(std::string_view s) {
    return platform::trim(s, kBlanks);
}

struct Line {
    std::string_view body;  // without its line end
    std::string_view end;   // "\n", "\r\n" or empty for a last line without one
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back({text, {}});
            break;
        }
        std::size_t bodyLen = (nl > 0 && text[nl - 1] == '\r') ? nl - 1 : nl;
        lines.push_back({text.substr(0, bodyLen), text.substr(bodyLen, nl + 1 - bodyLen)});
        text.remove_prefix(nl + 1);
    }
    return lines;
}

enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

Parsed parseLine(std::string_view body, bool first) {
    if (first && body.substr(0, kUtf8Bom.size()) == kUtf8Bom) body.remove_prefix(kUtf8Bom.size());
    auto t = trimBlanks(body);
    if (t.empty() || t.front() == ';') return {};
    if (t.front() == '[') {
        auto close = t.rfind(']');
        if (close != std::string_view::npos) return {Kind::Section, t.substr(1, close - 1), {}};
    }
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return {Kind::Entry, t, {}};
    return {Kind::Entry, trimBlanks(t.substr(0, eq)), trimBlanks(t.substr(eq + 1))};
}

// Where a key of a section sits among the lines of a file.
struct Location {
    std::optional<std::size_t> section;  // the first section line of that name
    std::optional<std::size_t> key;      // the key's first line within that section
    std::size_t lastContent = 0;         // the section's last non-blank line
    std::string_view storedKey;          // the key's name as the file spells it
    std::string_view value;
};

Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location at;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Parsed p = parseLine(lines[i].body, i == 0);
        if (p.kind == Kind::Section) {
            if (at.section) break;
            if (equalsNoCase(p.name, section)) at.section = at.lastContent = i;
            continue;
        }
        if (!at.section) continue;
        if (!trimBlanks(lines[i].body).empty()) at.lastContent = i;
        if (p.kind == Kind::Entry && !at.key && equalsNoCase(p.name, key)) {
            at.key = i;
            at.storedKey = p.name;
            at.value = p.value;
        }
    }
    return at;
}

std::string osError(int err) {
    return std::strerror(err);
}

enum class ReadOutcome { Ok, Missing, Failed };

ReadOutcome readWhole(const std::filesystem::path& file, std::string& text, Status& status) {
    std::error_code ec;
    auto st = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(st)) return ReadOutcome::Missing;
    if (!std::filesystem::is_regular_file(st)) {
        status = Status::io(fmt::format("{} is not a regular file", file.string()));
        return ReadOutcome::Failed;
    }
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileSize) {
        status = Status::io(
            fmt::format("{} cannot be read: {}", file.string(),
                        ec ? ec.message() : std::string("too large for a settings file")));
        return ReadOutcome::Failed;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        status = Status::io(fmt::format("{} cannot be read: {}", file.string(), osError(errno)));
        return ReadOutcome::Failed;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        status = Status::io(fmt::format("{} cannot be read", file.string()));
        return ReadOutcome::Failed;
    }
    return ReadOutcome::Ok;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates the file empty; its mode then follows the process's umask as any new file's does.
Status createEmpty(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return Status::io(fmt::format("Unable to create {}: {}", file.string(), osError(errno)));
    ::close(fd);
    return Status::ok();
}

// Replaces the file's contents: a temporary file beside it, flushed to disk, renamed over it.
// Where the folder admits no new file but the file itself is writable, the contents are written in
// place instead, since that is the only way left to write it.
Status replaceContents(const std::filesystem::path& file, std::string_view data) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return Status::io(fmt::format("Unable to write {}: {}", file.string(), osError(errno)));
    auto replacement = AtomicFile::create(file);
    if (!replacement.isOk()) {
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        if (::access(folder.c_str(), W_OK) == 0 || (errno != EACCES && errno != EPERM))
            return replacement.status();
        int direct = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (direct < 0) return replacement.status();
        bool ok = writeAll(direct, data) && ::fsync(direct) == 0;
        int werr = errno;
        ::close(direct);
        if (ok) return Status::ok();
        return Status::io(fmt::format("Unable to write {}: {}", file.string(), osError(werr)));
    }
    NORVANE_RETURN_IF_ERROR((*replacement)->write(data));
    return (*replacement)->commit();
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::string iniRead(const std::filesystem::path& file, std::string_view section,
                    std::string_view key) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (section.empty() || key.empty()) return {};
    std::string text;
    Status status;
    if (readWhole(file, text, status) != ReadOutcome::Ok) return {};
    auto lines = splitLines(text);
    Location at = locate(lines, section, key);
    if (!at.key) return {};
    std::string_view value = at.value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kIniValueMax));
}

Status iniWrite(const std::filesystem::path& path, std::string_view section, std::string_view key,
                std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (section.empty() || key.empty())
        return Status::invalid("A settings entry needs a section and a key name.");
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return Status::invalid("A settings entry cannot hold a line break.");
    if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';')
        return Status::invalid(fmt::format("\"{}\" cannot be a settings key.", key));

    // Write through a symbolic link to the file it names, rather than replacing the link.
    std::filesystem::path file = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(file, ec)) {
        auto target = std::filesystem::weakly_canonical(file, ec);
        if (!ec) file = target;
    }

    std::string text;
    Status status;
    switch (readWhole(file, text, status)) {
        case ReadOutcome::Failed:
            return status;
        case ReadOutcome::Missing:
            NORVANE_RETURN_IF_ERROR(createEmpty(file));
            break;
        case ReadOutcome::Ok:
            break;
    }

    auto lines = splitLines(text);
    std::string_view eol = "\n";
    if (!lines.empty() && !lines.front().end.empty()) eol = lines.front().end;
    Location at = locate(lines, section, key);

    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    auto emit = [&out](const Line& line) {
        out.append(line.body);
        out.append(line.end);
    };
    auto entry = [&](std::string_view name) {
        out.append(name);
        out.push_back('=');
        out.append(value);
    };
    if (at.key) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != *at.key) {
                emit(lines[i]);
                continue;
            }
            // Keep the line's indent.
            auto body = lines[i].body;
            out.append(body.substr(0, static_cast<std::size_t>(at.storedKey.data() - body.data())));
            entry(at.storedKey);
            out.append(lines[i].end);
        }
    } else if (at.section) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            emit(lines[i]);
            if (i == at.lastContent) {
                if (lines[i].end.empty()) out.append(eol);
                entry(key);
                out.append(eol);
            }
        }
    } else {
        for (const Line& line : lines) emit(line);
        if (!lines.empty()) {
            if (lines.back().end.empty()) out.append(eol);
            if (!trimBlanks(lines.back().body).empty() && lines.back().body != kUtf8Bom)
                out.append(eol);
        }
        out.push_back('[');
        out.append(section);
        out.push_back(']');
        out.append(eol);
        entry(key);
        out.append(eol);
    }
    return replaceContents(file, out);
}

}  // namespace norvane::platform
