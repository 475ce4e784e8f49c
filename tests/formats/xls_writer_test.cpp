// The structure of the Excel 5.0 workbook, record by record.
#include "formats/xls_writer.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gtest/gtest.h>

#include <map>

#include "temp_dir.h"

namespace norvane::formats {
namespace {

using norvane::testing::TempDir;

// One record of the stream. The body leaves out the four-byte header, and the offset is kept so
// that the sheet's first record can be compared with the position stored in BOUNDSHEET.
struct Record {
    unsigned type;
    std::size_t offset;  // of the record header in the stream
    std::string body;
};

// Reads a little-endian 16-bit value: the bytes 09 08 give 0x0809. The casts keep bytes above 0x7F
// from turning negative, and at() throws when a body is too short for the field.
unsigned u16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1))
                                                          << 8;
}

// The "Book" stream of the compound file, or "" when there is none.
std::string bookStream(const std::filesystem::path& file) {
    GsfInput* input = gsf_input_stdio_new(file.c_str(), nullptr);
    if (input == nullptr) return "";
    GsfInfile* ole = gsf_infile_msole_new(input, nullptr);
    // The compound file holds its own reference to the input, so ours is given up here, whether or
    // not opening it succeeded.
    g_object_unref(input);
    if (ole == nullptr) return "";
    std::string bytes;
    if (GsfInput* book = gsf_infile_child_by_name(ole, "Book")) {
        bytes.resize(static_cast<std::size_t>(gsf_input_size(book)));
        gsf_input_read(book, bytes.size(), reinterpret_cast<guint8*>(bytes.data()));
        g_object_unref(book);
    }
    g_object_unref(ole);
    return bytes;
}

std::vector<Record> records(const std::string& stream) {
    std::vector<Record> out;
    // Each header is two bytes of type and two of body length. Fewer than four bytes left end the
    // walk, and a length running past the end gives a shortened body and ends it too.
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const unsigned length = u16(stream, at + 2);
        out.push_back({u16(stream, at), at, stream.substr(at + 4, length)});
        at += 4 + length;
    }
    return out;
}

TEST(XlsWriter, WritesAMinimalBiff5Workbook) {
    TempDir dir;
    // The headings take row 0, so these land in rows 1 to 3.
    const std::vector<OutputRow> table = {{"*NDNC ", "Jos\xc3\xa9"}, {"", ""}, {"", "x"}};
    MemoryRows rows(table);
    ASSERT_TRUE(writeXls(dir / "out.xls", {{"ERRPHONE", 6}, {"NAME", 5}}, rows).isOk());
    const std::string stream = bookStream(dir / "out.xls");
    ASSERT_FALSE(stream.empty()) << "no Book stream";
    const std::vector<Record> all = records(stream);

    // Workbook globals.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].type, 0x0809u);
    EXPECT_EQ(u16(all[0].body, 0), 0x0500u);
    EXPECT_EQ(u16(all[0].body, 2), 0x0005u);
    std::map<unsigned, int> counts;
    std::vector<unsigned> xfTypes;
    std::size_t sheetOffset = 0;
    std::size_t i = 0;
    // Leaves i on the EOF record that closes the globals.
    for (; all[i].type != 0x000A; ++i) {
        ++counts[all[i].type];
        if (all[i].type == 0x0042) {
            EXPECT_EQ(u16(all[i].body, 0), 1252u);
        }
        if (all[i].type == 0x00E0) xfTypes.push_back(u16(all[i].body, 4));
        if (all[i].type == 0x0085) {
            // The position is 32 bits wide, low half first.
            sheetOffset = u16(all[i].body, 0) | u16(all[i].body, 2) << 16;
            // The name follows four bytes of position, two of flags and one of length.
            EXPECT_EQ(all[i].body.substr(7), "Sheet1");
        }
    }
    EXPECT_EQ(counts[0x0031], 4);  // FONT
    EXPECT_EQ(counts[0x003D], 1);  // WINDOW1
    EXPECT_EQ(counts[0x0085], 1);  // BOUNDSHEET
    ASSERT_EQ(xfTypes.size(), 21u);
    for (std::size_t xf = 0; xf < xfTypes.size(); ++xf) {
        // XF 15 is the one cell XF, the others style XFs (bit 2).
        EXPECT_EQ((xfTypes[xf] & 0x4) != 0, xf != 15) << "XF " << xf;
    }

    // The sheet, where BOUNDSHEET says it begins.
    ++i;
    ASSERT_LT(i, all.size());
    EXPECT_EQ(all[i].offset, sheetOffset);
    EXPECT_EQ(all[i].type, 0x0809u);
    EXPECT_EQ(u16(all[i].body, 2), 0x0010u);
    std::vector<std::string> labels;
    for (++i; i < all.size() && all[i].type != 0x000A; ++i) {
        const std::string& body = all[i].body;
        if (all[i].type == 0x0200) {
            EXPECT_EQ(u16(body, 2), 4u);  // rows 0 to 3
            EXPECT_EQ(u16(body, 6), 2u);  // columns 0 and 1
        }
        if (all[i].type == 0x0204) {
            EXPECT_EQ(u16(body, 4), 15u);
            // Row, column, XF and text length take two bytes each, so the text starts at byte 8.
            EXPECT_EQ(u16(body, 6), body.size() - 8);
            labels.push_back(std::to_string(u16(body, 0)) + "," + std::to_string(u16(body, 2)) +
                             ":" + body.substr(8));
        }
        if (all[i].type == 0x023E) ++counts[0x023E];
    }
    // Trailing blanks are gone, empty cells have no label, the blank row still counts, and é is
    // one byte of code page 1252.
    EXPECT_EQ(labels, (std::vector<std::string>{"0,0:ERRPHONE", "0,1:NAME", "1,0:*NDNC",
                                                "1,1:Jos\xe9", "3,1:x"}));
    EXPECT_EQ(counts[0x023E], 1);  // WINDOW2
    // The sheet's EOF must be the last record, with nothing after it.
    ASSERT_EQ(i, all.size() - 1);
    EXPECT_EQ(all[i].type, 0x000Au);
}

}  // namespace
}  // namespace norvane::formats
