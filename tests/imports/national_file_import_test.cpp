// The national import as one operation, without the screen: what a batch tells of its files, and
// a full import whose table cannot be emptied.
#include <gtest/gtest.h>

#include "audit/audit_log.h"
#include "import_fixture.h"
#include "imports/import_folder.h"
#include "imports/national_file_import.h"
#include "process_holder.h"
#include "store/data_session.h"

namespace norvane::imports {
namespace {

// Runs NationalBatch on a temporary data folder and checks each import from several sides: the
// returned outcome, the number table and the last audit entry. request() builds a request for one
// file, and a test switches on allFiles or full before passing it to importFiles(). The tests seed
// the old list first, so the table afterwards shows whether it was kept, extended or replaced.
// lastEntry() folds an audit entry into one string, so one comparison covers operation, status and
// message.
class NationalFileImportTest : public testing::ImportTest {
  protected:
    // The last audit entry: its operation, status and failure message.
    std::string lastEntry() {
        auto entries = audit::readEntries(dataDir());
        EXPECT_TRUE(entries.isOk());
        // EXPECT_TRUE records a failure but does not return, so this test keeps back() off an
        // unreadable or empty log.
        if (!entries.isOk() || entries->empty()) return "";
        const audit::Entry& entry = entries->back();
        // A missing field reads as an empty string, so an entry without a message ends in a space:
        // "national import finished ".
        return entry.body.value("operation", std::string()) + " " + entry.status + " " +
               entry.completionBody.value("message", std::string());
    }
    NationalImportRequest request(const std::filesystem::path& file) {
        NationalImportRequest r;
        r.file = file;
        r.folder = importFolderText(importDir_);
        return r;
    }
};

TEST_F(NationalFileImportTest, ABatchCountsTheFilesThatWentInAndThoseThatDidNot) {
    seedNumbers({"212/5550000"});
    file("a.txt", "305,5551234\n305,5551235\n305,5551236\n305,5551237\n305,5551238\n");
    file("b.txt", "not a registry file\n");
    // The request names a.txt alone; allFiles makes the batch take b.txt from the same folder too.
    NationalImportRequest all = request(importDir_ / "a.txt");
    all.allFiles = true;
    NationalBatch batch(dataDir(), utilities_);
    NationalImportOutcome outcome = batch.importFiles(all);
    EXPECT_TRUE(outcome.prepared);
    EXPECT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.imported, 1);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/5550000", "305/5551234", "305/5551235",
                                                   "305/5551236", "305/5551237", "305/5551238"}));
    // One bad file is enough to make the entry failed, though the five numbers of a.txt are in the
    // table.
    EXPECT_EQ(lastEntry(), "national import failed 1 of 2 files were not imported.");

    // One file alone, good: a finished entry.
    outcome = batch.importFiles(request(importDir_ / "a.txt"));
    EXPECT_EQ(outcome.imported, 1);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(lastEntry(), "national import finished ");
}

TEST_F(NationalFileImportTest, AFullImportWhoseTableIsHeldElsewhereKeepsTheOldList) {
    seedNumbers({"212/5550000"});
    auto path =
        file("full.txt", "305,5551234\n305,5551235\n305,5551236\n305,5551237\n305,5551238\n");
    std::unique_ptr<store::DataSession> held;  // lives in the other process while it holds
    norvane::testing::ProcessHolder holder([&] {
        held = std::move(*store::DataSession::open(dataDir()));
        return held->useNational(store::OpenMode::Shared).isOk();
    });
    // Without the hold the full import would find the table free and the test would prove nothing.
    ASSERT_TRUE(holder.holding());
    NationalImportRequest full = request(path);
    full.full = true;
    NationalBatch batch(dataDir(), utilities_);
    NationalImportOutcome outcome = batch.importFiles(full);
    // The hold lasts through the refused import and ends before the second one, which needs the
    // table free.
    holder.release();
    EXPECT_FALSE(outcome.prepared);
    EXPECT_FALSE(outcome.ran);
    EXPECT_EQ(outcome.imported, 0);
    ASSERT_FALSE(boxes().empty());
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(
        boxes().back().rfind("System Error!: The National DNC table could not be emptied:", 0), 0u)
        << boxes().back();
    EXPECT_EQ(numbers(), std::vector<std::string>{"212/5550000"});
    EXPECT_EQ(lastEntry(),
              "national import failed The national table could not be emptied or compressed "
              "first.");

    // Free again, the same request replaces the list.
    outcome = batch.importFiles(full);
    EXPECT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.imported, 1);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"305/5551234", "305/5551235", "305/5551236",
                                                   "305/5551237", "305/5551238"}));
}

}  // namespace
}  // namespace norvane::imports
