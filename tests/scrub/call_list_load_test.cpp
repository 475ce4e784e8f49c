// The file-type table, the scrub workspace, and the loading half of field selection: samples
// and the automatic marking of phone fields.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "load_test_fixture.h"
#include "scrub/call_list_loader.h"
#include "scrub/field_samples.h"
#include "scrub/file_types.h"

namespace norvane::scrub {
namespace {

using testing::Rows;

std::filesystem::path shippedFileTypes() {
    return norvane::testing::sourceDir() / "resources" / "filetypes.txt";
}

TEST(FileTypes, TheShippedTableOffersEveryLoaderOnce) {
    auto types = readFileTypes(shippedFileTypes());
    ASSERT_TRUE(types.isOk()) << types.status().message();
    std::set<std::string> codes;
    int lastOrder = -1;
    for (const FileType& type : *types) {
        SCOPED_TRACE(type.typecode);
        EXPECT_TRUE(codes.insert(type.typecode).second);
        EXPECT_NE(loaderFor(type.typecode), LoaderKind::None);
        EXPECT_GE(type.sortorder, lastOrder);
        lastOrder = type.sortorder;
        EXPECT_LE(type.filetype.size(), 60u);
        EXPECT_LE(type.extension.size(), 40u);
        EXPECT_TRUE(type.extension.starts_with("*.")) << type.extension;
        // Only spreadsheets carry names in their first row: a table's first record and the
        // first customer of an export are data, and delimited text has its own box.
        EXPECT_EQ(type.row1names, loaderFor(type.typecode) == LoaderKind::Spreadsheet);
        // A file named as the type's filter says loads, by its name alone, with a loader of the
        // same kind (a .txt may be fixed-width or a customer export: the type list decides).
        for (std::string_view ext :
             {".csv", ".dbf", ".xls", ".wks", ".wk1", ".wk3", ".wrk", ".wr1", ".iif"}) {
            std::filesystem::path file = "list" + std::string(ext);
            if (!matchesExtension(type, file)) continue;
            auto guessed = typeCodeForFile(file);
            ASSERT_TRUE(guessed.has_value()) << ext;
            EXPECT_EQ(loaderFor(*guessed), loaderFor(type.typecode)) << ext;
        }
    }
    EXPECT_EQ(codes, (std::set<std::string>{"DELIMITED", "FIXED", "DBF", "ACT", "XLS", "XL5", "XL8",
                                            "WKS", "WK1", "WK3", "WRK", "WR1", "QBP2003"}));
    EXPECT_EQ(pickerFilter(types->front()),
              "Delimited Text (Comma, Tab, Semicolon or Other) (*.csv *.txt *.tab *.prn *.asc)");
}

TEST(FileTypes, RowsAreReadAsWrittenAndBadLinesNamed) {
    auto types = parseFileTypes(
        "\"Second\",\"*.b\",2,\"  XL8 \",T\r\n\r\n\"First, with a comma\",\"*.a *.A2\",1,"
        "\"DBF\",F\n");
    ASSERT_TRUE(types.isOk()) << types.status().message();
    ASSERT_EQ(types->size(), 2u);
    EXPECT_EQ((*types)[0].filetype, "First, with a comma");
    EXPECT_EQ((*types)[1].typecode, "XL8");
    EXPECT_TRUE((*types)[1].row1names);
    EXPECT_TRUE(matchesExtension((*types)[0], "/x/LIST.a2"));
    EXPECT_FALSE(matchesExtension((*types)[0], "/x/list.b"));
    for (const char* bad : {"\"A\",\"*.a\",1,\"DBF\"\n", "\"A\",\"*.a\",one,\"DBF\",F\n",
                            "\"A\",\"*.a\",1,\"DBF\",yes\n", "\"A,\"*.a\",1,\"DBF\",F\n"}) {
        auto parsed = parseFileTypes(std::string("\"B\",\"*.b\",1,\"DBF\",F\n") + bad);
        ASSERT_FALSE(parsed.isOk()) << bad;
        EXPECT_NE(parsed.status().message().find("line 2"), std::string::npos)
            << parsed.status().message();
    }
    EXPECT_EQ(loaderFor("CSV"), LoaderKind::None);
    EXPECT_EQ(typeCodeForFile("list.dat"), std::nullopt);
    EXPECT_EQ(typeCodeForFile("LIST.WR1"), "WR1");
}

TEST(WorkTableText, ValuesAreCutBetweenCharacters) {
    EXPECT_EQ(cutToChars("Caf\xC3\xA9 Smith", 4), "Caf\xC3\xA9");
    EXPECT_EQ(cutToChars("Caf\xE9 Smith", 4), "Caf\xE9");          // Windows-1252: bytes
    EXPECT_EQ(cutToChars("\xE2\x82\xAC\xE2\x82", 2), "\xE2\x82");  // broken: bytes
    EXPECT_EQ(charLength("Caf\xC3\xA9"), 4u);
    EXPECT_EQ(charLength("Caf\xE9"), 4u);
    WorkTable table("t", {{"name", 4}});
    std::string_view values[] = {"Caf\xC3\xA9 Smith"};
    table.appendRow(values);
    EXPECT_EQ(table.value(0, 0), "Caf\xC3\xA9");
}

class FieldSelectionLoadTest : public testing::LoadTest {
  protected:
    void loadList(const std::string& text) {
        auto file = write("list.csv", text);
        ASSERT_EQ(doimportlist(*workspace_, "DELIMITED", file, false), LoadResult::Delimited);
        ASSERT_EQ(selectDelimiter(*workspace_, file, DelimiterOption::Comma, {}, true),
                  LoadResult::Select);
    }
    void setFlags(const std::set<std::string>& exported, const std::set<std::string>& scrubbed) {
        for (FieldRow row : fieldRows()) {
            row.exportflag = exported.count(row.fldname) > 0;
            row.scrubflag = scrubbed.count(row.fldname) > 0;
            ASSERT_TRUE(workspace_->fields().writeFlags(row).isOk());
        }
    }
    std::set<std::string> scrubbed() {
        std::set<std::string> names;
        for (const FieldRow& row : fieldRows())
            if (row.scrubflag) names.insert(row.fldname);
        return names;
    }
};

TEST_F(FieldSelectionLoadTest, PhoneidentTicksThePhoneFieldsMarkedForExport) {
    loadList(
        "Name,Address,Phone,Zip\nSmith,1 Main St,(212) 555-1234,10001\n"
        "Jones,2 Elm St,(212) 555-0000,10002\n");
    setFlags({"NAME", "ADDRESS", "PHONE", "ZIP"}, {});
    EXPECT_EQ(*phoneident(*workspace_), true);
    EXPECT_EQ(scrubbed(), (std::set<std::string>{"PHONE"}));

    // Not marked for export: the test does not look at it, and a tick is never cleared.
    setFlags({"NAME"}, {"ZIP"});
    EXPECT_EQ(*phoneident(*workspace_), false);
    EXPECT_EQ(scrubbed(), (std::set<std::string>{"ZIP"}));

    // Accepted and ticked already still counts.
    setFlags({"PHONE"}, {"PHONE"});
    EXPECT_EQ(*phoneident(*workspace_), true);
}

TEST_F(FieldSelectionLoadTest, SamplesAreTheFirstTwentyNonBlankValuesOfVisibleRecords) {
    std::string text = "Name,Sparse,Empty\n";
    for (int i = 1; i <= 1000; ++i)
        text +=
            "N" + std::to_string(i) + "," + (i % 200 == 0 ? "s" + std::to_string(i) : " ") + ",\n";
    loadList(text);
    auto names = showsamples(*workspace_, "NAME");
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), " N1");  // the removed header row is no sample
    EXPECT_EQ(names.back(), " N20");
    EXPECT_EQ(showsamples(*workspace_, "sparse"),
              (std::vector<std::string>{" s200", " s400", " s600", " s800", " s1000"}));
    EXPECT_TRUE(showsamples(*workspace_, "EMPTY").empty());
    EXPECT_TRUE(showsamples(*workspace_, "NOSUCH").empty());
}

TEST_F(FieldSelectionLoadTest, FieldlistIsHeldByOneProgramAtATime) {
    // Another program's scrub screen holds FIELDLIST; this one is refused, naming the table.
    workspace_.reset();
    session_.reset();
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(release[1]);
        auto session = store::DataSession::open(dataDir_);
        bool held = session.isOk() && ScrubWorkspace::open(**session).isOk();
        char answer = held ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        (void)!read(release[0], &answer, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char answer = '0';
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, '1');
    auto session = store::DataSession::open(dataDir_);
    ASSERT_TRUE(session.isOk());
    auto refused = ScrubWorkspace::open(**session);
    close(release[1]);
    waitpid(child, nullptr, 0);
    ASSERT_FALSE(refused.isOk());
    EXPECT_NE(refused.status().message().find("FIELDLIST"), std::string::npos)
        << refused.status().message();
}

}  // namespace
}  // namespace norvane::scrub
