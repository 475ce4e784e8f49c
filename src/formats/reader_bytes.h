#pragma once
// Bounds-checked reading of little-endian binary data, shared by the readers.
//
// Every reader works on the whole file held in memory. A ByteReader walks one piece of it (a
// record body, a header) and never reads past its end: a read that does not fit fails and leaves
// the reader where it was, so that a length field in a damaged file can never reach beyond the
// data.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace norvane::formats {

inline std::uint16_t loadU16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t loadU32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

inline std::uint64_t loadU64(const char* p) {
    return static_cast<std::uint64_t>(loadU32(p)) |
           (static_cast<std::uint64_t>(loadU32(p + 4)) << 32);
}

inline double loadF64(const char* p) {
    std::uint64_t bits = loadU64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class ByteReader {
  public:
    ByteReader() = default;
    explicit ByteReader(std::string_view data) : data_(data) {}

    std::size_t size() const { return data_.size(); }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    std::string_view data() const { return data_; }
    std::string_view rest() const { return data_.substr(pos_); }

    bool seek(std::size_t pos) {
        if (pos > data_.size()) return false;
        pos_ = pos;
        return true;
    }
    bool skip(std::size_t n) {
        if (n > remaining()) return false;
        pos_ += n;
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (remaining() < 1) return false;
        v = static_cast<std::uint8_t>(data_[pos_++]);
        return true;
    }
    bool u16(std::uint16_t& v) {
        if (remaining() < 2) return false;
        v = loadU16(data_.data() + pos_);
        pos_ += 2;
        return true;
    }
    bool i16(std::int16_t& v) {
        std::uint16_t u;
        if (!u16(u)) return false;
        v = static_cast<std::int16_t>(u);
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (remaining() < 4) return false;
        v = loadU32(data_.data() + pos_);
        pos_ += 4;
        return true;
    }
    bool f64(double& v) {
        if (remaining() < 8) return false;
        v = loadF64(data_.data() + pos_);
        pos_ += 8;
        return true;
    }
    // The next n bytes as a view into the data.
    bool bytes(std::size_t n, std::string_view& out) {
        if (n > remaining()) return false;
        out = data_.substr(pos_, n);
        pos_ += n;
        return true;
    }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

// The whole content of a file. Fails with Status::io naming the file when it cannot be read.
Result<std::string> loadFile(const std::filesystem::path& file);

// "0x1A2B", for offsets and record types in messages.
std::string hex(std::uint64_t value);

}  // namespace norvane::formats
