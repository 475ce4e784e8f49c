// The scrub wizard's rules without a display: the output name's extension, opening without its
// shipped files, the output name after every kind of source, a whole walk of the pages with the
// Back rule and the output written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audit/audit_log.h"
#include "formats/dbf_writer.h"
#include "formats/wk1_writer.h"
#include "formats/xls_writer.h"
#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "scrub/scrub_wizard.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ScrubWizardNames, TheFormatReplacesTheExtensionOnly) {
    struct Case {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"Contacts.csv", "xls", "Contacts.xls"},
        {"  Contacts.csv  ", "dbf", "Contacts.dbf"},
        {"plain", "wk1", "plain.wk1"},
        {"march.calls.csv", "txt", "march.calls.txt"},  // the last extension only
        {"out.d/list", "csv", "out.d/list.csv"},        // a dot in a folder is no extension
        {"", "csv", ".csv"},
    };
    for (const Case& c : cases) EXPECT_EQ(withExtension(c.name, c.extension), c.expected) << c.name;
}

TEST(ScrubWizardNames, TheProposedNameIsNeverTheCallListItself) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir / "out");
    testing::writeFile(dir / "Spring_Campaign_2025.csv", "Name,Phone\r\n");
    const std::filesystem::path source = dir / "Spring_Campaign_2025.csv";
    struct Case {
        std::filesystem::path folder;
        const char* extension;
        const char* expected;
    } cases[] = {
        {dir.path(), "csv", "Spring_Campaign_2025_scrubbed.csv"},
        {dir / "out" / "..", "csv", "Spring_Campaign_2025_scrubbed.csv"},  // the same folder
        {dir.path(), "xls", "Spring_Campaign_2025.xls"},                   // another file beside it
        {dir / "out", "csv", "Spring_Campaign_2025.csv"},
        {{}, "csv", "Spring_Campaign_2025.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposedOutputName(source, c.folder, c.extension), c.expected)
            << c.folder << " " << c.extension;
}

class ScrubWizardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", data()).isOk());
        ASSERT_TRUE(store::checksys(data()).isOk());
        std::filesystem::create_directory(dir_ / "resources");
        for (const char* name : {"filetypes.txt", "repttable.txt", "statistics_report.layout"})
            std::filesystem::copy_file(testing::sourceDir() / "resources" / name,
                                       dir_ / "resources" / name);
        auto session = store::DataSession::open(data(), store::screenEnvironment());
        ASSERT_TRUE(session.isOk());
        session_ = std::move(*session);
    }
    std::filesystem::path data() const { return dir_ / "data"; }
    std::unique_ptr<ScrubWizard> wizard() {
        return std::make_unique<ScrubWizard>(
            *session_, ScrubWizard::Folders{dir_.path(), data(), dir_ / "bin" / "norvane"});
    }

    testing::TempDir dir_;
    std::unique_ptr<store::DataSession> session_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingReport report_;
    framework::ScopedPorts ports_{
        framework::Ports{&prompter_, nullptr, nullptr, nullptr, &report_}};
};

TEST_F(ScrubWizardTest, AMissingShippedFileKeepsTheScreenShut) {
    std::filesystem::remove(dir_ / "resources" / "repttable.txt");
    EXPECT_FALSE(wizard()->open());
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_THAT(prompter_.last().text, HasSubstr("repttable.txt"));
}

// Page 1's Next names the output after the source file, whatever its type and wherever the
// load goes on (page 2, 3 or 4).
TEST_F(ScrubWizardTest, NextOnPageOneNamesTheOutputAfterEverySource) {
    const std::vector<formats::OutputColumn> columns{{"NAME", 10}, {"PHONE", 14}};
    const std::vector<std::vector<std::string>> rows{{"Ann", "(212) 555-1234"}};
    auto table = [&](auto write) {
        return [&, write](const std::filesystem::path& file) {
            formats::MemoryRows source(rows);
            ASSERT_TRUE(write(file, columns, source).isOk());
        };
    };
    auto text = [](std::string content) {
        return [content](const std::filesystem::path& file) { testing::writeFile(file, content); };
    };
    const struct {
        const char* typecode;
        const char* file;
        std::function<void(const std::filesystem::path&)> make;
        int page;
        const char* output;
    } cases[] = {
        {"DELIMITED", "Contacts.txt", text("Name,Phone\r\nAnn,(212) 555-1234\r\n"), 2,
         "Contacts.csv"},
        {"FIXED", "fixed list.dat", text("Ann       (212) 555-1234\r\n"), 3, "fixed list.csv"},
        {"XL5", "Book1.xls", table(formats::writeXls), 4, "Book1.csv"},
        {"WK1", "march.calls.wk1", table(formats::writeWk1), 4, "march.calls.csv"},
        {"DBF", "LEADS.DBF", table(formats::writeDbf), 4, "LEADS.csv"},
        {"QBP2003", "customers.iif", text("!CUST\tNAME\tPHONE\r\nCUST\tAnn\t(212) 555-1234\r\n"), 4,
         "customers.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typecode);
        auto w = wizard();
        ASSERT_TRUE(w->open());
        int index = -1;
        for (std::size_t i = 0; i < w->fileTypes().size(); ++i)
            if (w->fileTypes()[i].typecode == c.typecode) index = static_cast<int>(i);
        ASSERT_GE(index, 0);
        w->chooseFileType(index);
        const auto file = dir_ / "lists" / c.file;
        std::filesystem::create_directories(file.parent_path());
        c.make(file);
        w->setSourceFile(file.string());
        ASSERT_EQ(w->outputFile(), "ScrubOutput.csv");
        EXPECT_EQ(w->next1().page, c.page);
        EXPECT_EQ(w->outputFile(), c.output);
    }
}

TEST_F(ScrubWizardTest, WalksFromTheFileToTheWrittenOutput) {
    testing::writeFile(dir_ / "calls.txt", "Name,Phone\r\nAnn,(212) 555-1234\r\nBob,\r\n");
    auto w = wizard();
    ASSERT_TRUE(w->open());
    EXPECT_EQ(w->stepCaption(), "Step 1 - Identify Source Data");
    EXPECT_FALSE(w->page1NextEnabled());
    w->setSourceFile((dir_ / "calls.txt").string());
    EXPECT_EQ(w->next1().page, 2);
    EXPECT_EQ(w->outputFile(), "calls.csv");
    w->setPage2Header(true);
    EXPECT_EQ(w->next2().page, 4);
    EXPECT_FALSE(w->page4NextEnabled());
    w->selectAll();
    EXPECT_EQ(w->selectAllCaption(), "\\<Un-select All");
    EXPECT_EQ(w->next4().page, 5);
    ASSERT_EQ(w->shownFields().size(), 2u);
    EXPECT_FALSE(w->ticked(0));
    EXPECT_TRUE(w->ticked(1));  // the phone column
    EXPECT_THAT(w->samples(1), ElementsAre(" (212) 555-1234"));
    EXPECT_EQ(w->next5().page, 6);
    EXPECT_EQ(w->instructions().substr(w->instructions().size() - 57),
              "Click the Finish button to produce the scrubbed output...");
    // Back on 6 goes to 5 (the last page); Back on 5, now the last page, to 1.
    EXPECT_EQ(w->back().page, 5);
    EXPECT_EQ(w->back().page, 1);
    EXPECT_EQ(w->next1().page, 2);
    w->setPage2Header(true);
    w->next2();
    // The caption still reads Un-select All: the first press clears, the second ticks.
    w->selectAll();
    EXPECT_FALSE(w->page4NextEnabled());
    w->selectAll();
    w->next4();
    w->next5();
    EXPECT_FALSE(w->finishEnabled());
    w->setOutputPath(dir_.path().string());
    w->chooseFormat(3);
    EXPECT_TRUE(w->finishEnabled());
    // calls.txt is the call list itself in that folder.
    EXPECT_EQ(w->outputFile(), "calls_scrubbed.txt");
    w->setOutputFile("out.txt");
    w->setOutputOption(OutputOption::AllWithCodes);
    WizardMove done = w->finish();
    EXPECT_TRUE(done.close);
    // Every column at its full width, the code before its phone field; Bob has no number.
    auto padded = [](std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    };
    EXPECT_EQ(testing::readFile(dir_ / "out.txt"),
              padded("Ann", 100) + "*INVAC" + padded("(212) 555-1234", 100) + "\r\n");
    ASSERT_EQ(report_.documents().size(), 1u);
}

// "No" to the warning about national data older than the Compliance Days: no output is written,
// the audit log records the run as not done (with the answer), no report is shown, and the
// wizard stays on page 6, where Finish and "Yes" then run the scrub.
TEST_F(ScrubWizardTest, NoToTheOldDataWarningWritesNothingAndStays) {
    {
        auto stats = session_->useTable("ACSTATS");
        ASSERT_TRUE(stats.isOk());
        ASSERT_TRUE((*stats)
                        ->append({std::string("NDNC"), std::string("212"), std::int64_t{1}, false,
                                  store::DateTime{{2020, 1, 2}, 10, 0, 0}})
                        .isOk());
    }
    testing::writeFile(dir_ / "calls.csv", "Name,Phone\r\nAnn,(212) 555-1234\r\n");
    auto w = wizard();
    ASSERT_TRUE(w->open());
    w->setNow(store::DateTime{{2026, 12, 30}, 9, 0, 0});
    w->setSourceFile((dir_ / "calls.csv").string());
    w->next1();
    w->setPage2Header(true);
    w->next2();
    w->selectAll();
    w->next4();
    ASSERT_EQ(w->next5().page, 6);
    std::filesystem::create_directory(dir_ / "out");
    w->setOutputPath((dir_ / "out").string());
    w->setOutputFile("scrubbed.csv");
    prompter_.clear();
    prompter_.answers() = {framework::box::kAnswerNo};
    const WizardMove no = w->finish();
    EXPECT_FALSE(no.close);
    EXPECT_EQ(no.page, 0);  // page 6 stays
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_THAT(prompter_.last().text, HasSubstr("older than the Compliance Days"));
    EXPECT_THAT(prompter_.last().text, HasSubstr("212"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "scrubbed.csv"));
    EXPECT_TRUE(report_.documents().empty());
    auto entries = audit::readEntries(data());
    ASSERT_TRUE(entries.isOk()) << entries.status().message();
    ASSERT_EQ(entries->size(), 1u);
    const audit::Entry& refused = entries->back();
    EXPECT_EQ(refused.status, "failed");
    EXPECT_EQ(refused.body.value("operation", ""), "scrub");
    EXPECT_THAT(refused.body.value("old_data_answer", ""), HasSubstr("chose not to go on"));
    EXPECT_FALSE(refused.completionBody.contains("outputs"));

    prompter_.answers() = {framework::box::kAnswerYes};
    EXPECT_TRUE(w->finish().close);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "scrubbed.csv"));
    entries = audit::readEntries(data());
    ASSERT_TRUE(entries.isOk());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->back().status, "finished");
    EXPECT_THAT(entries->back().body.value("old_data_answer", ""), HasSubstr("chose to go on"));
}

// Page 6 keeps its proposal clear of the call list as the folder and the format change, until a
// name is typed; a folder typed into the path box is remembered for the next scrub.
TEST_F(ScrubWizardTest, TheOutputNameFollowsTheFolderAndATypedFolderIsRemembered) {
    testing::writeFile(dir_ / "calls.csv", "Name,Phone\r\nAnn,(212) 555-1234\r\n");
    auto w = wizard();
    ASSERT_TRUE(w->open());
    w->setSourceFile((dir_ / "calls.csv").string());
    ASSERT_EQ(w->next1().page, 2);
    EXPECT_EQ(w->outputFile(), "calls.csv");  // no output folder yet
    w->setPage2Header(true);
    w->next2();
    w->selectAll();
    w->next4();
    ASSERT_EQ(w->next5().page, 6);
    w->setOutputPath(dir_.path().string());
    w->refresh();
    EXPECT_EQ(w->outputFile(), "calls_scrubbed.csv");
    w->chooseFormat(2);
    EXPECT_EQ(w->outputFile(), "calls.xls");
    w->chooseFormat(1);
    EXPECT_EQ(w->outputFile(), "calls_scrubbed.csv");
    const std::filesystem::path typed = dir_ / "typed";
    w->setOutputPath(typed.string());
    w->refresh();
    EXPECT_EQ(w->outputFile(), "calls.csv");
    w->setOutputFile("mine.csv");
    w->setOutputPath(dir_.path().string());
    w->refresh();
    EXPECT_EQ(w->outputFile(), "mine.csv");  // typed: kept

    w->setOutputPath(typed.string());
    prompter_.answers() = {framework::box::kAnswerYes};  // create the folder
    EXPECT_TRUE(w->finish().close);
    EXPECT_TRUE(std::filesystem::is_regular_file(typed / "mine.csv"));
    auto remembered = store::getanyfield(data(), "SYSTEM", "scruboutput");
    ASSERT_TRUE(remembered.isOk() && *remembered);
    EXPECT_EQ(std::get<std::string>(**remembered), folderText(typed));
    EXPECT_EQ(wizard()->outputPickerStart(), folderText(typed));
}

}  // namespace
}  // namespace norvane::scrub
