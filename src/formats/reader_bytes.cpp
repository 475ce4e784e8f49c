/*
 * Reads a whole file into one string for the readers to work on, turning failures into Status::io
 * messages, and formats numbers as hexadecimal for messages.
 */
#include "formats/reader_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace norvane::formats {

Result<std::string> loadFile(const std::filesystem::path& file) {
    std::error_code ec;
    // On POSIX systems fopen can open a folder and only the later read fails, so it is ruled out
    // first.
    if (std::filesystem::is_directory(file, ec)) {
        return Status::io("cannot read " + file.string() + ": it is a folder");
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                       &std::fclose);
    if (!in) return Status::io("cannot open " + file.string() + ": " + std::strerror(errno));
    std::string content;
    auto size = std::filesystem::file_size(file, ec);
    // The size only saves reallocations; the loop reads until a short read, so a missing or
    // outdated size does no harm.
    if (!ec) content.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    for (;;) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get());
        content.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    if (std::ferror(in.get())) {
        return Status::io("cannot read " + file.string() + ": " + std::strerror(errno));
    }
    return content;
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace norvane::formats
