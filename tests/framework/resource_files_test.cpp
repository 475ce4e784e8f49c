#include "framework/resource_files.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace norvane::framework {
namespace {

namespace fs = std::filesystem;
using testing::sourceDir;
using testing::TempDir;
using testing::writeFile;

// A working folder and an installed program under a prefix, each holding the file or not.
TEST(FindResource, TheWorkingFolderThenItsResourcesOverrideTheBuildTreeOrTheInstallPrefix) {
    TempDir dir;
    const fs::path work = dir / "work";
    const fs::path installed = dir / "prefix" / "bin" / "norvane-cli";
    const fs::path shipped = dir / "prefix" / "share" / "norvane" / "resources";
    fs::create_directories(work / "resources");
    fs::create_directories(shipped);
    fs::create_directories(installed.parent_path());
    writeFile(installed, "");
    writeFile(work / "repttable.txt", "own copy");
    writeFile(work / "resources" / "repttable.txt", "older own copy");
    writeFile(work / "resources" / "maker.ini", "own copy");
    writeFile(shipped / "repttable.txt", "installed");
    writeFile(shipped / "filetypes.txt", "installed");
    writeFile(shipped / "maker.ini", "installed");
    // This test runs from the build tree.
    const fs::path fromBuildTree = runningExecutable();
    ASSERT_FALSE(fromBuildTree.empty());

    struct Case {
        const char* name;
        fs::path executable;
        fs::path expected;  // empty: not found
    } cases[] = {
        // A copy in the working folder itself wins over its resources/ and every shipped one,
        // file by file.
        {"repttable.txt", installed, work / "repttable.txt"},
        {"repttable.txt", fromBuildTree, work / "repttable.txt"},
        {"maker.ini", installed, work / "resources" / "maker.ini"},
        {"maker.ini", fromBuildTree, work / "resources" / "maker.ini"},
        // An installed program reads its prefix, never the source tree.
        {"filetypes.txt", installed, shipped / "filetypes.txt"},
        {"statistics_report.layout", installed, {}},
        // A program in the build tree reads the source tree's files.
        {"filetypes.txt", fromBuildTree, sourceDir() / "resources" / "filetypes.txt"},
        {"statistics_report.layout", fromBuildTree,
         sourceDir() / "resources" / "statistics_report.layout"},
        {"no_such_file.txt", fromBuildTree, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " for " + c.executable.string());
        auto found = findResource(c.name, work, c.executable);
        if (c.expected.empty()) {
            ASSERT_FALSE(found.isOk());
            EXPECT_EQ(found.status().code(), Status::Code::NotFound);
            // The message names the working folder's place, so a user knows where a copy goes.
            EXPECT_NE(found.status().message().find((work / "resources").string()),
                      std::string::npos)
                << found.status().message();
        } else {
            ASSERT_TRUE(found.isOk()) << found.status().message();
            EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(c.expected));
        }
    }
}

TEST(FindResource, AFolderIsNotAFileAndTheChosenFolderComesFirst) {
    TempDir dir;
    fs::create_directories(dir / "resources" / "filetypes.txt");  // a folder of that name
    auto found = findResource("filetypes.txt", dir.path(), runningExecutable());
    ASSERT_TRUE(found.isOk());
    EXPECT_EQ(fs::weakly_canonical(*found),
              fs::weakly_canonical(sourceDir() / "resources" / "filetypes.txt"));

    writeFile(dir / "maker.ini", "[MAKER]\n");
    setResourceFolder(dir.path());
    EXPECT_EQ(resourceFile("maker.ini"), dir / "maker.ini");
    setResourceFolder({});
    EXPECT_EQ(fs::weakly_canonical(resourceFile("maker.ini")),
              fs::weakly_canonical(sourceDir() / "resources" / "maker.ini"));
}

}  // namespace
}  // namespace norvane::framework
