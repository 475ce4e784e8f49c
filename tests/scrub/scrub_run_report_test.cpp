// The statistics report: its layout file, the document in report order, and its text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/report_text.h"
#include "platform/number_text.h"
#include "scrub/statistics_report.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const store::DateTime kWhen{{2026, 3, 5}, 14, 7, 9};

TEST(StatisticsReport, ShipsALayoutAndATableWithARowForEveryKeyTheRunKnows) {
    auto layout = readReportLayout(testing::sourceDir() / "resources" / "statistics_report.layout");
    ASSERT_TRUE(layout.isOk()) << layout.status().message();
    EXPECT_FALSE(layout->title.empty());
    auto table = ReportTable::read(testing::sourceDir() / "resources" / "repttable.txt");
    ASSERT_TRUE(table.isOk()) << table.status().message();
    for (std::string_view key :
         {rectype::kTotalRecords, rectype::kTotalBlank, rectype::kTotalExamined,
          rectype::kTotalValid, rectype::kTotalNational, rectype::kTotalNoSell,
          rectype::kTotalState, rectype::kTotalCompany, rectype::kTotalIncomplete,
          rectype::kTotalUnknown, rectype::kTotalInvalidArea, rectype::kListDates,
          rectype::kImportFile, rectype::kOutputFile, rectype::kTotalBusiness,
          rectype::kTotalConsent}) {
        const ReportRow* row = table->find(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->count, 0) << key;
        EXPECT_LT(row->reptsort, 10000) << key;
    }
    std::vector<std::string> keys;
    for (const ReportRow& row : table->rows()) keys.push_back(row.rectype);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a key given twice";
}

TEST(StatisticsReport, CountedRowsShowTheirCountsInReportOrder) {
    auto table = ReportTable::parse(
        "\"TOTREC\",1234567,20,\"Records\"\n"
        "\"DNCDATES\",0,10,\"LISTS\"\n"
        "\"GAP\",0,30,\"\"\n"
        "\"TOTINVAC\",2,25,\"No national data\"\n");
    ASSERT_TRUE(table.isOk()) << table.status().message();
    table->missingArea(999).count = 2;
    table->sortMissingAreas();
    auto layout = parseReportLayout(
        "# comment\n\ntitle: Scrub {date}\nheading: at {time} on {date}\n"
        "columns: What | How many\nfooter: end\n");
    ASSERT_TRUE(layout.isOk()) << layout.status().message();
    ReportDocument document = statistics_report(*table, *layout, kWhen);
    EXPECT_EQ(document.title, "Scrub 03/05/2026");
    EXPECT_THAT(document.heading, ElementsAre("at 02:07:09 PM on 03/05/2026"));
    EXPECT_THAT(document.lines,
                ElementsAre(ReportLine{"LISTS", false, 0}, ReportLine{"Records", true, 1234567},
                            ReportLine{"No national data", true, 2}, ReportLine{"", false, 0},
                            ReportLine{"          No NDNC data for Area Code: 999", true, 2}));
    EXPECT_EQ(framework::reportText(statisticsDocument(document), 40),
              "            Scrub 03/05/2026\n"
              "      at 02:07:09 PM on 03/05/2026\n"
              "----------------------------------------\n"
              "What                            How many\n"
              "----------------------------------------\n"
              "LISTS\n"
              "Records                        1,234,567\n"
              "No national data                       2\n"
              "\n"
              "          No NDNC data for Area Code: 999          2\n"
              "----------------------------------------\n"
              "end\n");
}

TEST(StatisticsReport, GroupedCounts) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234, "-1,234"}, {20000000, "20,000,000"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(platform::groupedNumber(n), text);
}

TEST(StatisticsReport, MalformedLayoutsAreNamed) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"title: a\ncolumns: a | b\ncolour: red\n", "line 3: unknown key \"colour\""},
        {"title: a\ntitle: b\ncolumns: a | b\n", "line 2: the title is given twice"},
        {"title: a\njust text\n", "line 2: a line is \"key: text\""},
        {"title: a\ncolumns: a b\n", "line 2: the two column captions are separated by |"},
        {"columns: a | b\n", "the title is missing"},
        {"title: a\n", "the columns line is missing"},
    };
    for (const auto& c : cases) {
        auto layout = parseReportLayout(c.text);
        ASSERT_FALSE(layout.isOk()) << c.text;
        EXPECT_THAT(layout.status().message(), HasSubstr(c.message));
    }
}

}  // namespace
}  // namespace norvane::scrub
