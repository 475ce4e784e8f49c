// Wide call lists: as many columns as the program takes load, one more is refused with a clear
// message, and a work table of tens of thousands of columns joins its parts without a thread per
// column.

#include <gtest/gtest.h>

#include "load_test_fixture.h"
#include "scrub/call_list_loader.h"
#include "temp_dir.h"

namespace norvane::scrub {
namespace {

using testing::LoadTest;

std::string wideLine(std::size_t columns, const std::string& value) {
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) line += (c ? "," : "") + value;
    return line + "\r\n";
}

class WideLoadTest : public LoadTest {};

TEST_F(WideLoadTest, AListWiderThanTheProgramTakesIsRefusedWithItsWidth) {
    const struct {
        std::size_t columns;
        LoadResult result;
    } cases[] = {{kMaxCallListFields, LoadResult::Select},
                 {kMaxCallListFields + 1, LoadResult::Error},
                 {35'000, LoadResult::Error}};
    for (const auto& c : cases) {
        prompter_.clear();
        auto file = write("wide.csv", wideLine(c.columns, "x") + wideLine(c.columns, "2125551234"));
        ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, false), LoadResult::Delimited);
        EXPECT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, false), c.result)
            << c.columns;
        if (c.result == LoadResult::Select) {
            EXPECT_EQ(fieldRows().size(), c.columns);
            EXPECT_TRUE(messages().empty());
            continue;
        }
        ASSERT_FALSE(messages().empty()) << c.columns;
        EXPECT_EQ(messages()[0],
                  "DATAERROR: The call list has " +
                      (c.columns == 35'000 ? std::string("35,000") : std::string("1,001")) +
                      " fields; the program takes at most 1,000 fields of a "
                      "call list.\rRemove the fields you do not need and try "
                      "again.");
    }
}

TEST(WorkTableWide, TensOfThousandsOfColumnsJoinTheirParts) {
    constexpr std::size_t kColumns = 40'000;
    std::vector<WorkColumn> columns;
    for (std::size_t c = 0; c < kColumns; ++c) columns.push_back({"F" + std::to_string(c), 10});
    const std::string text(kColumns, 'v');
    auto owner = std::make_shared<std::string>(text);
    std::vector<WorkTable> parts;
    for (int p = 0; p < 3; ++p) {
        WorkTable& part = parts.emplace_back("importfile", columns);
        part.shareText(owner, *owner);
        std::vector<std::string_view> values;
        for (std::size_t c = 0; c < kColumns; ++c)
            values.push_back(std::string_view(*owner).substr(c, 1));
        part.appendRow(values);
    }
    WorkTable joined("importfile", columns);
    joined.shareText(owner, *owner);
    joined.appendRows(parts);
    ASSERT_EQ(joined.rowCount(), 3u);
    EXPECT_EQ(joined.value(2, kColumns - 1), "v");
}

// Rows made in parts by several threads, after rows already there: each in its place, values
// within the shared text kept as views into it, the others (a rebuilt value, say) copied and
// found again after the parts' texts are joined, each value fitted as appendRow fits it.
TEST(WorkTableParts, RowsMadeInPartsKeepTheirOrderTheirViewsAndTheirCopies) {
    const std::vector<WorkColumn> columns = {{"A", 4}, {"B", 10}};
    auto owner = std::make_shared<std::string>("shared text  ");
    WorkTable table("importfile", columns);
    table.shareText(owner, *owner);
    const std::string_view before[] = {"first", "row"};
    table.appendRow(before);
    constexpr std::size_t kRows = 1000;
    table.appendRowsInParts(kRows, 7, 4, [&](std::size_t i, std::vector<std::string_view>& values) {
        thread_local std::string made;
        made = "copy " + std::to_string(i) + "   ";
        values[0] = std::string_view(*owner).substr(i % 3, 6);
        if (i % 5 == 0) values[1] = made;  // others blank
    });
    ASSERT_EQ(table.rowCount(), kRows + 1);
    EXPECT_EQ(table.value(0, 0), "firs");
    EXPECT_EQ(table.value(0, 1), "row");
    for (std::size_t i = 0; i < kRows; ++i) {
        const std::string_view a = table.value(i + 1, 0);
        EXPECT_EQ(a, std::string_view(*owner).substr(i % 3, 4)) << i;
        EXPECT_GE(a.data(), owner->data()) << i;
        EXPECT_LT(a.data(), owner->data() + owner->size()) << i;
        EXPECT_EQ(table.value(i + 1, 1), i % 5 == 0 ? "copy " + std::to_string(i) : "") << i;
        EXPECT_FALSE(table.isDeleted(i + 1));
    }
}

}  // namespace
}  // namespace norvane::scrub
