// norvane-cli load refuses a fixed-width field that starts past the longest line of the file.

#include <gtest/gtest.h>

#include "cli_run.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

class FieldPastTheLineTest : public ::testing::Test {
  protected:
    norvane::testing::TempDir dir_;
};

TEST_F(FieldPastTheLineTest, AFieldThatStartsPastTheLongestLineIsRefused) {
    // The longest line has 20 characters.
    norvane::testing::writeFile(dir_ / "list.dat", "Smith     2125551234\r\nJo        21255\r\n");
    const std::string file = (dir_ / "list.dat").string();
    const struct {
        const char* field;
        int status;
    } cases[] = {{"LAST:20:5", 0}, {"PAST:21:5", 1}, {"FAR:2000000000:5", 1}};
    for (const auto& c : cases) {
        auto run = norvane::testing::runCliIn(dir_.path(), {"load", "--field", c.field, file});
        EXPECT_EQ(run.status, c.status) << c.field << ": " << run.err;
        if (c.status != 0) {
            EXPECT_NE(run.err.find("starts past the end of the longest line of the file (20 "
                                   "characters)"),
                      std::string::npos)
                << run.err;
        }
    }
}

}  // namespace
}  // namespace norvane::scrub
