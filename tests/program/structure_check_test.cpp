// The structure check: the version file decides whether the upgrade is offered, and an agreed
// upgrade runs once.
#include "program/structure_check.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/recording_ports.h"
#include "framework/utilities.h"
#include "store/upgrade.h"
#include "temp_dir.h"
#include "upgrade_fixture.h"

namespace norvane::program {
namespace {

namespace fs = std::filesystem;
using namespace store;
using norvane::testing::readFile;
using norvane::testing::writeFile;

constexpr const char* kVersion = "2.5.0";

class StructureCheckTest : public UpgradeTest {
  protected:
    ConvertSettings settings() const {
        ConvertSettings s;
        s.workDir = work();
        s.programVersion = kVersion;
        s.supportPhone = "(503) 555-0142";
        return s;
    }

    framework::ScriptedPrompter prompter_;
    framework::RecordingStatus status_;
    framework::ScopedPorts ports_{framework::Ports{&prompter_, nullptr, &status_}};
    framework::utilities utilities_;
};

TEST_F(StructureCheckTest, TheVersionFileDecidesWhetherTheQuestionIsAsked) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no version file
        bool asks;
    };
    const Case cases[] = {
        {"same version", std::string("2.5.0\n"), false},
        {"blanks around it", std::string("  2.5.0 \t\r\nold second line\n"), false},
        {"only the first line counts", std::string("2.4.0\n2.5.0\n"), true},
        {"an older version", std::string("2.4.0\n"), true},
        {"a longer version", std::string("2.5.0.1\n"), true},
        {"an empty file", std::string(""), true},
        {"no version file", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(work() / kVersionFileName);
        if (c.file) writeFile(work() / kVersionFileName, *c.file);
        prompter_.clear();
        prompter_.answers() = {framework::box::kAnswerNo};
        EXPECT_EQ(dbc_convert(settings(), utilities_), !c.asks);
        ASSERT_EQ(prompter_.requests().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            const auto& box = prompter_.last();
            EXPECT_EQ(box.title, "Version Mis-Match!");
            EXPECT_EQ(box.text,
                      "Application version change detected...\r\rNorvane needs to update data "
                      "structures...\r\rProceed with update?");
            EXPECT_EQ(box.buttons, framework::box::kYesNo);
            EXPECT_EQ(box.icon, framework::box::kIconQuestion);
        }
        // Declined: nothing changed; a missing version file stays behind empty.
        EXPECT_EQ(readFile(work() / kVersionFileName), c.file.value_or(""));
        EXPECT_EQ(count("COMPDATA"), 3);
        EXPECT_FALSE(fs::exists(work() / kBackupFolderName));
    }
}

TEST_F(StructureCheckTest, AVersionFileThatCannotBeOpenedEndsTheCheckWithItsMessage) {
    fs::create_directory(work() / kVersionFileName);  // a folder where the file should be
    EXPECT_FALSE(dbc_convert(settings(), utilities_));
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_EQ(prompter_.last().title, "Fatal Error!");
    EXPECT_EQ(prompter_.last().icon, framework::box::kIconStop);
    EXPECT_EQ(prompter_.last().text,
              "Unable to open Version File!\r\rError: Is a directory\r\rMake a note of the error "
              "above and contact Technical Support: (503) 555-0142");
    EXPECT_EQ(count("COMPDATA"), 3);
}

TEST_F(StructureCheckTest, FirstStartWithoutVersionFileUpgradesOnceAndThenAsksNothing) {
    prompter_.answers() = {framework::box::kAnswerYes};
    ASSERT_TRUE(dbc_convert(settings(), utilities_));
    EXPECT_EQ(readFile(work() / kVersionFileName), "2.5.0\n");
    EXPECT_EQ(prompter_.requests().size(), 1u);
    ASSERT_TRUE(dbc_convert(settings(), utilities_));
    EXPECT_EQ(prompter_.requests().size(), 1u);

    // No record marked for deletion is left; the national numbers are found at once.
    auto s = session();
    auto comp = *s->useTable("COMPDATA");
    EXPECT_EQ(*comp->recordCount(), 2);
    EXPECT_TRUE(*comp->hasKey("areaphone", "2125550003", true));
    EXPECT_FALSE(*comp->hasKey("areaphone", "2125550002", true));
    auto national = *s->useNational();
    EXPECT_EQ(*national->recordCount(), 5001);
    EXPECT_TRUE(*national->contains(212, 0));
    EXPECT_TRUE(*national->contains(212, 4999 * 13));
    EXPECT_FALSE(*national->contains(212, 14));
    EXPECT_FALSE(*national->hasKey("areacode", "305", true));
    EXPECT_EQ(*national->liveCount(212), 5001);
    EXPECT_EQ(*(*s->useTable("SYSTEM"))->recordCount(), 1);
    auto states = *s->useStates();
    EXPECT_EQ(*states->recordCount(), 3);
    EXPECT_TRUE(*states->hasKey("areaphone", "2125550002", false));
    EXPECT_TRUE(*states->hasKey("areaphone", "7185550003", false));
    EXPECT_TRUE(leftovers().empty());

    // The backup holds the data as it was, marked records and all.
    auto old = DataSession::open(work() / kBackupFolderName);
    ASSERT_TRUE(old.isOk());
    EXPECT_EQ(*(*(*old)->useTable("COMPDATA"))->recordCount(), 3);
    EXPECT_EQ(*(*(*old)->useNational())->recordCount(), 5002);
}

}  // namespace
}  // namespace norvane::program
