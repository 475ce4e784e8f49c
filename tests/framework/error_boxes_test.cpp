// The boxes for error numbers: the pending low-level file error and an application error.
#include <gtest/gtest.h>

#include "framework/error_boxes.h"
#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "platform/low_level_file.h"
#include "temp_dir.h"

namespace norvane::framework {
namespace {

using namespace box;

class ErrorBoxesTest : public ::testing::Test {
  protected:
    ScriptedPrompter prompter_;
    // Declared after prompter_, whose address it takes: members are destroyed in reverse order, so
    // the earlier ports are back before the prompter goes.
    ScopedPorts ports_{Ports{&prompter_}};
};

TEST_F(ErrorBoxesTest, ErrchkShowsThePendingFileError) {
    norvane::testing::TempDir dir;
    // An error left pending by earlier work would make the first errchk report it.
    platform::clearFileError();
    EXPECT_FALSE(errchk());
    EXPECT_TRUE(prompter_.requests().empty());

    // The failed open leaves error 2 pending, which errchk then turns into a box.
    EXPECT_EQ(platform::fileOpen(dir / "missing.txt"), -1);
    EXPECT_TRUE(errchk());
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_EQ(prompter_.last().text, "Read/Write Operation Failed...#    2");
    EXPECT_EQ(prompter_.last().title, "File not found");
    EXPECT_EQ(prompter_.last().style(), kOk + kIconStop);

    // No file was opened under this handle, so the seek replaces the pending error with 6.
    platform::fileSeek(4711, 0);
    EXPECT_TRUE(errchk());
    EXPECT_EQ(prompter_.last().text, "Read/Write Operation Failed...#    6");
    EXPECT_EQ(prompter_.last().title, "Invalid file handle given");
    platform::clearFileError();
}

TEST_F(ErrorBoxesTest, ErrhandlerShowsTheNumberRightAligned) {
    struct Case {
        int number;
        // The number is padded to five places after a blank. 1234 therefore has two blanks before
        // it, while 123456 overflows the field and is shown whole.
        const char* text;
    } cases[] = {{7, "Error #:     7"},
                 {1234, "Error #:  1234"},
                 {123456, "Error #: 123456"},
                 {-5, "Error #:    -5"}};
    for (const auto& c : cases) {
        errhandler(c.number);
        EXPECT_EQ(prompter_.last().text, c.text);
        EXPECT_EQ(prompter_.last().title, "Application Error!");
        EXPECT_EQ(prompter_.last().style(), kOk + kIconExclamation);
    }
}

}  // namespace
}  // namespace norvane::framework
