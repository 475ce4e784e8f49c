// What norvane-cli load and classify print is UTF-8 whatever encoding the list came in, and
// fixed-width positions count characters.

#include <gtest/gtest.h>

#include "cli_run.h"
#include "load_test_fixture.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

using norvane::testing::CliRun;
using testing::Encoded;
using testing::encodings;

class EncodingCliTest : public ::testing::Test {
  protected:
    CliRun cli(const std::vector<std::string>& args) {
        return norvane::testing::runCliIn(dir_.path(), args);
    }
    std::string file(const std::string& name, const std::string& bytes) {
        norvane::testing::writeFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    norvane::testing::TempDir dir_;
};

TEST_F(EncodingCliTest, FixedWidthPositionsCountCharactersAndTheOutputIsUtf8) {
    // "José Müller" padded to 20 characters, then the number: 22 bytes of UTF-8 before it.
    const std::string utf8 =
        "Jos\xC3\xA9 M\xC3\xBCller         2125551234\r\n"
        "\xE2\x82\xAC"
        "a                  3055550000\r\n";
    const std::string cp1252 =
        "Jos\xE9 M\xFCller         2125551234\r\n"
        "\x80"
        "a                  3055550000\r\n";
    for (const Encoded& e : encodings(utf8, cp1252)) {
        CliRun run = cli(
            {"load", "--field", "NAME:1:20", "--field", "PHONE:21:10", file("list.dat", e.bytes)});
        ASSERT_EQ(run.status, 0) << e.name << ": " << run.err;
        EXPECT_NE(run.out.find("[\"Jos\xC3\xA9 M\xC3\xBCller\", \"2125551234\"]\n"
                               "[\"\xE2\x82\xAC"
                               "a\", \"3055550000\"]\n"),
                  std::string::npos)
            << e.name << ": " << run.out;
    }
}

TEST_F(EncodingCliTest, LoadAndClassifyPrintValidJsonForAnyBytes) {
    // Bytes that are no UTF-8 are taken as the Windows-1252 characters they stand for (U+FFFD
    // for 0x81, which that code page leaves undefined).
    CliRun run = cli({"classify", "--",
                      "\x80\x81\xFF"
                      "212\xA0"
                      "555 1234"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find(", \"code\"")),
              "{\"value\": \"\xE2\x82\xAC\xEF\xBF\xBD\xC3\xBF"
              "212\xC2\xA0"
              "555 1234\"");

    CliRun loaded = cli({"load", file("list.csv", "Nom\xE9,\"a\x93quoted\x94\"\r\n")});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("[\"Nom\xC3\xA9\", \"a\xE2\x80\x9Cquoted\xE2\x80\x9D\"]\n"),
              std::string::npos)
        << loaded.out;
}

}  // namespace
}  // namespace norvane::scrub
