// Handing an address or a document to the shell: the defaults filled in, a blank target refused,
// and the shell's own result returned.
#include <gtest/gtest.h>

#include "framework/open_link.h"
#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "temp_dir.h"

namespace norvane::framework {
namespace {

using norvane::testing::TempDir;

class OpenLinkTest : public ::testing::Test {
  protected:
    RecordingShell shell_;
    ScopedPorts ports_{Ports{nullptr, nullptr, nullptr, &shell_}};
    TempDir dir_;
};

TEST_F(OpenLinkTest, HandsTheTargetToTheShell) {
    EXPECT_EQ(gourl(""), -1);
    EXPECT_EQ(gourl("   "), -1);
    EXPECT_TRUE(shell_.requests().empty());

    EXPECT_EQ(gourl("https://example.com/support"), 42);
    ASSERT_EQ(shell_.requests().size(), 1u);
    const auto& r = shell_.requests().back();
    EXPECT_EQ(r.target, "https://example.com/support");
    EXPECT_EQ(r.action, "OPEN");
    EXPECT_EQ(r.folder, std::filesystem::temp_directory_path().string());
    EXPECT_EQ(r.parameters, "");

    gourl("report.pdf", "print", dir_.path().string(), "-x");
    const auto& s = shell_.requests().back();
    EXPECT_EQ(s.action, "print");
    EXPECT_EQ(s.folder, dir_.path().string());
    EXPECT_EQ(s.parameters, "-x");
}

TEST(OpenLink, ReturnsThePlatformShellsResult) {
    // With no shell installed the platform's own opens; a missing document is file-not-found.
    ScopedPorts ports{Ports{}};
    TempDir dir;
    EXPECT_EQ(gourl((dir / "no-such-document.pdf").string()), 2);
}

}  // namespace
}  // namespace norvane::framework
