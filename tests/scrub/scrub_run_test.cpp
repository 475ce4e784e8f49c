// The scrub run over a small call list: what each output option writes and drops, what the
// statistics count, the order of the missing-area-code rows, the age of the lists, the progress
// window, and what happens when the chosen format cannot hold the output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <thread>

#include "platform/text.h"
#include "scrub/classification.h"
#include "scrub/exemption_check.h"
#include "scrub/scrub_statistics.h"
#include "scrub_run_fixture.h"

namespace norvane::scrub {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::readFile;

// NAME, HOME, WORK and a call list field named ERRORS; HOME and WORK are scrubbed. The first
// record is the removed header row.
class ScrubOptionsTest : public ScrubRunTest {
  protected:
    void SetUp() override {
        ScrubRunTest::SetUp();
        // The values after a name are: exported, scrubbed, width. NAME alone is exported, not
        // scrubbed and 14 wide, as the fixed-width test shows.
        setFields({{"NAME"}, {"HOME", true, true}, {"WORK", true, true}, {"ERRORS", true}});
        addRecord({"NAME", "HOME", "WORK", "ERRORS"});
        // The removed record stays in the list but must be passed over: the tests below expect
        // TOTREC 6, not 7, and no output line for it.
        importfile_->markDeleted(0);
        addRecord({"Ann", "212-555-1234", "212-555-0100", "e1"});  // national, callable
        addRecord({"Bob", "(212) 555-1234", "", "e2"});            // national only
        addRecord({"Cat", "212.555.0101", "", "e3"});              // callable only
        addRecord({"Dan", "", "", "e4"});                          // no phone at all
        addRecord({"Eve", "N/A", "", "e5"});                       // no digit: blanked
        addRecord({"Fay", "none", "555-1234", "e6"});              // blanked, incomplete
    }
};

// Runs the same list through each option. ValidOnly blanks numbers with a code and has neither
// code columns nor the ERRORS field. InvalidWithCodes blanks the callable numbers instead.
// AllWithCodes blanks neither. In each case a record left without a phone number is dropped, which
// is why Dan and Eve appear nowhere.
TEST_F(ScrubOptionsTest, EachOptionBlanksAndDropsAsItSays) {
    const struct {
        OutputOption option;
        std::string csv;
    } cases[] = {
        {OutputOption::ValidOnly,
         "\"NAME\",\"HOME\",\"WORK\"\r\n"
         "\"Ann\",\"\",\"212-555-0100\"\r\n"
         "\"Cat\",\"212.555.0101\",\"\"\r\n"},
        {OutputOption::InvalidWithCodes,
         "\"NAME\",\"ERRHOME\",\"HOME\",\"ERRWORK\",\"WORK\",\"ERRORS\"\r\n"
         "\"Ann\",\"*NDNC\",\"212-555-1234\",\"\",\"\",\"e1\"\r\n"
         "\"Bob\",\"*NDNC\",\"(212) 555-1234\",\"\",\"\",\"e2\"\r\n"
         "\"Fay\",\"\",\"\",\"*INC\",\"555-1234\",\"e6\"\r\n"},
        {OutputOption::AllWithCodes,
         "\"NAME\",\"ERRHOME\",\"HOME\",\"ERRWORK\",\"WORK\",\"ERRORS\"\r\n"
         "\"Ann\",\"*NDNC\",\"212-555-1234\",\"\",\"212-555-0100\",\"e1\"\r\n"
         "\"Bob\",\"*NDNC\",\"(212) 555-1234\",\"\",\"\",\"e2\"\r\n"
         "\"Cat\",\"\",\"212.555.0101\",\"\",\"\",\"e3\"\r\n"
         "\"Fay\",\"\",\"\",\"*INC\",\"555-1234\",\"e6\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(outputOptionCaption(c.option)));
        ASSERT_TRUE(repttable_.find("TOTREC"));
        auto fresh = ReportTable::read(testing::sourceDir() / "resources" / "repttable.txt");
        // The counts of a run are added to the table, so the second option would report 12 records
        // if it went on with the table of the first.
        repttable_ = std::move(*fresh);
        auto outcome = run(settings(1, c.option));
        ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
        EXPECT_EQ(readFile(outcome->outputFile), c.csv);
        EXPECT_EQ(outcome->outputFile, dir_ / "out.csv");
        // The statistics cover every loaded record, whichever records the option drops.
        EXPECT_EQ(count("TOTREC"), 6);
        EXPECT_EQ(count("TOTBLANK"), 7);  // Bob, Cat and Fay one each, Dan and Eve two each
        // Ann has two numbers, Bob, Cat and Fay one each. With the 7 blanks that makes 12, which
        // is 6 records times 2 scrubbed fields.
        EXPECT_EQ(count("TOTEXAM"), 5);
        // The callable numbers are Ann's WORK and Cat's HOME. Both count under InvalidWithCodes
        // too, although that option blanks them in the file.
        EXPECT_EQ(count("TOTVALID"), 2);
        EXPECT_EQ(count("TOTNDNC"), 2);
        EXPECT_EQ(count("TOTINC"), 1);
        // "N/A" and "none" hold no digit and are taken as blank, so they do not end up among the
        // unknown numbers.
        EXPECT_EQ(count("TOTUNK"), 0);
    }
}

// Empty codes and blanked numbers still take up their full width, so each line is 68 characters
// (14 + 6 + 14 + 6 + 14 + 14) before its CR LF. Without that, readers that cut by position would
// take the wrong columns.
TEST_F(ScrubOptionsTest, FixedWidthWritesEveryCodeColumnBeforeItsPhoneFieldAtFullWidth) {
    auto outcome = run(settings(3, OutputOption::InvalidWithCodes));
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    // NAME 14, ERRHOME 6, HOME 14, ERRWORK 6, WORK 14, ERRORS 14.
    EXPECT_EQ(readFile(outcome->outputFile),
              "Ann           *NDNC 212-555-1234                      e1            \r\n"
              "Bob           *NDNC (212) 555-1234                    e2            \r\n"
              "Fay                               *INC  555-1234      e6            \r\n");
}

TEST_F(ScrubOptionsTest, TheTextRowsSayWhichFilesAndHowOldTheListsAre) {
    auto outcome = run(settings(1, OutputOption::ValidOnly));
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    // The run puts the path behind the label that the table's row already carries. The row is
    // text, so the path goes into its description and not into a count.
    EXPECT_EQ(repttable_.find("IMPFILE")->desc, "Import File:" + (dir_ / "calls.csv").string());
    EXPECT_EQ(repttable_.find("OUTFILE")->desc, "Output File:" + (dir_ / "out.csv").string());
    EXPECT_EQ(repttable_.find("DNCDATES")->desc, kListsUpToDate);
    EXPECT_TRUE(outcome->listsUpToDate);
    // Only Ann and Cat are left under ValidOnly, although the statistics cover all six records.
    EXPECT_EQ(outcome->recordsWritten, 2u);
}

TEST_F(ScrubOptionsTest, TheProgressWindowShowsEveryPass) {
    ASSERT_TRUE(run(settings(1, OutputOption::AllWithCodes)).isOk());
    using Kind = framework::ProgressEvent::Kind;
    std::vector<std::string> captions;
    std::vector<double> copyPercents, processPercents;
    int completes = 0;
    for (const auto& event : progress_.events()) {
        if (event.kind == Kind::Open) {
            EXPECT_EQ(event.text, "Scrubbing Call List...");
        }
        if (event.kind == Kind::Complete) ++completes;
        if (event.kind != Kind::Update) continue;
        // A pass sends many updates with one caption, so only a change of caption is noted. A pass
        // that came back later would be listed twice and break the expected order.
        if (captions.empty() || captions.back() != event.text) captions.push_back(event.text);
        if (event.text == "Creating Temporary Scrub File...") copyPercents.push_back(event.percent);
        if (event.text == "Processing...") processPercents.push_back(event.percent);
    }
    EXPECT_THAT(captions, ElementsAre("Creating Temporary Scrub File...", "Processing...",
                                      "Gathering Statistics...", "Removing Blank Records..."));
    // Six visible records: the copy counts from 1, the later passes from 0.
    ASSERT_EQ(copyPercents.size(), 6u);
    // The first copied record already counts as done, so the copy runs from 100/6, about 16.7, up
    // to 100. The processing pass reports the records done before the current one and starts at 0.
    EXPECT_DOUBLE_EQ(copyPercents.front(), 100.0 / 6);
    EXPECT_DOUBLE_EQ(copyPercents.back(), 100.0);
    ASSERT_EQ(processPercents.size(), 6u);
    EXPECT_DOUBLE_EQ(processPercents.front(), 0.0);
    // There are four captions but three Complete events, so a caption does not stand for a
    // completed bar of its own.
    EXPECT_EQ(completes, 3);
    // Close has to be the last event, or the window would still be open after the run.
    EXPECT_EQ(progress_.events().back().kind, Kind::Close);
}

TEST_F(ScrubOptionsTest, ACodeColumnWhoseNameATakenFieldHasGetsItsOwn) {
    // setFields starts the list afresh: none of the records from SetUp appear in the expected
    // output. ERRPHONE, the name PHONE's code column would get, is taken by a field of the list,
    // so the code column becomes ERRPHONE_2 and the field keeps its name and its note.
    setFields({{"PHONE", true, true}, {"ERRPHONE", true}});
    addRecord({"212-555-1234", "a note"});
    auto outcome = run(settings(1, OutputOption::AllWithCodes));
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    EXPECT_EQ(readFile(outcome->outputFile),
              "\"ERRPHONE_2\",\"PHONE\",\"ERRPHONE\"\r\n"
              "\"*NDNC\",\"212-555-1234\",\"a note\"\r\n");
}

TEST_F(ScrubOptionsTest, ARunWithoutAnExportedFieldToScrubIsRefused) {
    // PHONE is marked for scrubbing but not for export, so it takes no part.
    setFields({{"NAME"}, {"PHONE", false, true}});
    addRecord({"Ann", "212-555-1234"});
    auto outcome = run(settings(1, OutputOption::AllWithCodes));
    ASSERT_FALSE(outcome.isOk());
    // The refusal is both shown to the user and returned to the caller, and no output file is left
    // behind.
    EXPECT_EQ(prompter_.last().title, "Processing Error!");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.csv"));
}

// ---- Statistics --------------------------------------------------------------------------------

class ScrubStatisticsTest : public ScrubRunTest {
  protected:
    // Runs one scrubbed column of numbers, one record for each. The width of 20 leaves room for
    // forms such as "1 (212) 555-1234", which has 16 characters. A failed ASSERT here only leaves
    // this helper; the calling test goes on to its own checks.
    void scrub(const std::vector<std::string_view>& phones) {
        setFields({{"PHONE", true, true, 20}});
        for (std::string_view phone : phones) addRecord({phone});
        auto outcome = run(settings(1, OutputOption::AllWithCodes));
        ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    }
};

// The blank counter takes "" and "n/a", which leaves 12 of the 14 values examined. Those 12 are
// the sum of the other counters: 1 valid, 2 national, 2 no-sell, 1 state, 2 company, 1 incomplete,
// 2 unknown and 1 of an area code without data.
TEST_F(ScrubStatisticsTest, EveryCodeHasItsCounter) {
    // One state and two company numbers, so that the two counters cannot stand for each other.
    scrub({"2125551234", "1 (212) 555-1234", "3055550000", "3059999999", "2125552222", "2125554444",
           "212.555.4444", "555-1234", "21255512345", "+44 20 7946 0958", "2125550100", "", "n/a",
           "7185550000"});
    const std::pair<const char*, std::int64_t> expected[] = {
        {"TOTREC", 14}, {"TOTBLANK", 2}, {"TOTEXAM", 12}, {"TOTVALID", 1},
        {"TOTNDNC", 2}, {"TOTNSZN", 2},  {"TOTSDNC", 1},  {"TOTCDNC", 2},
        {"TOTINC", 1},  {"TOTUNK", 2},   {"TOTINVAC", 1},
    };
    for (const auto& [key, n] : expected) EXPECT_EQ(count(key), n) << key;
}

TEST_F(ScrubStatisticsTest, MissingAreaCodeRowsFollowTheFileRowsMostFrequentFirst) {
    // Area code 999 comes in three spellings, and all three must be counted under one row. The
    // codes met once arrive as 998, 996, 997, so neither sorting by number nor reversing would
    // give the expected order.
    scrub({"998-555-0001", "999-555-0001", "(999) 555-0002", "1-999-555-1234", "996-555-0001",
           "997-555-0001"});
    std::vector<std::pair<std::string, std::int64_t>> missing;
    const auto order = repttable_.inReportOrder();
    bool fileRowAfterMissing = false;
    for (const ReportRow* row : order) {
        if (row->rectype == "MISSAC") {
            missing.emplace_back(row->desc, row->count);
            // Rows sort upwards, so taking the count from the base puts the most frequent first:
            // with a base of 900000, a count of 3 gives 899997 and a count of 1 gives 899999.
            EXPECT_EQ(row->reptsort, kMissingAreaSortBase - row->count);
        } else if (!missing.empty()) {
            // Set when a row of the file turns up after a missing area row has been seen, which
            // would break the rule that the file's rows come first.
            fileRowAfterMissing = true;
        }
    }
    EXPECT_FALSE(fileRowAfterMissing);
    // Equal counts keep the order in which their area codes were met.
    EXPECT_THAT(
        missing,
        ElementsAre(
            std::pair<std::string, std::int64_t>{"          No NDNC data for Area Code: 999", 3},
            std::pair<std::string, std::int64_t>{"          No NDNC data for Area Code: 998", 1},
            std::pair<std::string, std::int64_t>{"          No NDNC data for Area Code: 996", 1},
            std::pair<std::string, std::int64_t>{"          No NDNC data for Area Code: 997", 1}));
    EXPECT_EQ(count("TOTINVAC"), 6);
}

// A list of several blocks of records, which the run classifies and counts on several threads:
// every code and count is the one of each value alone, in the file's order, and the missing area
// codes keep the order they were first met in across the blocks (equal counts), whichever block
// finishes first.
TEST_F(ScrubStatisticsTest, AListOfManyBlocksCountsAndCodesAsOneWalkWould) {
    const char* const kinds[] = {"2125551234", "2125550100", "3055550000", "2125552222",
                                 "2125554444", "555-1234",   "21255512345"};
    // With blocks of 16,384 records this makes two full blocks and a short third one of 7,232.
    std::vector<std::string> texts(40'000);
    // Multiplying by 5 walks through all seven kinds, and i / 7 shifts the start after each group
    // of seven. Neighbouring groups differ, so results put in the wrong place show up in the
    // comparison.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = kinds[(i * 5 + i / 7) % 7];
    texts[39'000] = "996-555-0001";  // met last, in the last block, which is short
    texts[20'000] = "998-555-0001";
    texts[5] = "997-555-0001";
    texts[16'384] = "1-999-555-0000";  // the first record of the second block
    texts[16'383] = "(995) 555-0000";  // the last of the first
    // The views point into texts, which stays unchanged and alive to the end of the test, as the
    // comparison below reads it again.
    scrub(std::vector<std::string_view>(texts.begin(), texts.end()));

    // The expected result comes from lists opened separately and from a single walk, one value at
    // a time. It shares the classification with the run but not the splitting into blocks.
    auto lists = ClassificationLists::open(*session_);
    ASSERT_TRUE(lists.isOk());
    ScrubStatistics expected;
    std::vector<std::string> lines;
    for (const std::string& text : texts) {
        const PhoneResult alone = classifyphone(text, **lists);
        expected.countRecord();
        expected.countValue(text, alone.code);
        // Codes are padded with blanks to a fixed length, as in "*INC  ", while the CSV has them
        // without the padding.
        lines.push_back("\"" + std::string(platform::trimRight(alone.code)) + "\",\"" + text +
                        "\"");
    }
    const std::string out = readFile(dir_ / "out.csv");
    std::vector<std::string> written;
    // Starts behind the names line and cuts at each CR LF. The file ends with one, so the loop
    // stops exactly at its end.
    for (std::size_t at = out.find("\r\n") + 2; at < out.size();) {
        const std::size_t end = out.find("\r\n", at);
        written.push_back(out.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_EQ(written, lines);
    EXPECT_EQ(count("TOTREC"), expected.counts().records);
    EXPECT_EQ(count("TOTEXAM"), expected.counts().examined);
    EXPECT_EQ(count("TOTVALID"), expected.counts().valid);
    EXPECT_EQ(count("TOTNDNC"), expected.counts().national);
    EXPECT_EQ(count("TOTNSZN"), expected.counts().noSell);
    EXPECT_EQ(count("TOTSDNC"), expected.counts().state);
    EXPECT_EQ(count("TOTCDNC"), expected.counts().company);
    EXPECT_EQ(count("TOTINC"), expected.counts().incomplete);
    EXPECT_EQ(count("TOTUNK"), expected.counts().unknown);
    // None of the seven kinds has a missing area code, so the five planted values account for all
    // of them.
    EXPECT_EQ(count("TOTINVAC"), 5);
    std::vector<std::string> missing;
    // The area code is the last three characters of the description. All five counts are 1, so the
    // order depends only on where each code was first met: records 5, 16,383, 16,384, 20,000 and
    // 39,000.
    for (const ReportRow* row : repttable_.inReportOrder())
        if (row->rectype == "MISSAC") missing.push_back(row->desc.substr(row->desc.size() - 3));
    EXPECT_THAT(missing, ElementsAre("997", "995", "999", "998", "996"));
}

// Counts gathered over parts of the records and added in order equal one count over them all.
TEST(ScrubStatisticsCount, PartsAddedInOrderCountAsOneWalk) {
    // 998 comes first and again later, with 997 in between, so a cut can put the same area code
    // into both parts. Cut at 3, the second part meets 997 before 998, yet the sum must still list
    // 998, 997, 996, each once.
    const std::vector<std::pair<std::string_view, std::string_view>> values = {
        {"9985550001", "*INVAC"}, {"", ""},
        {"2125550000", ""},       {"9975550001", "*INVAC"},
        {"9985550002", "*INVAC"}, {"12", "*INC  "},
        {"9965550001", "*INVAC"}};
    // Cuts at 0 and 7 leave one of the parts empty, which must change nothing when the two are
    // added.
    for (std::size_t cut : {0u, 1u, 3u, 4u, 7u}) {
        ScrubStatistics whole, first, second;
        for (std::size_t i = 0; i < values.size(); ++i) {
            whole.countValue(values[i].first, values[i].second);
            (i < cut ? first : second).countValue(values[i].first, values[i].second);
        }
        // The order matters: area codes new in second are placed behind those first already has,
        // so a later part has to be added to the earlier one.
        first.add(second);
        EXPECT_EQ(first.counts(), whole.counts()) << cut;
        EXPECT_EQ(first.missingAreas(), whole.missingAreas()) << cut;
        for (int area : {996, 997, 998})
            EXPECT_EQ(first.missingCount(area), whole.missingCount(area));
    }
}

TEST(ScrubStatisticsCount, ValuesAndCodesAsTheClassificationLeftThem) {
    ScrubStatistics statistics;
    statistics.countValue("", "");
    statistics.countValue("\t", "");            // only blanks: blank
    statistics.countValue("000-000-0000", "");  // examined, its digits form no number above 0
    // A code of blanks alone means callable, the same as an empty one, so this value counts as
    // valid.
    statistics.countValue("2125550000", "      ");
    // Area code 001 is kept as the number 1, so it is asked for below as missingCount(1).
    statistics.countValue("0015550001", "*INVAC");
    statistics.countValue("12", "*INC  ");
    StatisticsCounts expected;
    expected.blank = 2;
    // Four values are examined, but only three fall under a further counter. The fourth is
    // 000-000-0000, which has digits yet counts neither as valid nor under a code.
    expected.examined = 4;
    expected.valid = 1;
    expected.invalidArea = 1;
    expected.incomplete = 1;
    EXPECT_EQ(statistics.counts(), expected);
    EXPECT_EQ(statistics.missingCount(1), 1);
    EXPECT_THAT(statistics.missingAreas(), ElementsAre(1));
}

TEST(ScrubReportTable, AKeyWithoutARowIsNotCountedAndMissingAreasStayLastWhateverTheirCount) {
    // The text mixes CR LF and LF line ends and has an empty line in the middle, and none of this
    // may disturb the reading. LAST sorts at 899000, close below the range of the missing area
    // rows.
    auto table = ReportTable::parse(
        "\"TOTREC\",5,10,\"Records\"\r\n\r\n\"LAST\",0,899000,\"after everything\"\n");
    ASSERT_TRUE(table.isOk()) << table.status().message();
    ScrubStatistics statistics;
    statistics.countRecord();
    statistics.countValue("2125551234", "*NDNC ");  // no TOTNDNC row: not counted
    statistics.countValue("9995551234", "*INVAC");
    statistics.addTo(*table);
    table->missingArea(998).count = 950000;  // 900000 minus it would sort before every row
    // 900000 - 950000 would be -50000, ahead of TOTREC. The sorting has to keep 998 behind LAST
    // and still ahead of 999, which has a count of 1.
    table->sortMissingAreas();
    EXPECT_EQ(table->find("TOTREC")->count, 6);  // the file's starting count plus one
    EXPECT_EQ(table->find("TOTNDNC"), nullptr);
    std::vector<std::string> order;
    // Only the missing area rows carry an area code of 0 or more. They share the key MISSAC, so
    // the code is added to tell them apart.
    for (const ReportRow* row : table->inReportOrder())
        order.push_back(row->rectype + (row->areacode >= 0 ? std::to_string(row->areacode) : ""));
    EXPECT_THAT(order, ElementsAre("TOTREC", "LAST", "MISSAC998", "MISSAC999"));
}

TEST(ScrubReportTable, MalformedLinesAreNamed) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"\"TOTREC\",0,10\n", "line 1: four values are needed, 3 are there"},
        {"\n\"TOTREC\",x,10,\"a\"\n", "line 2: the count \"x\" is no whole number"},
        {"\"TOTREC\",0,1.5,\"a\"\n", "line 1: the sort value \"1.5\" is no whole number"},
        {"\"TOTREC\",0,10,\"a\n", "line 1: a quote is not closed"},
    };
    for (const auto& c : cases) {
        auto table = ReportTable::parse(c.text);
        ASSERT_FALSE(table.isOk()) << c.text;
        EXPECT_THAT(table.status().message(), HasSubstr(c.message));
    }
    // Blanks around the commas are allowed, a comma inside quotes does not split the value, a
    // doubled quote stands for one, and the last line needs no line end.
    auto quoted = ReportTable::parse("\"IMPFILE\" , 0 , 20 , \"Import, \"\"list\"\" file:\"");
    ASSERT_TRUE(quoted.isOk()) << quoted.status().message();
    EXPECT_EQ(quoted->rows().front().desc, "Import, \"list\" file:");
}

TEST_F(ScrubRunTest, ClassifyingInRunsGivesEveryValueTheCodeAndProbesOfClassifyingItAlone) {
    const std::vector<std::string> kinds = {
        "2125551234", "1 (212) 555-1234", "3055550000",  "2125552222",
        "2125554444", "555-1234",         "21255512345", "",
        "n/a",        "7185550000",       "2125550100",  "(212) 555-0001"};
    std::vector<std::string> texts;
    // 7 and 12 have no common factor, so stepping by 7 reaches all twelve kinds in a mixed order
    // instead of in runs of equal values.
    for (std::size_t i = 0; i < 150; ++i) texts.push_back(kinds[(i * 7) % kinds.size()]);
    const std::vector<std::string_view> values(texts.begin(), texts.end());
    // Each way of classifying gets lists of its own, because the lists count their probes and the
    // two totals are compared at the end.
    auto one = ClassificationLists::open(*session_);
    auto runs = ClassificationLists::open(*session_);
    ASSERT_TRUE(one.isOk() && runs.isOk());
    std::vector<PhoneResult> results(values.size());
    // Writes the result of each value to the same position, so results must be as long as values.
    classifyphones(values, results, **runs);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const PhoneResult alone = classifyphone(values[i], **one);
        EXPECT_EQ(results[i].code, alone.code) << values[i];
        EXPECT_EQ(results[i].blank, alone.blank) << values[i];
    }
    // Working in runs must neither skip nor repeat a lookup, so the number of probes has to be
    // equal as well as the codes.
    EXPECT_EQ((*runs)->probes(), (*one)->probes());
}

// Threads classifying against the same lists at once, each its own values, the area codes' bitmaps
// read by whichever thread meets them first: every value gets the code it gets alone, and the
// probes add up.
TEST_F(ScrubRunTest, ThreadsClassifyingAtOnceGiveEachValueItsCodeAndCountEveryProbe) {
    const std::vector<std::string> kinds = {"2125551234", "3055550000", "2125552222",
                                            "2125554444", "7185550000", "2125550100"};
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 4000; ++i) texts.push_back(kinds[(i * 7 + i / 3) % kinds.size()]);
    const std::vector<std::string_view> values(texts.begin(), texts.end());
    auto one = ClassificationLists::open(*session_);
    auto shared = ClassificationLists::open(*session_);
    ASSERT_TRUE(one.isOk() && shared.isOk());
    std::vector<PhoneResult> results(values.size());
    // 4,000 values divide evenly into four shares of 1,000. With a number of threads that leaves a
    // remainder, the last values would not be classified.
    constexpr std::size_t kThreads = 4;
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all four. Only
        // then are the results and the probe count read.
        std::vector<std::jthread> threads;
        const std::size_t share = values.size() / kThreads;
        for (std::size_t t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Each thread works on its own part of values and results, so they write to
                // different elements and need no lock for them. Only the lists are shared. t is
                // captured by value because the loop goes on changing it.
                classifyphones(std::span(values).subspan(t * share, share),
                               std::span(results).subspan(t * share, share), **shared);
            });
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(results[i].code, classifyphone(values[i], **one).code) << i;
    EXPECT_EQ((*shared)->probes(), (*one)->probes());
    // The threads hand no status back, so a read error met by one of them is looked for in the
    // lists after all have ended.
    EXPECT_TRUE((*shared)->failure().isOk());
}

// ---- The age of the national lists --------------------------------------------------------------

TEST_F(ScrubRunTest, TheListsAreOutOfDateOnceAnAreaCodeIsComplyDaysLessNotifyDaysOld) {
    // The limit is 31 - 5 = 26 days, counted to the second from kNow, noon on 03/15/2026. Exactly
    // 26 days is already too old. One area code past the limit is enough to make the lists out of
    // date, however new the others are.
    const struct {
        std::vector<store::DateTime> updated;  // the national area codes' last updates
        bool upToDate;
    } cases[] = {
        {{{{2026, 2, 17}, 12, 0, 0}}, false},                             // 26 days
        {{{{2026, 2, 18}, 12, 0, 0}, {{2026, 3, 1}, 0, 0, 0}}, true},     // 25 days
        {{{{2026, 2, 17}, 12, 0, 1}}, true},                              // a second short of 26
        {{{{2026, 3, 14}, 0, 0, 0}, {{2025, 12, 31}, 23, 0, 0}}, false},  // across a year
        {{store::DateTime{}}, false},  // never updated: older than any limit
        {{}, true},                    // no national area code at all
    };
    for (const auto& c : cases) {
        auto stats = session_->useTable("ACSTATS");
        // Empties the table before each case, so that only the updates of that case count.
        ASSERT_TRUE((*stats)->zap().isOk());
        for (const store::DateTime& updated : c.updated) addAreaStats("212", false, updated);
        // A state list row is not a national list.
        ASSERT_TRUE((*stats)
                        ->append({std::string("SDNC"), std::string("212"), std::int64_t{1}, false,
                                  store::DateTime{}})
                        .isOk());
        auto upToDate = nationalListsUpToDate(*session_, {31, 5}, kNow);
        ASSERT_TRUE(upToDate.isOk()) << upToDate.status().message();
        EXPECT_EQ(*upToDate, c.upToDate) << c.updated.size();
    }
    // After the last case only the state row is left. A national area code last updated on January
    // 1 makes the lists old, and the run has to say so in its report row.
    addAreaStats("305", false, {{2026, 1, 1}, 0, 0, 0});
    setFields({{"PHONE", true, true}});
    auto outcome = run(settings(1, OutputOption::AllWithCodes));
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    EXPECT_EQ(repttable_.find("DNCDATES")->desc, kListsOutOfDate);
}

// ---- Formats that cannot hold the output
// ---------------------------------------------------------

TEST_F(ScrubRunTest, OutputAWorksheetCannotHoldIsRefusedAndTheOldFileKept) {
    setFields({{"PHONE", true, true}});
    // A worksheet of this format has 8,192 rows, so 8,200 records cannot fit.
    for (int i = 0; i < 8200; ++i) addRecord({"2125550100"});
    // The old content shows whether a refused run touches a file that is already there: it must
    // still read "old" afterwards.
    testing::writeFile(dir_ / "out.wk1", "old");
    auto outcome = run(settings(4, OutputOption::AllWithCodes));
    ASSERT_FALSE(outcome.isOk());
    ASSERT_FALSE(prompter_.requests().empty());
    EXPECT_EQ(prompter_.last().title, "Processing Error!");
    EXPECT_THAT(prompter_.last().text, HasSubstr("8,200"));
    EXPECT_THAT(prompter_.last().text, HasSubstr("The output file was not written."));
    EXPECT_EQ(readFile(dir_ / "out.wk1"), "old");
    EXPECT_EQ(count("TOTREC"), 8200);  // the statistics were gathered all the same
}

TEST_F(ScrubRunTest, NamesMadeToFitAreShownBeforeTheFileIsWritten) {
    // The name has 17 characters and blanks, which the chosen format cannot take as it stands. The
    // new name is only announced: there is one message, no question, and the run succeeds.
    setFields({{"HOME PHONE NUMBER", true, true}});
    addRecord({"2125550100"});
    auto outcome = run(settings(5, OutputOption::AllWithCodes));
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_EQ(prompter_.last().title, "System Message...");
    EXPECT_THAT(prompter_.last().text, HasSubstr("\"HOME PHONE NUMBER\" is written as"));
    EXPECT_FALSE(outcome->formatChanges.empty());
}

TEST_F(ScrubRunTest, CharactersAFormatLacksAreAskedAboutAndPlainTextTurnsToUtf8) {
    setFields({{"NAME"}, {"PHONE", true, true}});
    addRecord({"Zo\xc3\xab \xe2\x98\x8e", "2125550100"});  // a telephone sign, not in Windows-1252
    // The answer is queued before the run, since the question comes up in the middle of it.
    // Answering No ends the run with a second message and without an .xls file.
    prompter_.answers().push_back(framework::box::kAnswerNo);
    auto refused = run(settings(2, OutputOption::AllWithCodes));
    ASSERT_FALSE(refused.isOk());
    ASSERT_EQ(prompter_.requests().size(), 2u);
    EXPECT_EQ(prompter_.requests()[0].title, "Procedure Request...");
    EXPECT_THAT(prompter_.requests()[0].text, HasSubstr("written as \"?\""));
    EXPECT_EQ(prompter_.requests()[1].text, "The output file was not written.");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.xls"));

    // Forgets the requests of the refused run, so that the count of one below belongs to the CSV
    // run alone.
    prompter_.clear();
    // No answer is queued here because plain text needs no question: the file is written as UTF-8
    // with the sign intact, and the user is only told.
    auto csv = run(settings(1, OutputOption::AllWithCodes));
    ASSERT_TRUE(csv.isOk()) << csv.status().message();
    EXPECT_EQ(
        readFile(csv->outputFile),
        "\"NAME\",\"ERRPHONE\",\"PHONE\"\r\n\"Zo\xc3\xab \xe2\x98\x8e\",\"\",\"2125550100\"\r\n");
    ASSERT_EQ(prompter_.requests().size(), 1u);
    EXPECT_EQ(prompter_.last().title, "System Message...");
    EXPECT_THAT(prompter_.last().text, HasSubstr("UTF-8"));
}

TEST_F(ScrubRunTest, SettingsWithoutAFileNameOrFormatOrNamingTheCallListAreRefused) {
    setFields({{"PHONE", true, true}});
    ScrubSettings unnamed = settings(1, OutputOption::ValidOnly);
    // Blanks are trimmed from the name first, so a name of blanks alone counts as missing.
    unnamed.outputName = "   ";
    EXPECT_FALSE(run(unnamed).isOk());
    ScrubSettings noFormat = settings(1, OutputOption::ValidOnly);
    noFormat.outputFormat = 7;
    EXPECT_FALSE(run(noFormat).isOk());
    EXPECT_EQ(prompter_.last().title, "Processing Error!");
    ScrubSettings itself = settings(1, OutputOption::ValidOnly);
    // The file has to exist with known content, so that the check at the end can show that the
    // refused run left it alone.
    testing::writeFile(dir_ / "calls.csv", "the call list");
    itself.outputName = "calls.csv";
    EXPECT_FALSE(run(itself).isOk());
    EXPECT_THAT(prompter_.last().text, HasSubstr("is the call list file itself"));
    EXPECT_EQ(readFile(dir_ / "calls.csv"), "the call list");
    ScrubSettings padded = settings(1, OutputOption::ValidOnly);
    // The same trimming on a usable name: the blanks are dropped and the run goes through, writing
    // spaced.csv.
    padded.outputName = "  spaced.csv  ";
    auto outcome = run(padded);
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    EXPECT_EQ(outcome->outputFile, dir_ / "spaced.csv");
}

// A check started before the run (norvane-cli starts it while the call list loads) counts only
// for the day it was made for: one made the day before would still see an inquiry that ended.
TEST_F(ScrubRunTest, AnExemptionCheckStartedForAnotherDayIsNotUsed) {
    std::filesystem::create_directory(dir_ / "resources");
    std::filesystem::copy_file(testing::sourceDir() / "resources" / "exemption_rules.csv",
                               dir_ / "resources" / "exemption_rules.csv");
    {
        auto exempts = session_->useTable("EXEMPTS");
        // An inquiry of 12/15/2025: its last day is 03/14/2026, the day before kNow.
        ASSERT_TRUE((*exempts)
                        ->append({std::string("212"), std::string("5551234"), std::string("I"),
                                  store::Date{2025, 12, 15}})
                        .isOk());
    }
    setFields({{"PHONE", true, true}});
    addRecord({"212-555-1234"});
    struct Case {
        const char* what;
        std::optional<store::Date> startedFor;
        const char* code;
    };
    // All three cases expect *NDNC, for the inquiry ended the day before the run. The third is the
    // telling one: its check would still exempt the number, so the run must notice the other day
    // and not use it.
    for (const Case& c : {
             Case{"started by the run", std::nullopt, "*NDNC"},
             Case{"started for the run's day", kNow.date, "*NDNC"},
             Case{"started the day before", store::Date{2026, 3, 14}, "*NDNC"},
         }) {
        ScrubSettings s = settings(1, OutputOption::AllWithCodes);
        // Without a date the settings hold no check and the run makes its own. share turns the
        // result into one that can be copied along with the settings.
        if (c.startedFor)
            s.exemptions =
                ExemptionCheck::openInBackground(*session_, dir_.path(), *c.startedFor).share();
        auto outcome = run(s);
        ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
        EXPECT_NE(testing::readFile(dir_ / "out.csv").find(c.code), std::string::npos)
            << c.what << ": " << testing::readFile(dir_ / "out.csv");
    }
    // The day before, the inquiry was in force: the check of that day says so.
    auto before = ExemptionCheck::openInBackground(*session_, dir_.path(), {2026, 3, 14}).get();
    ASSERT_TRUE(before.isOk());
    EXPECT_TRUE((*before)->find(2125551234).has_value());
}

}  // namespace
}  // namespace norvane::scrub
