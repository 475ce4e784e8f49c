#include <sys/stat.h>

#include <gtest/gtest.h>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/utilities.h"
#include "platform/version_record.h"
#include "temp_dir.h"

namespace norvane::framework {
namespace {

using norvane::testing::readFile;
using norvane::testing::TempDir;
using norvane::testing::writeFile;

class UtilityServicesTest : public ::testing::Test {
  protected:
    ScriptedPrompter prompter_;
    RecordingShell shell_;
    ScopedPorts ports_{Ports{&prompter_, nullptr, nullptr, &shell_}};
    utilities utilities_;
    TempDir dir_;
};

TEST_F(UtilityServicesTest, SettingsFileRoundTrip) {
    auto file = dir_ / "norvane.ini";
    EXPECT_EQ(utilities_.ini_read("CONFIG", "MEM_BUFFER", file), "");
    EXPECT_TRUE(utilities_.ini_write("CONFIG", "MEM_BUFFER", "335544320", file));
    EXPECT_EQ(readFile(file), "[CONFIG]\nMEM_BUFFER=335544320\n");
    EXPECT_EQ(utilities_.ini_read("config", "mem_buffer", file), "335544320");
    EXPECT_EQ(utilities_.ini_read("CONFIG", "IMPORT_BUFFER", file), "");
    EXPECT_EQ(utilities_.ini_read("OTHER", "MEM_BUFFER", file), "");
    EXPECT_TRUE(prompter_.requests().empty());
}

TEST_F(UtilityServicesTest, SettingsFileThatCannotBeCreatedShowsAFatalError) {
    writeFile(dir_ / "plain", "a file where a folder should be");
    for (auto file : {dir_ / "missing" / "norvane.ini", dir_ / "plain" / "norvane.ini"}) {
        prompter_.clear();
        EXPECT_FALSE(utilities_.ini_write("CONFIG", "MEM_BUFFER", "335544320", file));
        ASSERT_EQ(prompter_.requests().size(), 1u);
        EXPECT_EQ(prompter_.last().text, "Unable to create file: \r" + file.string() +
                                             "\r\rPlease contact technical support!");
        EXPECT_EQ(prompter_.last().title, "Fatal Error!");
        EXPECT_EQ(prompter_.last().style(), box::kOk + box::kIconStop);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(UtilityServicesTest, SettingsFileNamedRelativelyIsShownByItsFullPath) {
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    bool written = utilities_.ini_write("CONFIG", "K", "V", "missing/norvane.ini");
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(written);
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_NE(prompter_.last().text.find("\r" + (dir_ / "missing" / "norvane.ini").string() + "\r"),
              std::string::npos)
        << prompter_.last().text;
}

TEST_F(UtilityServicesTest, SettingsWriteThatFailsIsReported) {
    auto file = dir_ / "norvane.ini";
    writeFile(file, "[CONFIG]\n");
    EXPECT_FALSE(utilities_.ini_write("CONFIG", "K", "two\rlines", file));
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_EQ(prompter_.last().title, "Fatal Error!");
    EXPECT_EQ(prompter_.last().text.rfind("Unable to write file: \r", 0), 0u);
    EXPECT_EQ(readFile(file), "[CONFIG]\n");
}

std::filesystem::path executable(const TempDir& dir, const std::string& name,
                                 const std::string& contents, mode_t mode = 0755) {
    auto file = dir / name;
    writeFile(file, contents);
    ::chmod(file.c_str(), mode);
    return file;
}

std::string recordOf(const std::string& description) {
    platform::VersionRecord record{"Norvane", "1.0.0", "1.0.0", "(c)", description};
    return "\x7f"
           "ELF...." +
           platform::encodeVersionRecord(record) + "....";
}

TEST_F(UtilityServicesTest, GetexenameWithoutAMatchingExecutableGivesNothing) {
    EXPECT_FALSE(utilities_.getexename("MAIN PROGRAM", dir_.path()).has_value());
    executable(dir_, "script", "#!/bin/sh\nexit 0\n");                // no record
    executable(dir_, "helper", recordOf("HELPER PROGRAM"));           // another description
    executable(dir_, "norvane.dat", recordOf("MAIN PROGRAM"), 0644);  // no execute bit
    std::filesystem::create_directory(dir_ / "folder.exe");
    EXPECT_FALSE(utilities_.getexename("MAIN PROGRAM", dir_.path()).has_value());
    EXPECT_FALSE(utilities_.getexename("MAIN PROGRAM", dir_ / "absent").has_value());
}

TEST_F(UtilityServicesTest, GetexenameFindsTheExecutableByItsDescription) {
    executable(dir_, "script", "#!/bin/sh\nexit 0\n");
    executable(dir_, "helper", recordOf("  Helper Program "));
    std::filesystem::copy_file("/proc/self/exe", dir_ / "norvane");
    ::chmod((dir_ / "norvane").c_str(), 0700);
    EXPECT_EQ(utilities_.getexename("MAIN PROGRAM", dir_.path()), "norvane");
    EXPECT_EQ(utilities_.getexename(" main program ", dir_.path()), "norvane");
    EXPECT_EQ(utilities_.getexename("helper program", dir_.path()), "helper");

    // The current folder by default.
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    auto found = utilities_.getexename();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(found, "norvane");
}

TEST_F(UtilityServicesTest, GetexenameTakesTheFirstInListingOrder) {
    for (const char* name : {"one", "two", "three", "four"})
        executable(dir_, name, recordOf("MAIN PROGRAM"));
    std::string first;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        first = entry.path().filename().string();
        break;
    }
    EXPECT_EQ(utilities_.getexename("MAIN PROGRAM", dir_.path()), first);
}

TEST_F(UtilityServicesTest, GourlHandsTheTargetToTheShell) {
    EXPECT_EQ(utilities_.gourl(""), -1);
    EXPECT_EQ(utilities_.gourl("   "), -1);
    EXPECT_TRUE(shell_.requests().empty());

    EXPECT_EQ(utilities_.gourl("https://example.com/support"), 42);
    ASSERT_EQ(shell_.requests().size(), 1u);
    const auto& r = shell_.requests().back();
    EXPECT_EQ(r.target, "https://example.com/support");
    EXPECT_EQ(r.action, "OPEN");
    EXPECT_EQ(r.folder, std::filesystem::temp_directory_path().string());
    EXPECT_EQ(r.parameters, "");

    utilities_.gourl("report.pdf", "print", dir_.path().string(), "-x");
    const auto& s = shell_.requests().back();
    EXPECT_EQ(s.action, "print");
    EXPECT_EQ(s.folder, dir_.path().string());
    EXPECT_EQ(s.parameters, "-x");
}

TEST(UtilityServicesShell, GourlReturnsThePlatformShellsResult) {
    // With no shell installed the platform's own opens; a missing document is file-not-found.
    ScopedPorts ports{Ports{}};
    TempDir dir;
    EXPECT_EQ(utilities().gourl((dir / "no-such-document.pdf").string()), 2);
}

}  // namespace
}  // namespace norvane::framework
