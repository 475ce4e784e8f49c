// Finding the program's executable by the file description of its version record.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "framework/executable_name.h"
#include "platform/version_record.h"
#include "temp_dir.h"

namespace norvane::framework {
namespace {

using norvane::testing::TempDir;
using norvane::testing::writeFile;

class ExecutableNameTest : public ::testing::Test {
  protected:
    TempDir dir_;
};

// Writes a file and then sets its mode explicitly, so that the execute bits do not depend on the
// umask or on how writeFile creates the file.
std::filesystem::path executable(const TempDir& dir, const std::string& name,
                                 const std::string& contents, mode_t mode = 0755) {
    auto file = dir / name;
    writeFile(file, contents);
    ::chmod(file.c_str(), mode);
    return file;
}

// Puts a version record between other bytes, so that it has to be found inside the file and not at
// its start.
std::string recordOf(const std::string& description) {
    platform::VersionRecord record{"Norvane", "1.0.0", "1.0.0", "(c)", description};
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x7f escape.
    return "\x7f"
           "ELF...." +
           platform::encodeVersionRecord(record) + "....";
}

TEST_F(ExecutableNameTest, WithoutAMatchingExecutableGivesNothing) {
    EXPECT_FALSE(getexename("MAIN PROGRAM", dir_.path()).has_value());
    executable(dir_, "script", "#!/bin/sh\nexit 0\n");                // no record
    executable(dir_, "helper", recordOf("HELPER PROGRAM"));           // another description
    executable(dir_, "norvane.dat", recordOf("MAIN PROGRAM"), 0644);  // no execute bit
    // A folder usually has execute bits too, so the mode alone would not rule it out.
    std::filesystem::create_directory(dir_ / "folder.exe");
    EXPECT_FALSE(getexename("MAIN PROGRAM", dir_.path()).has_value());
    // A folder that does not exist gives no result, just like one without a match.
    EXPECT_FALSE(getexename("MAIN PROGRAM", dir_ / "absent").has_value());
}

TEST_F(ExecutableNameTest, FindsTheExecutableByItsDescription) {
    executable(dir_, "script", "#!/bin/sh\nexit 0\n");
    executable(dir_, "helper", recordOf("  Helper Program "));
    // Copies the running test program, whose own version record has to carry the description
    // looked for below.
    std::filesystem::copy_file("/proc/self/exe", dir_ / "norvane");
    ::chmod((dir_ / "norvane").c_str(), 0700);
    EXPECT_EQ(getexename("MAIN PROGRAM", dir_.path()), "norvane");
    // Case and surrounding blanks are ignored on both sides: here in the description asked for,
    // and in the helper's record below.
    EXPECT_EQ(getexename(" main program ", dir_.path()), "norvane");
    EXPECT_EQ(getexename("helper program", dir_.path()), "helper");

    // The current folder by default.
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    auto found = getexename();
    // The current folder belongs to the whole process, so it is put back before the check.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(found, "norvane");
}

TEST_F(ExecutableNameTest, TakesTheFirstInListingOrder) {
    for (const char* name : {"one", "two", "three", "four"})
        executable(dir_, name, recordOf("MAIN PROGRAM"));
    std::string first;
    // The order of a directory listing is unspecified, so the expected name is read from the same
    // folder instead of being assumed to be "one".
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        first = entry.path().filename().string();
        break;
    }
    EXPECT_EQ(getexename("MAIN PROGRAM", dir_.path()), first);
}

}  // namespace
}  // namespace norvane::framework
