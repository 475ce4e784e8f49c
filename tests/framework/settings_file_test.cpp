// The settings file: entries read and written, and a file that cannot be created or written
// reported as a fatal error naming its full path.
#include <gtest/gtest.h>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/settings_file.h"
#include "temp_dir.h"

namespace norvane::framework {
namespace {

using norvane::testing::readFile;
using norvane::testing::TempDir;
using norvane::testing::writeFile;

class SettingsFileTest : public ::testing::Test {
  protected:
    ScriptedPrompter prompter_;
    ScopedPorts ports_{Ports{&prompter_}};
    TempDir dir_;
};

TEST_F(SettingsFileTest, RoundTrip) {
    auto file = dir_ / "norvane.ini";
    EXPECT_EQ(ini_read("CONFIG", "MEM_BUFFER", file), "");
    EXPECT_TRUE(ini_write("CONFIG", "MEM_BUFFER", "335544320", file));
    EXPECT_EQ(readFile(file), "[CONFIG]\nMEM_BUFFER=335544320\n");
    EXPECT_EQ(ini_read("config", "mem_buffer", file), "335544320");
    EXPECT_EQ(ini_read("CONFIG", "IMPORT_BUFFER", file), "");
    EXPECT_EQ(ini_read("OTHER", "MEM_BUFFER", file), "");
    EXPECT_TRUE(prompter_.requests().empty());
}

TEST_F(SettingsFileTest, AFileThatCannotBeCreatedShowsAFatalError) {
    writeFile(dir_ / "plain", "a file where a folder should be");
    for (auto file : {dir_ / "missing" / "norvane.ini", dir_ / "plain" / "norvane.ini"}) {
        prompter_.clear();
        EXPECT_FALSE(ini_write("CONFIG", "MEM_BUFFER", "335544320", file));
        ASSERT_EQ(prompter_.requests().size(), 1u);
        EXPECT_EQ(prompter_.last().text, "Unable to create file: \r" + file.string() +
                                             "\r\rPlease contact technical support!");
        EXPECT_EQ(prompter_.last().title, "Fatal Error!");
        EXPECT_EQ(prompter_.last().style(), box::kOk + box::kIconStop);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(SettingsFileTest, AFileNamedRelativelyIsShownByItsFullPath) {
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    bool written = ini_write("CONFIG", "K", "V", "missing/norvane.ini");
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(written);
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_NE(prompter_.last().text.find("\r" + (dir_ / "missing" / "norvane.ini").string() + "\r"),
              std::string::npos)
        << prompter_.last().text;
}

TEST_F(SettingsFileTest, AWriteThatFailsIsReported) {
    auto file = dir_ / "norvane.ini";
    writeFile(file, "[CONFIG]\n");
    EXPECT_FALSE(ini_write("CONFIG", "K", "two\rlines", file));
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_EQ(prompter_.last().title, "Fatal Error!");
    EXPECT_EQ(prompter_.last().text.rfind("Unable to write file: \r", 0), 0u);
    EXPECT_EQ(readFile(file), "[CONFIG]\n");
}

}  // namespace
}  // namespace norvane::framework
