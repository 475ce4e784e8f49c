// The full flat reader: whole-list loads, area-code replacements, block sizes and bad lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "import_fixture.h"
#include "imports/national_readers.h"

namespace norvane::imports {
namespace {

using framework::ProgressEvent;
using testing::ImportTest;

constexpr const char* kStamp = "2026-03-04 05:06:07";

// Turns each event into one string, so a single vector comparison checks both the order and the
// wording. An Open event gets the prefix "open " to set it apart from an Update, whose caption is
// kept as it is. The percent is dropped; a test that needs it reads the events directly.
std::vector<std::string> captions(const std::vector<ProgressEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        switch (e.kind) {
            case ProgressEvent::Kind::Open:
                out.push_back("open " + e.text);
                break;
            case ProgressEvent::Kind::Update:
                out.push_back(e.text);
                break;
            case ProgressEvent::Kind::Complete:
                out.push_back("complete");
                break;
            case ProgressEvent::Kind::Close:
                out.push_back("close");
                break;
        }
    }
    return out;
}

// The last argument `true` asks for a whole-list load. All four lines are stored, the duplicate
// and number 0000000 included, so 212 counts 3 records and 305 counts 1. The seeded 999 row has no
// line in the file; its count falls to 0 and the row goes.
TEST_F(ImportTest, WholeListLoadKeepsDuplicatesAndCountsEveryAreaCodeOfTheTable) {
    // Rows as a first entry of the same archive might have left them.
    seedStats(
        {"NDNC|212|9|T|2025-01-01 00:00:00", "NDNC|999|4|F|2025-01-01 00:00:00", "OTHER|212|0|F|"});
    auto path = file("full.txt", "212,5551234\n212,5551234\n212,0000000\n305,1234567\n");
    EXPECT_EQ(doimport_flatfull(context(), path, true), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/0000000", "212/5551234", "212/5551234",
                                                   "305/1234567"}));
    // 212 keeps its stamp and its no-sell flag; 305 is new and gets the file's stamp; rows of
    // count 0 go, whatever their type.
    EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|3|T|2025-01-01 00:00:00",
                                                   "NDNC|305|1|F|2026-03-04 05:06:07"}));
    // Event 4 carries a rate that depends on the elapsed time. It is therefore compared with
    // itself here, which fixes its place in the sequence, and the next check tests its fixed
    // beginning.
    EXPECT_EQ(captions(progress_.events()),
              (std::vector<std::string>{"open Importing DNC List File...Please Wait...",
                                        "Loading DNC Data - Avg/Sec: 0 Minutes Left: --",
                                        "complete", "Posting DNC Data", progress_.events()[4].text,
                                        "complete", "Updating Area Code Stats... 212",
                                        "Updating Area Code Stats... 305", "complete", "close"}));
    EXPECT_EQ(progress_.events()[4].text.rfind("Posting DNC Data - Avg/Sec: ", 0), 0u);
    EXPECT_TRUE(prompter_.requests().empty());
}

TEST_F(ImportTest, ReplacementRemovesEveryEarlierNumberOfItsAreaCodesOnly) {
    seedNumbers({"212/0000001", "212/0000002", "212/0000003", "305/0000007"});
    seedStats({"NDNC|212|3|T|2025-01-01 00:00:00", "NDNC|305|1|F|2025-02-02 00:00:00",
               "NDNC|415|0|F|2025-02-02 00:00:00"});
    auto path = file("ac212.txt",
                     "212,0000002\n212,0000009\n212,0000009\n212,0000000\n"
                     "000,1234567\n212,55512\n");
    EXPECT_EQ(doimport_flatfull(context(), path, false), ReadOutcome::Imported);
    // Number 0 and area code 000 are skipped; the duplicate is stored twice.
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/0000002", "212/0000009", "212/0000009",
                                                   "305/0000007"}));
    // Area code 000 and the damaged line are reported; number 0 is not, as it is what empties an
    // area code.
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Processing Error!: " + path.string() +
                           "\r2 lines were not imported: they do not hold an area code from 001 "
                           "to 999 and a number written in digits.\rThe first is line 5."}));
    // The replaced records stay marked deleted until the table is compressed.
    EXPECT_EQ(recordCount(), 7);
    EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|3|T|2026-03-04 05:06:07",
                                                   "NDNC|305|1|F|2025-02-02 00:00:00"}));
    std::vector<std::string> shown = captions(progress_.events());
    auto posting = std::find(shown.begin(), shown.end(), "Posting DNC Data");
    ASSERT_NE(posting, shown.end());
    EXPECT_EQ(posting[3], "Cleaning DNC Data...");
    EXPECT_EQ(posting[4], "complete");
    EXPECT_EQ(posting[5], "Updating Area Code Stats...212");
}

TEST_F(ImportTest, AnAreaCodeWhoseReplacementHoldsOnlyZerosLosesItsRowAndItsNoSellFlag) {
    seedNumbers({"212/5551234"});
    seedStats({"NDNC|212|1|T|2025-01-01 00:00:00"});
    auto path = file("zeros.txt", "212,0000000\n212,0000000\n");
    EXPECT_EQ(doimport_flatfull(context(), path, false), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), std::vector<std::string>{});
    EXPECT_EQ(acstats(), std::vector<std::string>{});
    EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(ImportTest, AnyBlockSizeAndEitherLineEndLoadTheSameRecords) {
    std::string lf, crlf;
    for (int i = 0; i < 300; ++i) {
        // The numbers rise with `i` and 212 comes before 305, so file order is also the order in
        // which numbers() returns them.
        std::string line = (i < 150 ? "212," : "305,") + std::to_string(5550000 + i);
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    lf.pop_back();  // the last line end may be missing
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i)
        expected.push_back((i < 150 ? "212/" : "305/") + std::to_string(5550000 + i));
    for (const std::string* text : {&lf, &crlf}) {
        for (std::int64_t block : {1728, 12, 13, 1, 5, 120000}) {
            // Emptying the tables first means a pass cannot succeed on records left by the pass
            // before it.
            clearTables();
            auto path = file("list.txt", *text);
            EXPECT_EQ(doimport_flatfull(context(block), path, true), ReadOutcome::Imported);
            EXPECT_EQ(numbers(), expected) << "block " << block << (text == &crlf ? " CRLF" : "");
        }
    }
    EXPECT_TRUE(prompter_.requests().empty());
}

// At 12 bytes a line, 1728 bytes hold 144 records, and 300 records make blocks of 144, 144 and 12.
// The percents are the share already loaded: 0, 144/300 = 48 and 288/300 = 96.
TEST_F(ImportTest, TheWindowIsRefreshedOncePerBlockOfTheBlockSize) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "212," + std::to_string(5550000 + i) + "\n";
    auto path = file("list.txt", text);
    ASSERT_EQ(doimport_flatfull(context(1728), path, true), ReadOutcome::Imported);
    std::vector<double> loading;
    for (const auto& e : progress_.events())
        if (e.kind == ProgressEvent::Kind::Update && e.text.rfind("Loading DNC Data", 0) == 0)
            loading.push_back(e.percent);
    // 144 records a block: before the first, the second and the third block.
    EXPECT_EQ(loading, (std::vector<double>{0, 48, 96}));
}

TEST_F(ImportTest, ALongWholeListLoadsAsOnePassWould) {
    // Several megabytes, parsed in pieces on several threads: every record lands, the counts
    // add to what the table held, the bad lines are numbered in the file, and the window is
    // refreshed at the same records as one pass over the file refreshes it. The default block
    // of 1728 bytes refreshes every 4 blocks (6,912 bytes); a block of 8 MB once.
    std::string text;
    const int lines = 500'000;  // 6 MB
    for (int i = 0; i < lines; ++i) {
        const int areacode = i < 200'000 ? 212 : i < 450'000 ? 305 : 415;
        text += std::to_string(areacode) + "," + std::to_string(2'000'000 + i) + "\n";
    }
    const int badLine = 400'123;  // in one of the last pieces
    text.replace(static_cast<std::size_t>(badLine - 1) * 12, 12, "305,12x4567\n");
    // A number given twice, the copies far apart: both are records.
    text.replace(static_cast<std::size_t>(449'999) * 12, 12, "305,2300000\n");
    auto path = file("full.txt", text);
    for (std::int64_t block : {1728, 8'000'000}) {
        SCOPED_TRACE(block);
        clearTables();
        seedNumbers({"212/0000001", "305/0000001"});
        progress_.clear();
        prompter_.clear();
        EXPECT_EQ(doimport_flatfull(context(block), path, true), ReadOutcome::Imported);
        EXPECT_EQ(recordCount(), lines - 1 + 2);
        auto held = numbers();
        EXPECT_EQ(std::count(held.begin(), held.end(), "305/2300000"), 2);
        EXPECT_EQ(std::count(held.begin(), held.end(), "305/2449999"), 0);
        EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|200001|F|2026-03-04 05:06:07",
                                                       "NDNC|305|250000|F|2026-03-04 05:06:07",
                                                       "NDNC|415|50000|F|2026-03-04 05:06:07"}));
        EXPECT_EQ(boxes(), (std::vector<std::string>{
                               "Processing Error!: " + path.string() +
                               "\r1 line was not imported: it does not hold an area code from "
                               "001 to 999 and a number written in digits.\rThe first is line "
                               "400,123."}));
        std::vector<double> loading;
        for (const auto& e : progress_.events())
            if (e.kind == ProgressEvent::Kind::Update && e.text.rfind("Loading DNC Data", 0) == 0)
                loading.push_back(e.percent);
        const auto size = static_cast<std::int64_t>(text.size());
        const std::int64_t every = (size / block / 1000 + 1) * block;
        std::vector<double> expected;
        for (std::int64_t at = 0; at < size; at += every) {
            const std::int64_t before = (at + 11) / 12;  // lines before the first line at `at`
            expected.push_back(static_cast<double>(before - (before >= badLine)) * 100.0 / lines);
        }
        ASSERT_EQ(loading.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_DOUBLE_EQ(loading[i], expected[i]) << "refresh " << i;
    }
}

TEST_F(ImportTest, LinesThatAreNotAnAreaCodeAndANumberAreReportedOnceAndNotStored) {
    auto path = file("bad.txt",
                     "212,5551234\n212,555123x\n21a,5551234\n\n212,5551234 \n212;5551235\n"
                     "305,1234567\r\n305,12345678\n");
    EXPECT_EQ(doimport_flatfull(context(), path, true), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/5551234", "305/1234567"}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Processing Error!: " + path.string() +
                           "\r5 lines were not imported: they do not hold an area code from 001 "
                           "to 999 and a number written in digits.\rThe first is line 2."}));
}

// The whole-list flag would normally replace the table, so the surviving number shows that opening
// the file comes before any deletion.
TEST_F(ImportTest, AFullFileThatCannotBeOpenedChangesNothing) {
    seedNumbers({"212/5551234"});
    EXPECT_EQ(doimport_flatfull(context(), importDir_ / "gone.txt", true), ReadOutcome::Failed);
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "System Error!: A File System Object Reference could not be created!"
                           "\r\rCheck your file selection and try again!"}));
    EXPECT_EQ(numbers(), std::vector<std::string>{"212/5551234"});
}

}  // namespace
}  // namespace norvane::imports
