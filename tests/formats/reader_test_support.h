#pragma once
// Helpers of the reader tests: fixture files, byte packing, compound files made by libgsf.

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "temp_dir.h"

namespace norvane::formats::testing {

inline std::filesystem::path fixture(const std::string& name) {
    return norvane::testing::sourceDir() / "tests" / "data" / "formats" / name;
}

inline std::string fixtureBytes(const std::string& name) {
    return norvane::testing::readFile(fixture(name));
}

inline std::string u8(std::uint8_t v) {
    return std::string(1, static_cast<char>(v));
}

inline std::string u16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string u32(std::uint32_t v) {
    return u16(v & 0xFFFF) + u16(v >> 16);
}

inline std::string f64(double v) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &v, 8);
    return out;
}

// One record of a BIFF or Lotus stream: type, length, body.
inline std::string record(std::uint16_t type, const std::string& body) {
    return u16(type) + u16(static_cast<std::uint16_t>(body.size())) + body;
}

// An OLE2 compound file holding one stream, written by libgsf (which keeps streams under 4096
// bytes in its mini stream, as Excel does).
inline std::string compoundFile(const std::string& streamName, const std::string& content) {
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* compound = gsf_outfile_msole_new(memory);
    GsfOutput* stream = gsf_outfile_new_child(compound, streamName.c_str(), FALSE);
    gsf_output_write(stream, content.size(), reinterpret_cast<const guint8*>(content.data()));
    gsf_output_close(stream);
    g_object_unref(stream);
    gsf_output_close(GSF_OUTPUT(compound));
    g_object_unref(compound);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    std::string file(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return file;
}

}  // namespace norvane::formats::testing
