// A report document as plain text: the frame, the columns sharing the line, texts never cut.
#include "framework/report_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace norvane::framework {
namespace {

using report::Align;
using ::testing::HasSubstr;

report::Document alertLike() {
    report::Document document;
    document.title = "Alert";
    document.heading = {"Area codes"};
    document.printed = "03/05/2026 02:07:09 PM";
    document.columns = {
        {"Code", Align::Left, 1}, {"Numbers", Align::Right, 1}, {"Status", Align::Center, 2}};
    document.rows = {{{"212", "1,234", "Out"}}, {{"213", "5"}}};
    document.totals = {{{"Total", "1,239", "2 listed"}}};
    document.footer = {"Download them."};
    return document;
}

TEST(ReportText, FramesTheTableAndSharesTheLineByWeight) {
    // 40 characters: 4 blanks between the columns, the texts need 5 + 7 + 8, and the 16 left
    // over go 4, 4 and 8 by the weights.
    EXPECT_EQ(reportText(alertLike(), 40),
              "                 Alert\n"
              "               Area codes\n"
              "         Printed: 03/05/2026 02:07:09 PM\n"
              "----------------------------------------\n"
              "Code           Numbers       Status\n"
              "----------------------------------------\n"
              "212              1,234        Out\n"
              "213                  5\n"
              "----------------------------------------\n"
              "Total            1,239      2 listed\n"
              "----------------------------------------\n"
              "Download them.\n");
}

TEST(ReportText, ANarrowLineKeepsTheColumnsThatFitAndNeverCutsAText) {
    report::Document document;
    document.title = "A title longer than the line";
    document.columns = {{"Result", Align::Left, 4}, {"Count", Align::Right, 1}};
    document.rows = {{{"Import File:/a/very/long/folder/name/calls.csv"}},
                     {{"A counted row whose text is long", "12"}},
                     {{"Short", "3"}}};
    const std::string text = reportText(document, 30);
    EXPECT_THAT(text, HasSubstr(" A title longer than the line\n"));
    // The count column's 5 fit within an even share of the 28: it keeps them, and the text column
    // has the other 23.
    EXPECT_THAT(text, HasSubstr("\nResult" + std::string(19, ' ') + "Count\n"));
    EXPECT_THAT(text, HasSubstr("\nImport File:/a/very/long/folder/name/calls.csv\n"));
    EXPECT_THAT(text, HasSubstr("\nA counted row whose text is long     12\n"));
    EXPECT_THAT(text, HasSubstr("\nShort" + std::string(24, ' ') + "3\n"));
}

TEST(ReportText, EmptyReportShowsItsEmptyTextAndUtf8CountsCharacters) {
    report::Document document;
    document.title = "Café";
    document.columns = {{"Numéro", Align::Right, 1}};
    document.emptyText = "Nothing to list.";
    EXPECT_EQ(reportText(document, 10),
              "   Café\n"
              "----------\n"
              "    Numéro\n"
              "----------\n"
              "Nothing to list.\n"
              "----------\n");
}

}  // namespace
}  // namespace norvane::framework
