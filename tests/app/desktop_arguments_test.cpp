/*
 * Takes the desktop program's arguments from the raw list to a working folder on disk: parsed()
 * runs them through the CLI11 parser into a DesktopArguments, and chooseWorkFolder() turns that
 * into a folder or a failed status that names the path. The tests that choose a folder first point
 * HOME at a temporary folder or a path in it, so the real home folder stays untouched. In each of
 * them the TempDir is declared before the HomeSet, so HOME is put back before the folder goes.
 */
#include "app/desktop_arguments.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace norvane::app {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// HOME set to a folder for the test's length, then put back.
class HomeSet {
  public:
    explicit HomeSet(const fs::path& home) {
        // Copied before setenv runs, because setenv may overwrite or free the text that getenv
        // points to; an unset HOME leaves old_ empty and is unset again at the end.
        if (const char* old = std::getenv("HOME")) old_ = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeSet() {
        if (old_)
            setenv("HOME", old_->c_str(), 1);
        else
            unsetenv("HOME");
    }

  private:
    std::optional<std::string> old_;
};

// The arguments as norvane receives them, or nullopt after a usage error.
std::optional<DesktopArguments> parsed(std::vector<std::string> args) {
    DesktopArguments given;
    auto parser = desktopParser(given);
    // CLI11 takes a vector of arguments from its back, so the list goes in reversed: {"--workdir",
    // "x"} becomes {"x", "--workdir"}.
    std::reverse(args.begin(), args.end());
    try {
        parser->parse(args);
    } catch (const CLI::ParseError&) {
        return std::nullopt;
    }
    return given;
}

TEST(DesktopArguments, NoArgumentMakesNorvaneInTheHomeFolderPrivately) {
    TempDir dir;
    HomeSet home(dir.path());
    auto given = parsed({});
    ASSERT_TRUE(given);
    auto folder = chooseWorkFolder(*given);
    ASSERT_TRUE(folder.isOk()) << folder.status().message();
    EXPECT_EQ(*folder, dir / "Norvane");
    struct stat info {};
    ASSERT_EQ(::stat(folder->c_str(), &info), 0);
    // The mask drops the file-type bits and leaves the permissions: 0700 gives the owner full
    // access and others none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The second start finds it and keeps what it holds.
    testing::writeFile(*folder / "norvane.ini", "[CONFIG]\n");
    auto again = chooseWorkFolder(*given);
    ASSERT_TRUE(again.isOk());
    EXPECT_TRUE(fs::exists(*again / "norvane.ini"));
}

TEST(DesktopArguments, AFolderNamedIsUsedAsItStandsAndMustExist) {
    TempDir dir;
    // This home folder is not created here, so a default made by mistake would show up under it in
    // the last check.
    HomeSet home(dir / "home");
    fs::create_directories(dir / "chosen");
    for (const auto& args : {std::vector<std::string>{(dir / "chosen").string()},
                             std::vector<std::string>{"--workdir", (dir / "chosen").string()}}) {
        auto given = parsed(args);
        ASSERT_TRUE(given) << args[0];
        auto folder = chooseWorkFolder(*given);
        ASSERT_TRUE(folder.isOk()) << folder.status().message();
        EXPECT_EQ(*folder, dir / "chosen");
    }
    auto missing = chooseWorkFolder(*parsed({(dir / "mistyped").string()}));
    ASSERT_FALSE(missing.isOk());
    EXPECT_NE(missing.status().message().find("mistyped"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "mistyped"));
    // Neither a named folder nor a failed one makes the default.
    EXPECT_FALSE(fs::exists(dir / "home" / "Norvane"));
}

TEST(DesktopArguments, UsageErrors) {
    TempDir dir;
    const std::string a = (dir / "a").string();
    for (const auto& args : {std::vector<std::string>{a, "--workdir", a},  // two folders
                             std::vector<std::string>{a, a},
                             std::vector<std::string>{"--workdir"},  // without its value
                             std::vector<std::string>{"--unknown"}})
        EXPECT_FALSE(parsed(args)) << args[0] << " " << args.back();
}

TEST(DesktopArguments, ADefaultThatIsAFileIsRefused) {
    TempDir dir;
    HomeSet home(dir.path());
    testing::writeFile(dir / "Norvane", "not a folder");
    auto folder = chooseWorkFolder(DesktopArguments{});
    ASSERT_FALSE(folder.isOk());
    EXPECT_NE(folder.status().message().find("Norvane"), std::string::npos);
}

}  // namespace
}  // namespace norvane::app
