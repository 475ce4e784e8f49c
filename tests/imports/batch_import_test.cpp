// The import screen's logic: its controls, the import button, the batch import over files and zip
// archives, emptying and compressing the national table, and an import cut short by a crash.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "framework/settings_file.h"
#include "import_fixture.h"
#include "imports/import_folder.h"
#include "imports/national_import.h"
#include "imports/zip_archive.h"
#include "process_holder.h"
#include "store/data_session.h"
#include "store/record_helpers.h"

namespace norvane::imports {
namespace {

using framework::box::kAnswerNo;
using framework::box::kAnswerYes;
using testing::ImportTest;
using testing::writeZip;
using testing::ZipEntry;

const std::string kComplete =
    "System Message...: Import procedure complete!\r\rTotal Process Time: 0 mins";

class BatchTest : public ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        screen_.emplace(work_, utilities_);
        ASSERT_TRUE(screen_->open()) << (boxes().empty() ? "" : boxes().back());
    }
    std::string folderText() const { return importFolderText(importDir_); }
    std::string storedFolder() {
        auto folder = readImportFolder(dataDir());
        EXPECT_TRUE(folder.isOk());
        return folder.isOk() ? *folder : "";
    }
    // Picks `name` in the import folder, as the picker would.
    void pick(const std::string& name) { ASSERT_TRUE(screen_->fileChosen(importDir_ / name)); }
    std::vector<std::string> folderListing() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(importDir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Made once the working folder is there.
    struct Screen : std::optional<NationalImport> {
        NationalImport* operator->() { return &**this; }
    } screen_;
};

TEST_F(BatchTest, OpeningTakesTheImportFolderAndTheBlockSizeFromTheSettings) {
    EXPECT_EQ(screen_->controls().txtImportPath, "");
    EXPECT_EQ(screen_->importbuffer(), 1728);  // no IMPORT_BUFFER
    ASSERT_TRUE(storeImportFolder(dataDir(), "/somewhere/").isOk());
    for (auto [value, expected] : std::vector<std::pair<std::string, std::int64_t>>{
             {"3456", 3456}, {"", 1728}, {"abc", 1728}, {"0", 1728}, {"-12", 1728}}) {
        ASSERT_TRUE(framework::ini_write("CONFIG", "IMPORT_BUFFER", value, work_.settingsFile()));
        NationalImport screen(work_, utilities_);
        ASSERT_TRUE(screen.open());
        EXPECT_EQ(screen.importbuffer(), expected) << value;
        EXPECT_EQ(screen.controls().txtImportPath, "/somewhere/");
    }
}

TEST_F(BatchTest, FullImportDisablesCompressionAndThePickerStoresTheImportFolder) {
    screen_->setCompresstable(true);
    screen_->fullimportClick(true);
    EXPECT_FALSE(screen_->controls().compresstable);
    EXPECT_FALSE(screen_->controls().compresstableEnabled);
    screen_->setCompresstable(true);  // disabled: no effect
    EXPECT_FALSE(screen_->controls().compresstable);
    screen_->fullimportClick(false);
    EXPECT_TRUE(screen_->controls().compresstableEnabled);
    EXPECT_FALSE(screen_->controls().compresstable);

    EXPECT_EQ(screen_->pickerStartFolder(), std::filesystem::current_path());
    file("list.zip", "");
    pick("list.zip");
    EXPECT_EQ(screen_->controls().txtImportPath, folderText());
    EXPECT_EQ(folderText().back(), '/');
    EXPECT_EQ(screen_->controls().Stdtextbox1, "list.zip");
    EXPECT_EQ(storedFolder(), folderText());
    EXPECT_EQ(screen_->pickerStartFolder(), std::filesystem::path(folderText()));
}

TEST_F(BatchTest, TheButtonNeedsAFileNameAndAnExistingFile) {
    const std::size_t statusBefore = status_.events().size();
    ImportButtonResult result = screen_->importbutton();
    EXPECT_TRUE(result.focusFileName);
    EXPECT_FALSE(result.ran);
    pick("list.zip");  // not there
    screen_->setChkAllFiles(true);
    const auto clicked = std::chrono::steady_clock::now();
    result = screen_->importbutton();
    // The half-second stand of the status message is the port's to wait, not the logic's.
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(400));
    EXPECT_TRUE(result.focusFileName);
    EXPECT_FALSE(result.ran);
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{
                  "Data Entry Error!: You must select a file before the translation process can "
                  "continue!",
                  "Data Entry Error!: LIST.ZIP does not exist in the default NDNC path!\r\rPlease "
                  "select another file..."}));
    // "Checking for valid filename...", standing half a second, and its clearing, for the second
    // click only.
    ASSERT_EQ(status_.events().size(), statusBefore + 3);
    EXPECT_EQ(status_.events()[statusBefore].text, "Checking for valid filename...");
    EXPECT_EQ(status_.events()[statusBefore + 1].kind, framework::StatusEvent::Kind::Pause);
    EXPECT_EQ(status_.events()[statusBefore + 1].pause, std::chrono::milliseconds(500));
    EXPECT_EQ(status_.events()[statusBefore + 2].kind, framework::StatusEvent::Kind::Clear);
}

TEST_F(BatchTest, DecliningTheCompressQuestionChangesNothing) {
    seedNumbers({"212/0000001", "212/0000002"});
    seedDelete(212, 2);
    file("changes.txt",
         "2125550000,d,A\n2125550001,d,A\n2125550002,d,A\n2125550003,d,A\n"
         "2125550004,d,A\n");
    pick("changes.txt");
    screen_->setCompresstable(true);
    prompter_.answers().push_back(kAnswerNo);
    ImportButtonResult result = screen_->importbutton();
    EXPECT_FALSE(result.ran);
    EXPECT_TRUE(result.focusFileName);
    EXPECT_FALSE(result.closeScreen);
    ASSERT_EQ(prompter_.requests().size(), 2u);
    EXPECT_EQ(boxes()[0],
              "Procedure Request...: You have indicated that you want to compress the National "
              "DNC table.\rThis process add a significant amount of time to the import "
              "process.\r\rAre you sure you want to continue?");
    EXPECT_EQ(boxes()[1], "System Message...: Please revise your selections and try again.");
    EXPECT_EQ(recordCount(), 2);
    EXPECT_EQ(numbers(), std::vector<std::string>{"212/0000001"});

    prompter_.clear();
    prompter_.answers().push_back(kAnswerYes);
    result = screen_->importbutton();
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(boxes().back(), kComplete);
    EXPECT_EQ(recordCount(), 6);  // compressed, then five numbers added
}

TEST_F(BatchTest, CompressingGivesTheSpaceOfEmptiedAreaCodesBack) {
    // Every area code emptied by a replacement of zeros, as a user would empty them.
    std::string full, zeros;
    for (int area : {212, 305, 415}) {
        for (int i = 0; i < 200'000; ++i)
            full += std::to_string(area) + "," + std::to_string(1'000'000 + i * 37) + "\n";
        zeros += std::to_string(area) + ",0000000\n";
    }
    ASSERT_EQ(doimport_flatfull(context(), file("full.txt", full), true), ReadOutcome::Imported);
    const auto loaded = std::filesystem::file_size(store::tableFile(dataDir(), "DNCDATA"));
    ASSERT_EQ(doimport_flatfull(context(), file("zeros.txt", zeros), false), ReadOutcome::Imported);
    ASSERT_TRUE(screen_->do_compress_zap("COMPRESS")) << boxes().back();
    EXPECT_EQ(recordCount(), 0);
    EXPECT_LT(std::filesystem::file_size(store::tableFile(dataDir(), "DNCDATA")), loaded / 4);
}

TEST_F(BatchTest, ArchiveEntriesAreImportedFromTheImportFolderAndDeletedAfterwards) {
    writeZip(importDir_ / "registry.ZIP",
             {{"full.txt", "212,5551234\n212,5551235\n212,5551236\n212,5551237\n212,5551238\n",
               "2026-05-06 07:08:10"},
              {"sub/dir/", "", ""},
              {"sub/dir/changes.txt",
               "3055550000,d,A\n3055550001,d,A\n3055550002,d,A\n3055550003,d,A\n3055550004,d,A\n",
               "2026-05-07 00:00:00"},
              {"../../escape.txt", "not a registry file\n", ""},
              {"..", "x", ""}});
    pick("registry.ZIP");
    ImportButtonResult result = screen_->importbutton();
    EXPECT_TRUE(result.ran);
    EXPECT_FALSE(result.closeScreen);
    EXPECT_EQ(numbers().size(), 10u);
    // Each entry is stamped with its stored time.
    EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|5|F|2026-05-06 07:08:10",
                                                   "NDNC|305|5|F|2026-05-07 00:00:00"}));
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{
                  "System Error!: " + folderText() +
                      "escape.txt\ris not in a recognizable format.\r\rThis file will not be "
                      "imported....",
                  "System Error!: The entry \"..\" of " + folderText() +
                      "registry.ZIP has no usable file name.\r\rThis entry will not be "
                      "imported....",
                  kComplete}));
    // Nothing was written outside the import folder, and only the archive is left in it.
    EXPECT_EQ(folderListing(), std::vector<std::string>{"registry.ZIP"});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "escape.txt"));
}

TEST_F(BatchTest, AnEntryNeverReplacesAFileOfTheImportFolder) {
    file("full.txt", "my own notes\n");
    writeZip(
        importDir_ / "a.zip",
        {{"full.txt", "212,5551234\n212,5551235\n212,5551236\n212,5551237\n212,5551238\n", ""}});
    auto extracted = (*ZipArchive::open(importDir_ / "a.zip"))->extract(0, importDir_);
    ASSERT_TRUE(extracted.isOk()) << extracted.status().message();
    EXPECT_EQ(extracted->filename(), "full~2.txt");
    EXPECT_EQ(norvane::testing::readFile(importDir_ / "full.txt"), "my own notes\n");
    std::filesystem::remove(*extracted);

    pick("a.zip");
    EXPECT_TRUE(screen_->importbutton().ran);
    EXPECT_EQ(numbers().size(), 5u);
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"a.zip", "full.txt"}));
    EXPECT_EQ(norvane::testing::readFile(importDir_ / "full.txt"), "my own notes\n");
}

TEST_F(BatchTest, AnExtractionKilledPartWayLeavesNoEntryBehindAndNoLeftoverIsImported) {
    std::string text;
    for (int i = 0; i < 2'000'000; ++i) text += fmt::format("212,{:07}\n", i * 5 + 1);
    writeZip(importDir_ / "national.zip", {{"list.txt", text, ""}});
    pid_t child = fork();
    if (child == 0) {
        auto archive = ZipArchive::open(importDir_ / "national.zip");
        (void)(*archive)->extract(0, importDir_);
        _exit(0);
    }
    // Killed as soon as the entry's bytes are being written.
    bool writing = false;
    for (int wait = 0; wait < 20'000 && !writing; ++wait) {
        for (const auto& entry : std::filesystem::directory_iterator(importDir_)) {
            std::error_code ec;
            auto size = std::filesystem::file_size(entry.path(), ec);
            writing = writing || (entry.path().filename() != "national.zip" && !ec && size > 0 &&
                                  size < text.size());
        }
        if (!writing) usleep(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(writing) << "the extraction ended before it could be cut short";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(std::filesystem::exists(importDir_ / "list.txt"));

    // Import ALL takes the whole entry and nothing of what the killed run left.
    pick("national.zip");
    screen_->setChkAllFiles(true);
    ASSERT_TRUE(screen_->importbutton().ran);
    EXPECT_EQ(boxes(), std::vector<std::string>{kComplete});
    EXPECT_EQ(recordCount(), 2'000'000);
    EXPECT_EQ(folderListing(), std::vector<std::string>{"national.zip"});
}

TEST_F(BatchTest, AnEntryWhoseBytesDoNotMatchItsCheckSumIsNotExtracted) {
    const std::string content = "212,5551234\n212,5551235\n";
    writeZip(importDir_ / "damaged.zip", {{"list.txt", content, ""}}, /*stored=*/true);
    // One byte of the stored entry changed: its CRC no longer matches.
    std::string bytes = norvane::testing::readFile(importDir_ / "damaged.zip");
    std::size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = '9';
    norvane::testing::writeFile(importDir_ / "damaged.zip", bytes);
    auto extracted = (*ZipArchive::open(importDir_ / "damaged.zip"))->extract(0, importDir_);
    EXPECT_FALSE(extracted.isOk());
    EXPECT_EQ(folderListing(), std::vector<std::string>{"damaged.zip"});
}

TEST_F(BatchTest, AllFilesTriesEveryFileAndOnlyTheFirstIsTheWholeList) {
    seedNumbers({"415/0000001"});
    seedStats({"NDNC|415|1|T|2025-01-01 00:00:00"});
    // The listing is in name order: the archive is first, and both of its entries are whole-list
    // loads; the later full flat file replaces the numbers of its area code.
    writeZip(importDir_ / "a.zip",
             {{"part1.txt", "212,0000001\n212,0000002\n212,0000003\n212,0000004\n212,0000005\n",
               "2026-05-01 00:00:00"},
              {"part2.txt", "212,0000006\n305,0000001\n305,0000002\n305,0000003\n305,0000004\n",
               "2026-05-02 00:00:00"}});
    file("b.txt", "hello\n");
    file("c.txt", "305,0000009\n305,0000009\n305,0000008\n305,0000007\n305,0000006\n");
    pick("c.txt");
    screen_->fullimportClick(true);
    screen_->setChkAllFiles(true);
    ImportButtonResult result = screen_->importbutton();
    EXPECT_TRUE(result.ran);
    EXPECT_TRUE(result.closeScreen);
    EXPECT_EQ(numbers(),
              (std::vector<std::string>{"212/0000001", "212/0000002", "212/0000003", "212/0000004",
                                        "212/0000005", "212/0000006", "305/0000006", "305/0000007",
                                        "305/0000008", "305/0000009", "305/0000009"}));
    EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|6|F|2026-05-01 00:00:00",
                                                   "NDNC|305|5|F|2026-03-04 05:06:07"}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "System Error!: " + folderText() +
                               "b.txt\ris not in a recognizable format.\r\rThis file will not be "
                               "imported....",
                           kComplete}));
    // Plain files stay for the next run; extracted ones are gone.
    EXPECT_EQ(folderListing(), (std::vector<std::string>{"a.zip", "b.txt", "c.txt"}));
}

TEST_F(BatchTest, AFullImportEmptiesTheTablesEvenWhenItsFileIsNoFullFlatFile) {
    seedNumbers({"212/5551234", "305/5551234"});
    seedStats(
        {"NDNC|212|1|T|2025-01-01 00:00:00", "NDNC|305|1|F|2025-01-01 00:00:00", "OTHER|999|5|F|"});
    file("changes.txt",
         "2125550000,d,A\n2125550001,d,A\n2125550002,d,A\n2125550003,d,D\n"
         "2125550004,d,X\n");
    pick("changes.txt");
    screen_->fullimportClick(true);
    EXPECT_TRUE(screen_->importbutton().ran);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/5550000", "212/5550001", "212/5550002"}));
    EXPECT_EQ(acstats(), std::vector<std::string>{"NDNC|212|3|F|2026-03-04 05:06:07"});
}

TEST_F(BatchTest, AnEmptyFolderImportsNothingAndShowsNoCompletion) {
    std::filesystem::path empty = dir_ / "empty";
    std::filesystem::create_directories(empty);
    ASSERT_TRUE(screen_->fileChosen(empty / "list.zip"));
    screen_->setChkAllFiles(true);
    screen_->do_batch_import(empty / "list.zip");
    EXPECT_TRUE(prompter_.requests().empty());
}

TEST_F(BatchTest, AnUnreadableFileGivesBothMessagesAndTheBatchGoesOn) {
    file("a.txt", "");
    file("b.txt", "212,5551234\n212,5551235\n212,5551236\n212,5551237\n212,5551238\n");
    pick("b.txt");
    screen_->setChkAllFiles(true);
    std::filesystem::remove(importDir_ / "a.txt");
    std::filesystem::create_directory(importDir_ / "a.txt");  // now a folder: not listed
    screen_->do_batch_import(importDir_ / "b.txt");
    EXPECT_EQ(boxes(), std::vector<std::string>{kComplete});
    screen_->setChkAllFiles(false);
    prompter_.clear();
    screen_->do_batch_import(importDir_ / "a.txt");
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "System Error!: Unable to open file: a.txt\rFile may be damaged. "
                           "Cannot proceed with import process.\r\rSelect a new file...",
                           "System Error!: " + folderText() +
                               "a.txt\ris not in a recognizable format.\r\rThis file will not be "
                               "imported....",
                           kComplete}));
}

TEST_F(BatchTest, AReaderRefusesTablesThatAnotherProcessHoldsAndChangesNothing) {
    seedNumbers({"212/5551234"});
    auto path = file("full.txt", "305,5551234\n");
    std::unique_ptr<store::DataSession> held;  // lives in the other process while it holds
    norvane::testing::ProcessHolder holder([&] {
        held = std::move(*store::DataSession::open(dataDir()));
        return held->useNational(store::OpenMode::Shared).isOk();
    });
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(screen_->doimport_flatfull(path, false), ReadOutcome::Failed);
    holder.release();
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_NE(prompter_.last().text.find("DNCDATA"), std::string::npos) << prompter_.last().text;
    EXPECT_NE(prompter_.last().text.find("This file was not imported"), std::string::npos);
    EXPECT_EQ(numbers(), std::vector<std::string>{"212/5551234"});
}

// A progress window that ends the process at a caption, as a crash would.
class CrashAt : public framework::ProgressWindow {
  public:
    explicit CrashAt(std::string caption) : caption_(std::move(caption)) {}
    void open(const std::string&) override {}
    void update(double, const std::string& caption) override {
        if (caption.rfind(caption_, 0) == 0) _exit(3);
    }
    void complete() override {}
    void close() override {}

  private:
    std::string caption_;
};

TEST_F(BatchTest, AnImportCutShortByACrashLeavesTheTablesAsTheyWere) {
    seedNumbers({"100/5551234", "212/5551234"});
    seedStats({"NDNC|100|1|T|2025-01-01 00:00:00", "NDNC|212|1|F|2025-01-01 00:00:00"});
    const std::vector<std::string> numbersBefore = numbers();
    const std::vector<std::string> statsBefore = acstats();
    // Numbers in every million of 60 area codes: posting writes far more than the table's page
    // cache holds, so the table file is being changed when the process dies.
    std::string text;
    for (int areacode = 300; areacode < 360; ++areacode)
        for (int million = 0; million < 10; ++million)
            text += std::to_string(areacode) + "," + std::to_string(million) + "000001\n";
    auto path = file("full.txt", text);
    pid_t child = fork();
    if (child == 0) {
        CrashAt crash("Updating Area Code Stats...");
        framework::ScopedPorts ports(framework::Ports{&prompter_, &crash, &status_, nullptr});
        screen_->doimport_flatfull(path, true);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the import did not reach the point of the crash";
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "DNCDATA.db-journal"))
        << "the crash left nothing to roll back";
    EXPECT_EQ(numbers(), numbersBefore);
    EXPECT_EQ(acstats(), statsBefore);
    EXPECT_EQ(recordCount(), 2);
}

TEST_F(BatchTest, AFullImportCutShortAfterTheEmptyingKeepsTheWholeOldList) {
    seedNumbers({"212/5551234", "305/5551234"});
    seedStats({"NDNC|212|1|T|2025-01-01 00:00:00", "NDNC|305|1|F|2025-01-01 00:00:00"});
    const std::vector<std::string> numbersBefore = numbers();
    const std::vector<std::string> statsBefore = acstats();
    file("full.txt", "415,5551234\n415,5551235\n415,5551236\n415,5551237\n415,5551238\n");
    pick("full.txt");
    screen_->fullimportClick(true);
    // The process dies while the file's records are being loaded.
    pid_t child = fork();
    if (child == 0) {
        CrashAt crash("Loading DNC Data");
        framework::ScopedPorts ports(framework::Ports{&prompter_, &crash, &status_, nullptr});
        screen_->importbutton();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the import did not reach the point of the crash";
    EXPECT_EQ(numbers(), numbersBefore);
    EXPECT_EQ(acstats(), statsBefore);

    // A full import whose only file cannot be imported leaves the list as it was, too.
    file("notes.txt", "hello\n");
    pick("notes.txt");
    EXPECT_TRUE(screen_->importbutton().ran);
    EXPECT_EQ(numbers(), numbersBefore);
    EXPECT_EQ(acstats(), statsBefore);

    // And the next whole file replaces the list.
    pick("full.txt");
    EXPECT_TRUE(screen_->importbutton().ran);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"415/5551234", "415/5551235", "415/5551236",
                                                   "415/5551237", "415/5551238"}));
    EXPECT_EQ(acstats(), std::vector<std::string>{"NDNC|415|5|F|2026-03-04 05:06:07"});
}

}  // namespace
}  // namespace norvane::imports
