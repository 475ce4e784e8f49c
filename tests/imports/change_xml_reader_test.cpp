// The change reader and the XML reader.
#include <gtest/gtest.h>

#include <span>

#include "import_fixture.h"
#include "imports/national_readers.h"

namespace norvane::imports {
namespace {

using framework::ProgressEvent;
using framework::StatusEvent;
using testing::ImportTest;

// Runs the change reader and the XML reader on small files and compares the numbers, the area code
// rows and the messages they leave behind. A test seeds the tables where it needs old data, writes
// a file, runs a reader and reads the tables back as text, so stored numbers and their
// per-area-code counts are checked together. The fixture's progress, status and prompt recorders
// show what the user would have seen. A reader returns Imported even when lines were left out, so
// bad input is checked through the message boxes rather than the outcome.
TEST_F(ImportTest, ChangeRowsAddAbsentNumbersAndDeleteEveryCopyOfPresentOnes) {
    seedNumbers({"212/5551234", "212/5551234", "212/5550000", "415/0000001"});
    seedStats({"NDNC|212|3|T|2025-01-01 00:00:00", "NDNC|415|1|F|2025-01-01 00:00:00"});
    // Lines take effect in file order: 5551111 is added by one line and deleted by the next, so it
    // must not appear in the result. Swapping those two lines would leave it stored.
    auto path = file("changes.txt",
                     "2125550000,2026-01-02 10:00:00,A\n"              // present: nothing
                     "2125559999,2026-01-02 10:00:00,D\n"              // absent: nothing
                     "2125551111,2026-01-02 10:00:00,A\n"              // added ...
                     "2125551111,2026-01-02 10:00:00,D\n"              // ... and deleted again
                     "2125551234,2026-01-02 10:00:00,D\n"              // both copies go
                     "\"2125552222\",\"2026-01-02 10:00:00\",\"A\"\n"  // quoted fields
                     "2125553333,2026-01-02 10:00:00,A,more\n"         // extra fields ignored
                     "4155550000,2026-01-02 10:00:00,X\n"    // changes nothing, stamps 415
                     "3055550000,2026-01-02 10:00:00,D\n");  // nothing in 305
    EXPECT_EQ(doimport_flatchg(context(), path), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/5550000", "212/5552222", "212/5553333",
                                                   "415/0000001"}));
    // 305 gained a row with count 0, which the clean-up removed again.
    EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|3|T|2026-03-04 05:06:07",
                                                   "NDNC|415|1|F|2026-03-04 05:06:07"}));
    // Adding a present number, deleting an absent one and an unknown action letter are not errors,
    // so no message appears for them.
    EXPECT_TRUE(prompter_.requests().empty());
    // Only neighbouring repeats are dropped, so a caption that came back later would be listed
    // twice and fail the comparison.
    std::vector<std::string> captions;  // each caption once, in the order shown
    for (const auto& e : progress_.events())
        if (e.kind == ProgressEvent::Kind::Update &&
            (captions.empty() || captions.back() != e.text))
            captions.push_back(e.text);
    // The statistics run in ascending area code order, although the file names 415 before 305. 305
    // is counted too, even though its row does not survive.
    EXPECT_EQ(captions, (std::vector<std::string>{
                            "Creating Temporary Import File...", "Loading DNC Change Data...",
                            "Updating Area Code Dates...", "Updating National DNC Table...",
                            "Calculating Area Code Statistics... 212",
                            "Calculating Area Code Statistics... 305",
                            "Calculating Area Code Statistics... 415"}));
}

// Once the only number of 212 is gone its count is 0 and the row goes with it, even though it
// holds T. 305 is not named in the file, so its row must keep the old stamp.
TEST_F(ImportTest, DeletingEveryNumberOfAnAreaCodeRemovesItsRow) {
    seedNumbers({"212/5551234", "305/5551234"});
    seedStats({"NDNC|212|1|T|2025-01-01 00:00:00", "NDNC|305|1|F|2025-01-01 00:00:00"});
    auto path = file("changes.txt", "2125551234,2026-01-02 10:00:00,D\n");
    EXPECT_EQ(doimport_flatchg(context(), path), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), std::vector<std::string>{"305/5551234"});
    EXPECT_EQ(acstats(), std::vector<std::string>{"NDNC|305|1|F|2025-01-01 00:00:00"});
}

TEST_F(ImportTest, TheChangeLoadCountsInThousandsAndReportsBadNumbers) {
    std::string text;
    for (int i = 0; i < 2500; ++i) text += "212" + std::to_string(2000000 + i) + ",d,A\n";
    text += "212555123,d,A\n21255512345,d,A\n";
    auto path = file("changes.txt", text);
    // Events recorded before the import are skipped, so that only those of this reader are
    // compared.
    const std::size_t before = status_.events().size();
    EXPECT_EQ(doimport_flatchg(context(), path), ReadOutcome::Imported);
    std::vector<std::string> shown;
    for (const auto& e : std::span(status_.events()).subspan(before))
        shown.push_back(e.kind == StatusEvent::Kind::Show ? e.text : "(clear)");
    EXPECT_EQ(shown, (std::vector<std::string>{"Adding Record 0K", "Adding Record 1K",
                                               "Adding Record 2K", "(clear)"}));
    // An area code that had no row gets one with F, and the two bad lines are not in its count.
    EXPECT_EQ(acstats(), std::vector<std::string>{"NDNC|212|2500|F|2026-03-04 05:06:07"});
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{"Processing Error!: " + path.string() +
                                        "\r2 lines were not imported: they do not hold a "
                                        "ten-digit number with an area code from 001 to 999 "
                                        "written in digits.\rThe first is line 2,501."}));
}

TEST_F(ImportTest, XmlReplacesTheAreaCodesWithNumbersAndCompressesTheTable) {
    seedNumbers({"212/0000001", "212/0000002", "305/0000003", "415/0000004", "415/0000005"});
    // Record 5 is 415/0000005. It is marked deleted but still takes up a place in the table, which
    // is why 415 is seeded with a count of 1.
    seedDelete(415, 5);
    seedStats({"NDNC|212|2|T|2025-01-01 00:00:00", "NDNC|305|1|F|2025-01-01 00:00:00",
               "NDNC|415|1|F|2025-01-01 00:00:00"});
    auto path = file("list.xml",
                     "<?xml version=\"1.0\"?>\n<dnclist>\n<ac val=\"212\">\n<ph val=\"5551234\"/>\n"
                     "<ph val=\"5551234\"/>\n</ac>\n<ac val=\"305\">\n</ac>\n</dnclist>\n");
    EXPECT_EQ(doimport_xml(context(), path), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/5551234", "212/5551234", "305/0000003",
                                                   "415/0000004"}));
    // Five seeded records and two new ones make seven; the two old 212 numbers and the marked 415
    // record are gone, which leaves four. A number listed twice in the file is stored twice.
    EXPECT_EQ(recordCount(), 4);  // nothing marked deleted is left
    // 305 has no number in the file: its numbers and its row stay as they were.
    EXPECT_EQ(acstats(), (std::vector<std::string>{"NDNC|212|2|T|2026-03-04 05:06:07",
                                                   "NDNC|305|1|F|2025-01-01 00:00:00",
                                                   "NDNC|415|1|F|2025-01-01 00:00:00"}));
    std::vector<std::pair<double, std::string>> updates;
    for (const auto& e : progress_.events())
        if (e.kind == ProgressEvent::Kind::Update) updates.emplace_back(e.percent, e.text);
    // The file has nine lines, which is the last figure shown while loading. The percentage starts
    // again at 0 for the update of the phone book.
    EXPECT_EQ(updates, (std::vector<std::pair<double, std::string>>{
                           {20, "Creating Temporary Import File..."},
                           {40, "Loading DNC Import Data..."},
                           {40, "Loading DNC Import Data...1"},
                           {40, "Loading DNC Import Data...9"},
                           {60, "Validating DNC Import Data..."},
                           {80, "Rebuilding DNC Phone Book..."},
                           {0, "Updating DNC Phone Book..."},
                           {50, "Updating DNC Phone Book..."}}));
    EXPECT_TRUE(prompter_.requests().empty());
}

TEST_F(ImportTest, XmlGivesTheSpaceOfTheNumbersItReplacesBack) {
    std::string full;
    // The step of 29 spreads the numbers from 1000000 to 9699971, so they are distinct and stay
    // within seven digits.
    for (int i = 0; i < 300'000; ++i) full += "212," + std::to_string(1'000'000 + i * 29) + "\n";
    ASSERT_EQ(doimport_flatfull(context(), file("full.txt", full), true), ReadOutcome::Imported);
    // Taken after the full load and before the XML import, as the size to compare against.
    const auto loaded = std::filesystem::file_size(dataDir() / "DNCDATA.db");
    // The file has no XML declaration, no root element and no line outside the area code, and is
    // still read.
    auto path = file("list.xml", "<ac val=\"212\">\n<ph val=\"5551234\"/>\n</ac>\n");
    ASSERT_EQ(doimport_xml(context(), path), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), std::vector<std::string>{"212/5551234"});
    // Deleting rows alone could leave the file at its old size, so the size on disk is checked as
    // well as the rows.
    EXPECT_LT(std::filesystem::file_size(dataDir() / "DNCDATA.db"), loaded / 4);
}

TEST_F(ImportTest, XmlNumbersWithoutAValidAreaCodeAreReportedAndNotStored) {
    auto path = file("list.xml",
                     "<ph val=\"5550001\"/>\n"  // before any area code
                     "<ac val=\"212\">\n<ph val=\"5550002\"/>\n<ph val=\"555000x\"/>\n"
                     "<ac val=\"2x2\">\n<ph val=\"5550003\"/>\n"  // under a bad area code
                     "<ac val=\"000\">\n<ph val=\"5550004\"/>\n"  // no area code 000
                     "<ac val=\"305\">\n<ph val=\"0000000\"/>\n<ph val=\"5550005\"/>\n");
    EXPECT_EQ(doimport_xml(context(), path), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"212/5550002", "305/5550005"}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Processing Error!: " + path.string() +
                           "\r7 lines were not imported: they do not hold a three-digit area "
                           "code from 001 to 999 or a seven-digit number other than 0000000 "
                           "written in digits.\rThe first is line 1."}));
}

// Area code 000 is no registry area code: no reader stores it, and every line a reader does not
// store is counted in its report.
TEST_F(ImportTest, NoReaderStoresAreaCode000AndEachReportsEveryLineItDoesNotStore) {
    enum class Reader { WholeList, Replacement, Change, Xml };
    struct Case {
        const char* name;
        Reader reader;
        std::string text;
        std::vector<std::string> stored;
        // The two parts are joined by '|' and looked for separately, because the full message has
        // other text between them.
        std::string report;  // the count and the first line
    };
    // In the XML case the refused lines are 1, 2 and 5: the area code 000, the number under it and
    // the number 0000000. The whole list reports 000,0000000 as well, while the replacement passes
    // over 212,0000000 and still keeps the 5550001 loaded for 212.
    const std::vector<Case> cases{
        {"whole list",
         Reader::WholeList,
         "212,5550001\n000,5550002\n000,0000000\n",
         {"212/5550001"},
         "2 lines were not imported:|The first is line 2."},
        {"replacement",
         Reader::Replacement,
         // Number 0 is what empties an area code in a replacement: skipped, not reported.
         "000,5550002\n212,5550001\n212,0000000\n",
         {"212/5550001"},
         "1 line was not imported:|The first is line 1."},
        {"change",
         Reader::Change,
         "2125550001,d,A\n0005550002,d,A\n",
         {"212/5550001"},
         "1 line was not imported:|The first is line 2."},
        {"xml",
         Reader::Xml,
         "<ac val=\"000\">\n<ph val=\"5550002\"/>\n<ac val=\"212\">\n<ph val=\"5550001\"/>\n"
         "<ph val=\"0000000\"/>\n",
         {"212/5550001"},
         "3 lines were not imported:|The first is line 1."},
    };
    for (const Case& c : cases) {
        // Both the tables and the recorded boxes are emptied, since the checks below expect
        // exactly this case's numbers and a single box.
        clearTables();
        prompter_.clear();
        auto path = file("list.txt", c.text);
        // The whole list and the replacement share one reader and differ only in its last
        // argument.
        ReadOutcome outcome =
            c.reader == Reader::WholeList     ? doimport_flatfull(context(), path, true)
            : c.reader == Reader::Replacement ? doimport_flatfull(context(), path, false)
            : c.reader == Reader::Change      ? doimport_flatchg(context(), path)
                                              : doimport_xml(context(), path);
        EXPECT_EQ(outcome, ReadOutcome::Imported) << c.name;
        EXPECT_EQ(numbers(), c.stored) << c.name;
        std::vector<std::string> shown = boxes();
        // Stops here if there is no box, because the checks below read the first one.
        ASSERT_EQ(shown.size(), 1u) << c.name;
        const std::string count = c.report.substr(0, c.report.find('|'));
        const std::string first = c.report.substr(c.report.find('|') + 1);
        EXPECT_NE(shown[0].find(count), std::string::npos) << c.name << ": " << shown[0];
        EXPECT_NE(shown[0].find(first), std::string::npos) << c.name << ": " << shown[0];
    }
}

// A missing file is not an error to the caller: the outcome is Imported and no box appears. 212
// keeps its number and its old stamp, while the 305 row with count 0 is removed in spite of its T.
TEST_F(ImportTest, AMissingXmlFileLoadsNothingButStillClearsRowsOfCountZero) {
    seedNumbers({"212/5551234"});
    seedStats({"NDNC|212|1|F|2025-01-01 00:00:00", "NDNC|305|0|T|2025-01-01 00:00:00"});
    EXPECT_EQ(doimport_xml(context(), importDir_ / "gone.xml"), ReadOutcome::Imported);
    EXPECT_EQ(numbers(), std::vector<std::string>{"212/5551234"});
    EXPECT_EQ(acstats(), std::vector<std::string>{"NDNC|212|1|F|2025-01-01 00:00:00"});
    EXPECT_TRUE(prompter_.requests().empty());
}

}  // namespace
}  // namespace norvane::imports
