#pragma once
// Little-endian integers into a byte string, for the binary output formats.

#include <cstdint>
#include <string>

namespace norvane::formats {

inline void putU8(std::string& out, std::uint8_t value) {
    out += static_cast<char>(value);
}

inline void putU16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

inline void putU32(std::string& out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

// A record of the BIFF and Lotus formats: a 16-bit type, a 16-bit length, then the body.
inline void putRecord(std::string& out, std::uint16_t type, const std::string& body) {
    putU16(out, type);
    putU16(out, static_cast<std::uint16_t>(body.size()));
    out += body;
}

}  // namespace norvane::formats
