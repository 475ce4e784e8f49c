#include "platform/secret_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/private_folder.h"
#include "temp_dir.h"

namespace norvane::platform {
namespace {

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class SecretBoxTest : public ::testing::Test {
  protected:
    testing::TempDir dir_;
    std::filesystem::path keyFile_ = dir_ / "config" / "norvane" / "secret.key";
};

TEST_F(SecretBoxTest, SecretsComeBackAndTheStoredFormHidesThemAndTheirLength) {
    auto box = SecretBox::open(keyFile_);
    ASSERT_TRUE(box.isOk()) << box.status().message();
    // 31 and 32 bytes sit on either side of a padding block.
    for (const std::string& clear : std::vector<std::string>{
             "a", "Pa55word-15chrs", std::string(31, 'x'), std::string(32, 'y'),
             std::string("caf\xc3\xa9 \x00 tab\t", 11)}) {
        std::string stored = box->protect(clear);
        EXPECT_TRUE(isProtected(stored)) << stored;
        EXPECT_EQ(stored.size(), protectedSize(clear.size()));
        // (A very short text may turn up in base64 by chance.)
        if (clear.size() >= 8) {
            EXPECT_EQ(stored.find(clear), std::string::npos);
        }
        EXPECT_NE(box->protect(clear), stored);  // a fresh nonce each time
        auto back = box->unprotect(stored);
        ASSERT_TRUE(back.isOk()) << back.status().message();
        EXPECT_EQ(*back, clear);
    }
    EXPECT_EQ(protectedSize(15), 101u);
    EXPECT_EQ(box->protect("a").size(), box->protect(std::string(31, 'b')).size());
    EXPECT_EQ(box->protect(""), "");
}

TEST_F(SecretBoxTest, AValueKeptInTheClearIsReadUnchanged) {
    auto box = SecretBox::open(keyFile_);
    ASSERT_TRUE(box.isOk());
    for (std::string clear : {"", "secret", "NVS1", "nvs1:abc"}) {
        EXPECT_FALSE(isProtected(clear));
        EXPECT_EQ(*box->unprotect(clear), clear);
    }
}

TEST_F(SecretBoxTest, TheKeyFileIsMadePrivateAndKeptAcrossOpens) {
    // Asked not to make one, opening finds no key and makes nothing.
    auto refused = SecretBox::open(keyFile_, MissingKey::Refuse);
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.status().code(), Status::Code::NotFound);
    EXPECT_FALSE(std::filesystem::exists(keyFile_.parent_path()));
    std::string stored;
    {
        auto box = SecretBox::open(keyFile_);
        ASSERT_TRUE(box.isOk());
        stored = box->protect("hunter2");
    }
    EXPECT_EQ(modeOf(keyFile_), 0600u);
    EXPECT_EQ(modeOf(keyFile_.parent_path()), 0700u);
    auto again = SecretBox::open(keyFile_, MissingKey::Refuse);
    ASSERT_TRUE(again.isOk());
    EXPECT_EQ(*again->unprotect(stored), "hunter2");
}

TEST_F(SecretBoxTest, AnotherUsersKeyOrADamagedValueDoesNotOpen) {
    auto mine = SecretBox::open(keyFile_);
    auto theirs = SecretBox::open(dir_ / "other" / "secret.key");
    ASSERT_TRUE(mine.isOk() && theirs.isOk());
    std::string stored = mine->protect("hunter2");
    EXPECT_FALSE(theirs->unprotect(stored).isOk());
    std::string flipped = stored;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(mine->unprotect(flipped).isOk());
    EXPECT_FALSE(mine->unprotect(std::string(kProtectedPrefix) + "not base64!").isOk());
    EXPECT_FALSE(mine->unprotect(std::string(kProtectedPrefix)).isOk());
}

TEST_F(SecretBoxTest, AKeyFileOthersMayReadOrThatHoldsNoKeyIsRefused) {
    ASSERT_TRUE(SecretBox::open(keyFile_).isOk());
    ::chmod(keyFile_.c_str(), 0640);
    auto open = SecretBox::open(keyFile_);
    ASSERT_FALSE(open.isOk());
    EXPECT_NE(open.status().message().find("chmod 600"), std::string::npos);
    ::chmod(keyFile_.c_str(), 0600);
    testing::writeFile(keyFile_, "short\n");
    EXPECT_FALSE(SecretBox::open(keyFile_).isOk());
}

TEST_F(SecretBoxTest, TheKeyLivesInTheUsersConfigFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string before = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(defaultKeyFile(), "/somewhere/config/norvane/secret.key");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(defaultKeyFile(),
              std::filesystem::path(std::getenv("HOME")) / ".config/norvane/secret.key");
    if (saved)
        ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SecretBoxTest, APrivateFolderIsMadeForTheUserAloneAndAnExistingOneIsLeftAlone) {
    ASSERT_TRUE(createPrivateFolder(dir_ / "a" / "b").isOk());
    EXPECT_EQ(modeOf(dir_ / "a"), 0700u);
    EXPECT_EQ(modeOf(dir_ / "a" / "b"), 0700u);
    std::filesystem::create_directory(dir_ / "shared");
    ::chmod((dir_ / "shared").c_str(), 0775);
    ASSERT_TRUE(createPrivateFolder(dir_ / "shared").isOk());
    EXPECT_EQ(modeOf(dir_ / "shared"), 0775u);
}

}  // namespace
}  // namespace norvane::platform
