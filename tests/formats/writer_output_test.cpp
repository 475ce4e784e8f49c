// The fit check before writing, and how a writer replaces its file.
#include "formats/writer_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"

namespace norvane::formats {
namespace {

using norvane::testing::readFile;
using norvane::testing::TempDir;
using norvane::testing::writeFile;
using ::testing::HasSubstr;

// `count` rows of `value` in every column, made as they are read; fails at row `failAt` (1-based)
// when that is not 0.
class GeneratedRows : public RowSource {
  public:
    // A `failAt` of 0 matches no row, because the counter is raised to at least 1 before it is
    // compared.
    GeneratedRows(std::size_t count, std::size_t columns, std::string value = "x",
                  std::size_t failAt = 0)
        : count_(count), columns_(columns), value_(std::move(value)), failAt_(failAt) {}
    std::size_t rowCount() const override { return count_; }
    // Only the position is reset, so a second pass gives the same rows and fails at the same one.
    Status rewind() override {
        next_ = 0;
        return Status::ok();
    }
    // The end is tested before the failure, so a `failAt` beyond the count has no effect. With
    // 5000 rows and `failAt` 4000, 3999 rows are handed out and the 4000th call returns the error,
    // leaving `row` as it was.
    Result<bool> next(OutputRow& row) override {
        if (next_ == count_) return false;
        if (++next_ == failAt_) return Status::io("The work table cannot be read.");
        row.assign(columns_, value_);
        return true;
    }

  private:
    std::size_t count_, columns_;
    std::string value_;
    std::size_t failAt_;
    std::size_t next_ = 0;
};

std::vector<OutputColumn> columnsNamed(const std::vector<std::string>& names, int width = 10) {
    std::vector<OutputColumn> columns;
    for (const std::string& name : names) columns.push_back({name, width});
    return columns;
}

std::vector<std::string> namesOf(const OutputPlan& plan) {
    std::vector<std::string> names;
    for (const OutputColumn& column : plan.columns) names.push_back(column.name);
    return names;
}

// Counts the direct entries of whatever kind, so folders, pipes and links count as well as files.
// The write tests use it to notice a temporary file left beside the target.
std::size_t filesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(PlanOutput, GivesDbaseColumnsUniqueFieldNamesThatFit) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> expected;
    };
    // A number has to fit within the ten characters too, so the name is cut further to make room:
    // "ERRHOMEPHONE2" first gives "ERRHOMEPHO", which is taken, then its first 8 characters plus
    // "_1".
    const Case cases[] = {
        // Cut to ten characters; the second cut collides and takes a number.
        {{"ERRHOMEPHONE", "HOMEPHONE", "ERRHOMEPHONE2"}, {"ERRHOMEPHO", "HOMEPHONE", "ERRHOMEP_1"}},
        // A name that fits keeps it, even when a longer name before it cuts to the same.
        {{"ERRHOMEPHONE", "ERRHOMEPHO"}, {"ERRHOMEP_1", "ERRHOMEPHO"}},
        // Upper case; names equal but for case are made distinct.
        {{"phone", "PHONE", "Phone"}, {"PHONE", "PHONE_1", "PHONE_2"}},
        // Characters a field name cannot hold, a leading digit, no name at all, non-ASCII.
        {{"First Name", "1st", "", "Zo\xc3\xab"}, {"FIRST_NAME", "F1ST", "F", "ZO_"}},
    };
    for (const Case& c : cases) {
        GeneratedRows rows(1, c.names.size());
        Result<OutputPlan> plan = planOutput(OutputFormat::Dbf, columnsNamed(c.names), rows);
        ASSERT_TRUE(plan.isOk()) << plan.status().message();
        EXPECT_EQ(namesOf(*plan), c.expected);
    }

    // "phone" sits between the two long names to show that it becomes "PHONE" without being
    // listed, which leaves two renames for three columns.
    GeneratedRows rows(1, 3);
    Result<OutputPlan> plan = planOutput(
        OutputFormat::Dbf, columnsNamed({"ERRHOMEPHONE", "phone", "ERRHOMEPHONE2"}), rows);
    ASSERT_TRUE(plan.isOk());
    // A change of case alone is no rename worth telling.
    ASSERT_EQ(plan->renames.size(), 2u);
    EXPECT_EQ(plan->renames[0].column, 0u);
    EXPECT_EQ(plan->renames[0].from, "ERRHOMEPHONE");
    EXPECT_EQ(plan->renames[0].to, "ERRHOMEPHO");
    EXPECT_EQ(plan->renames[1].to, "ERRHOMEP_1");
    // The naming rule once, then the renames one a line.
    ASSERT_EQ(plan->changes.size(), 1u);
    // All the renames share one entry of `changes`, whose lines are parted by a lone carriage
    // return. The text is compared whole, so a change of wording has to be made here as well.
    EXPECT_EQ(plan->changes[0],
              "Columns are renamed, since a dBASE field name is at most 10 letters, digits or "
              "underscores, begins with a letter and is unique.\r  \"ERRHOMEPHONE\" is written "
              "as \"ERRHOMEPHO\"\r  \"ERRHOMEPHONE2\" is written as \"ERRHOMEP_1\"");
}

TEST(PlanOutput, CutsSpreadsheetNamesLongerThanALabel) {
    // Both long names cut to the same 240 letters. The first keeps that cut; the second gives up
    // two more letters for "_1", 238 + 2 = 240. The source has no rows, so names are fitted even
    // when there is nothing else to check.
    const std::string name250(250, 'N');
    const std::string name245(245, 'N');
    GeneratedRows rows(0, 3);
    Result<OutputPlan> plan =
        planOutput(OutputFormat::Lotus, columnsNamed({name250, name245, "N"}), rows);
    ASSERT_TRUE(plan.isOk()) << plan.status().message();
    EXPECT_EQ(namesOf(*plan),
              (std::vector<std::string>{std::string(240, 'N'), std::string(238, 'N') + "_1", "N"}));
    EXPECT_EQ(plan->renames.size(), 2u);
    EXPECT_THAT(plan->changes[0], HasSubstr("240"));

    // Spreadsheets may repeat a name; only the cut ones must differ from the rest.
    GeneratedRows two(0, 2);
    plan = planOutput(OutputFormat::Excel5, columnsNamed({"PHONE", "PHONE"}), two);
    ASSERT_TRUE(plan.isOk());
    EXPECT_TRUE(plan->renames.empty());
}

TEST(PlanOutput, RefusesMoreRowsOrColumnsThanTheFormatHolds) {
    struct Case {
        OutputFormat format;
        std::size_t records;
        std::size_t columns;
        std::vector<std::string> message;  // empty: fits
    };
    // The row of column names takes one of the sheet's rows, so 16,384 rows hold 16,383 records
    // and 8,192 hold 8,191. Each limit is tried at the last count that fits and at the first that
    // does not; the CSV case goes past all of them, because text has no such limit.
    const Case cases[] = {
        {OutputFormat::Excel5, 16383, 2, {}},
        {OutputFormat::Excel5, 16384, 2, {"Excel 5.0", "16,384 rows", "16,384 records"}},
        {OutputFormat::Lotus, 8191, 2, {}},
        {OutputFormat::Lotus, 8192, 2, {"Lotus 1-2-3", "8,192 rows", "8,192 records"}},
        {OutputFormat::Excel5, 1, 256, {}},
        {OutputFormat::Excel5, 1, 257, {"256 columns", "257"}},
        {OutputFormat::Lotus, 1, 257, {"256 columns", "257"}},
        {OutputFormat::Dbf, 1, 255, {}},
        {OutputFormat::Dbf, 1, 256, {"dBASE", "255 columns", "256"}},
        {OutputFormat::Csv, 20000, 300, {}},
    };
    for (const Case& c : cases) {
        GeneratedRows rows(c.records, c.columns);
        std::vector<OutputColumn> columns;
        // The names are short and distinct and the width matches the value "x", so the counts
        // alone can cause a refusal.
        for (std::size_t i = 0; i < c.columns; ++i) columns.push_back({"C" + std::to_string(i), 1});
        Result<OutputPlan> plan = planOutput(c.format, columns, rows);
        if (c.message.empty()) {
            EXPECT_TRUE(plan.isOk())
                << outputExtension(c.format) << " " << c.records << ": " << plan.status().message();
            continue;
        }
        ASSERT_FALSE(plan.isOk()) << outputExtension(c.format) << " " << c.records;
        // A table that does not fit is Invalid; Io is the code for reading and writing that fails.
        EXPECT_EQ(plan.status().code(), Status::Code::Invalid);
        for (const std::string& part : c.message) {
            EXPECT_THAT(plan.status().message(), HasSubstr(part));
        }
    }
}

TEST(PlanOutput, RefusesValuesLongerThanTheFormatHolds) {
    const std::string e = "\xc3\xa9";  // é: one character, two bytes
    auto repeat = [](const std::string& s, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        OutputFormat format;
        std::string value;
        const char* limit;  // nullptr: fits
    };
    // Lengths are measured in characters after trailing blanks are dropped: 255 letters and three
    // blanks still fit Excel5, as do 255 é, which are 510 bytes.
    const Case cases[] = {
        {OutputFormat::Excel5, std::string(255, 'a'), nullptr},
        {OutputFormat::Excel5, repeat(e, 255), nullptr},  // characters count, not bytes
        {OutputFormat::Excel5, std::string(255, 'a') + "   ", nullptr},  // trailing blanks drop
        {OutputFormat::Excel5, std::string(256, 'a'), "255"},
        {OutputFormat::Lotus, std::string(240, 'a'), nullptr},
        {OutputFormat::Lotus, std::string(241, 'a'), "240"},
        {OutputFormat::Dbf, std::string(254, 'a'), nullptr},
        {OutputFormat::Dbf, std::string(255, 'a'), "254"},
        {OutputFormat::Xlsx, std::string(32768, 'a'), "32,767"},
    };
    for (const Case& c : cases) {
        // The long value stands in the third row, so the message has to count records from 1 and
        // the check has to read past the first rows. The column's width of 10 plays no part, since
        // values of 240 to 255 characters pass under it.
        std::vector<OutputRow> table = {{"short"}, {"short"}, {c.value}};
        MemoryRows rows(table);
        Result<OutputPlan> plan = planOutput(c.format, {{"NOTES", 10}}, rows);
        if (c.limit == nullptr) {
            EXPECT_TRUE(plan.isOk()) << outputExtension(c.format) << " " << c.value.size() << ": "
                                     << plan.status().message();
            continue;
        }
        ASSERT_FALSE(plan.isOk()) << outputExtension(c.format) << " " << c.value.size();
        EXPECT_THAT(plan.status().message(), HasSubstr(c.limit));
        EXPECT_THAT(plan.status().message(), HasSubstr("\"NOTES\""));
        EXPECT_THAT(plan.status().message(), HasSubstr("record 3"));
    }
}

TEST(PlanOutput, SetsDbaseWidthsWithinOneTo254) {
    // One column for each way a width is settled: 0 is raised to 1, 5 grows to the 11 letters of
    // "Albuquerque", 300 comes down to 254, and 2 stays.
    const std::vector<OutputColumn> columns = {
        {"EMPTY", 0}, {"CITY", 5}, {"NOTES", 300}, {"STATE", 2}};
    const std::vector<OutputRow> table = {{"", "Albuquerque", "twenty characters..", "NM"}};
    MemoryRows rows(table);
    Result<OutputPlan> plan = planOutput(OutputFormat::Dbf, columns, rows);
    ASSERT_TRUE(plan.isOk()) << plan.status().message();
    EXPECT_EQ(plan->columns[0].width, 1);
    EXPECT_EQ(plan->columns[1].width, 11);   // as wide as its longest value
    EXPECT_EQ(plan->columns[2].width, 254);  // no value needs more
    EXPECT_EQ(plan->columns[3].width, 2);
    // Each changed width is told in an entry of its own, in column order, so index 1 is CITY;
    // STATE keeps its width and adds none.
    ASSERT_EQ(plan->changes.size(), 3u);
    EXPECT_THAT(plan->changes[1], HasSubstr("\"CITY\" is written 11 characters wide"));
}

TEST(PlanOutput, FixedWidthKeepsItsPositions) {
    const std::vector<OutputColumn> columns = {{"ERRPHONE", 6}, {"PHONE", 10}};
    {
        // Trailing blanks beyond the width are padding, not data.
        const std::vector<OutputRow> table = {{"*NDNC    ", "2125551234"}};
        // "*NDNC" followed by four blanks is 9 characters in a column of 6, but only 5 without the
        // blanks, so it fits and nothing is reported.
        MemoryRows rows(table);
        Result<OutputPlan> plan = planOutput(OutputFormat::FixedWidth, columns, rows);
        ASSERT_TRUE(plan.isOk()) << plan.status().message();
        EXPECT_TRUE(plan->changes.empty());
        EXPECT_TRUE(plan->renames.empty());
    }
    {
        // The second value has 12 characters for a width of 10. A dBASE column would be widened
        // here; in fixed-width text that would move the positions a reader of the file counts on,
        // so the plan refuses.
        const std::vector<OutputRow> table = {{"", "2125551234"}, {"", "212-555-1234"}};
        MemoryRows rows(table);
        Result<OutputPlan> plan = planOutput(OutputFormat::FixedWidth, columns, rows);
        ASSERT_FALSE(plan.isOk());
        EXPECT_THAT(plan.status().message(), HasSubstr("\"PHONE\" is 10 characters wide"));
        EXPECT_THAT(plan.status().message(), HasSubstr("record 2"));
    }
    {
        // With its line break the value has 9 characters and fits in 10. It is accepted, but the
        // plan tells of the break because the value will not be written as it stands.
        const std::vector<OutputRow> table = {{"", "212\r\n5551"}};
        MemoryRows rows(table);
        Result<OutputPlan> plan = planOutput(OutputFormat::FixedWidth, columns, rows);
        ASSERT_TRUE(plan.isOk()) << plan.status().message();
        ASSERT_EQ(plan->changes.size(), 1u);
        EXPECT_THAT(plan->changes[0], HasSubstr("line breaks"));
    }
}

TEST(PlanOutput, TellsWhichCharactersTheCodePageLacks) {
    // The literal is split after \x99 because a hex escape takes in every hex digit that follows,
    // and the B of "Brien" is one.
    const std::vector<OutputRow> table = {{"O\xe2\x80\x99"
                                           "Brien"},
                                          {"\xe2\x98\x83"},
                                          {"plain"}};
    struct Case {
        OutputFormat format;
        TextEncoding encoding;
        const char* change;  // nullptr: none
    };
    // The curly apostrophe exists in Windows-1252 but not in code page 850, and the snowman is in
    // neither, hence one text for Csv and two for Lotus. Lotus uses page 850 whatever encoding is
    // asked for, and Xlsx can hold both characters.
    const Case cases[] = {
        {OutputFormat::Csv, TextEncoding::Windows1252, "1 text holds characters that Windows-1252"},
        {OutputFormat::Csv, TextEncoding::Utf8, nullptr},
        {OutputFormat::Lotus, TextEncoding::Windows1252,
         "2 texts hold characters that code page 850"},
        {OutputFormat::Xlsx, TextEncoding::Windows1252, nullptr},
    };
    for (const Case& c : cases) {
        MemoryRows rows(table);
        Result<OutputPlan> plan =
            planOutput(c.format, {{"NAME", 10}}, rows, {.textEncoding = c.encoding});
        ASSERT_TRUE(plan.isOk()) << plan.status().message();
        if (c.change == nullptr) {
            EXPECT_TRUE(plan->changes.empty()) << outputExtension(c.format);
        } else {
            ASSERT_EQ(plan->changes.size(), 1u) << outputExtension(c.format);
            EXPECT_THAT(plan->changes[0], HasSubstr(c.change));
        }
    }
}

TEST(PlanOutput, RefusesTablesWithoutColumnsOrWithBadRows) {
    // Its one row has no values and so agrees with the empty column list, which leaves the lack of
    // columns as the reason for the refusal.
    GeneratedRows none(1, 0);
    EXPECT_FALSE(planOutput(OutputFormat::Csv, {}, none).isOk());
    GeneratedRows one(1, 1);
    EXPECT_THAT(planOutput(OutputFormat::Csv, {{"A", -1}}, one).status().message(),
                HasSubstr("negative width"));
    // A row with too many values is refused at the first record; the extra value is not dropped
    // silently.
    GeneratedRows three(2, 3);
    EXPECT_THAT(planOutput(OutputFormat::Csv, columnsNamed({"A", "B"}), three).status().message(),
                HasSubstr("Record 1 has 3 values for 2 columns"));
}

// Writes with the columns as given, as writeOutput does after a plan.
Status writeAs(OutputFormat format, const std::filesystem::path& file,
               const std::vector<OutputColumn>& columns, RowSource& rows) {
    // No planOutput runs here, so names, widths and values reach the writer unchecked. The tests
    // below rely on that to make a writer meet a bad value or a failing source halfway through.
    OutputPlan plan;
    plan.format = format;
    plan.columns = columns;
    // This is the count the source announces, which need not be the number of rows it yields.
    plan.rowCount = rows.rowCount();
    return writeOutput(plan, file, rows);
}

// The tests that loop over this list cover only what is in it, so a new format has to be added
// here to be held to the same rules.
const OutputFormat kAllFormats[] = {OutputFormat::Csv,        OutputFormat::Excel5,
                                    OutputFormat::FixedWidth, OutputFormat::Lotus,
                                    OutputFormat::Dbf,        OutputFormat::Xlsx};

TEST(WriteOutput, AFailedWriteLeavesTheExistingFileAsItWas) {
    for (OutputFormat format : kAllFormats) {
        TempDir dir;
        const auto file = dir / (std::string("out.") + outputExtension(format));
        writeFile(file, "the previous output");
        // The failure comes after 3999 good rows, when a writer has already produced much of its
        // output. Writing straight into the target would have destroyed the old content by then.
        GeneratedRows rows(5000, 2, "2125551234", 4000);
        const Status status = writeAs(format, file, {{"A", 10}, {"B", 10}}, rows);
        EXPECT_EQ(status.code(), Status::Code::Io) << outputExtension(format);
        // The source's own message comes through unchanged, so the user learns that reading
        // failed, not writing.
        EXPECT_EQ(status.message(), "The work table cannot be read.");
        EXPECT_EQ(readFile(file), "the previous output") << outputExtension(format);
        EXPECT_EQ(filesIn(dir.path()), 1u) << "a temporary file was left behind";
    }
}

TEST(WriteOutput, ALimitFoundLateLeavesNoFile) {
    for (OutputFormat format : {OutputFormat::Excel5, OutputFormat::Lotus, OutputFormat::Dbf}) {
        TempDir dir;
        const auto file = dir / (std::string("out.") + outputExtension(format));
        std::vector<OutputRow> table(300, OutputRow{"short"});
        // 256 characters exceed the limit of each of the three formats (255, 240 and 254), and
        // only in the last of 300 rows, so the writer itself has to find it after 299 good ones.
        table.back()[0] = std::string(256, 'a');
        MemoryRows rows(table);
        const Status status = writeAs(format, file, {{"NOTES", 254}}, rows);
        EXPECT_EQ(status.code(), Status::Code::Invalid) << outputExtension(format);
        EXPECT_THAT(status.message(), HasSubstr("record 300"));
        // Neither the target nor a temporary file may remain.
        EXPECT_EQ(filesIn(dir.path()), 0u) << outputExtension(format);
    }
}

TEST(WriteOutput, ReplacesTheFileKeepingItsPermissions) {
    TempDir dir;
    const auto file = dir / "out.csv";
    writeFile(file, "old");
    // 0640 is neither the 0644 that new files commonly get nor the 0600 of a typical temporary
    // file, so finding it afterwards shows that the mode was taken over from the old file.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const std::vector<OutputRow> table = {{"new"}};
    MemoryRows rows(table);
    ASSERT_TRUE(writeAs(OutputFormat::Csv, file, {{"A", 3}}, rows).isOk());
    EXPECT_EQ(readFile(file), "\"A\"\r\n\"new\"\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // st_mode also holds the file type, which the mask removes.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(WriteOutput, SaysWhyTheFileCannotBeWritten) {
    TempDir dir;
    const std::vector<OutputRow> table = {{"x"}};
    MemoryRows rows(table);
    // The parent folder does not exist, and the message has to name that folder.
    const Status missing = writeAs(OutputFormat::Csv, dir / "no" / "out.csv", {{"A", 1}}, rows);
    EXPECT_EQ(missing.code(), Status::Code::Io);
    EXPECT_THAT(missing.message(), HasSubstr((dir / "no").string()));

    std::filesystem::create_directory(dir / "folder.csv");
    EXPECT_THAT(writeAs(OutputFormat::Csv, dir / "folder.csv", {{"A", 1}}, rows).message(),
                HasSubstr("is a folder"));

    if (::geteuid() != 0) {  // root writes anything
        const auto locked = dir / "locked.csv";
        writeFile(locked, "keep");
        // Replacing a file by renaming needs write permission on the folder, not on the file, and
        // this folder is writable. The refusal therefore depends on the target's own mode being
        // looked at.
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
        EXPECT_FALSE(writeAs(OutputFormat::Csv, locked, {{"A", 1}}, rows).isOk());
        EXPECT_EQ(readFile(locked), "keep");
    }
}

TEST(WriteOutput, RefusesATargetThatIsNoRegularFile) {
    TempDir dir;
    const auto fifo = dir / "pipe.csv";
    // Opening a pipe for writing waits until someone reads it, so a writer that opened this target
    // would hang the test. The kind of file has to be checked first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto device = dir / "null.csv";
    // The link leads to a device, so the check must look at what the link points to and not at the
    // link alone.
    std::filesystem::create_symlink("/dev/null", device);
    const std::vector<OutputRow> table = {{"x"}};
    for (const auto& target : {fifo, device}) {
        MemoryRows rows(table);
        const Status status = writeAs(OutputFormat::Csv, target, {{"A", 1}}, rows);
        EXPECT_EQ(status.code(), Status::Code::Invalid) << target;
        EXPECT_THAT(status.message(), HasSubstr("is not a regular file")) << target;
    }
    // Refusing is not enough: the pipe, the link and the device behind it must all still be what
    // they were, and the folder must hold just the two entries made above.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(device));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

TEST(WriteOutput, RefusesRowsThatDoNotMatchTheirCount) {
    // A source that announces 3 rows and yields 2 would leave a wrong count in the header.
    class ShortRows : public GeneratedRows {
      public:
        ShortRows() : GeneratedRows(2, 1) {}
        // next() stops at the base class's own count of 2 and does not ask rowCount(), which is
        // how the announced and the real number come apart.
        std::size_t rowCount() const override { return 3; }
    };
    for (OutputFormat format : kAllFormats) {
        TempDir dir;
        ShortRows rows;
        // The name has no extension; the plan's format alone picks the writer.
        const auto file = dir / "out";
        const Status status = writeAs(format, file, {{"A", 1}}, rows);
        EXPECT_THAT(status.message(), HasSubstr("ended after 2 records; 3 were announced"))
            << outputExtension(format);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

}  // namespace
}  // namespace norvane::formats

namespace norvane::formats {
namespace {

// The rows of a table in memory, given by position as well (the scrub's rows are so given).
class IndexedRows final : public RowSource {
  public:
    // Keeps a reference and copies nothing, so the table must outlive this object and stay
    // unchanged while it is read.
    explicit IndexedRows(const std::vector<OutputRow>& rows) : rows_(rows) {}
    std::size_t rowCount() const override { return rows_.size(); }
    Status rewind() override { return Status::ok(); }
    // Reading in order is an error here, so planning and writing can succeed only by way of
    // rowAt().
    Result<bool> next(OutputRow&) override { return Status::error("read in order"); }
    bool indexed() const override { return true; }
    // Changes nothing in the object, so several threads may call it at once, each with a row of
    // its own. The index is not checked and must be below rowCount().
    void rowAt(std::size_t index, OutputRowView& row) const override {
        row.assign(rows_[index].begin(), rows_[index].end());
    }

  private:
    const std::vector<OutputRow>& rows_;
};

// Rows made by several threads in chunks are joined in their order: the file is byte for byte
// the one the rows read in order give, over many chunks, the last one short, and the characters
// Windows-1252 lacks are counted the same. The digest taken while writing is the file's.
TEST(WriteOutput, IndexedRowsWriteTheSameFileInChunksWithItsDigest) {
    TempDir dir;
    // The star in the third name is missing from Windows-1252 as well, so the line of names is
    // also put to the test, even for the table without rows.
    const std::vector<OutputColumn> columns = {{"N", 8}, {"NAME", 10}, {"NOTE \xe2\x98\x85", 6}};
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{50'001}}) {
        std::vector<OutputRow> table;
        // Rows 0, 7, 14 and so on need quotes doubled, blanks trimmed and é converted, and rows
        // 999, 1999 up to 49,999 hold a snowman, 50 in all. Such rows are spread over the table,
        // so a chunk that is lost, repeated or out of place shows in the bytes or in the count of
        // changes.
        for (std::size_t i = 0; i < count; ++i)
            table.push_back({std::to_string(i), i % 7 == 0 ? "Jos\xc3\xa9 \"P\"  " : "Smith",
                             i % 1000 == 999 ? "\xe2\x98\x83" : ""});
        // Both sources read the same table, one in order and one by position, so a difference
        // between the files can only come from the way the rows were fetched.
        MemoryRows inOrder(table);
        IndexedRows byPosition(table);
        auto expected = planOutput(OutputFormat::Csv, columns, inOrder);
        auto plan = planOutput(OutputFormat::Csv, columns, byPosition);
        ASSERT_TRUE(expected.isOk() && plan.isOk());
        // The changes include the number of texts with missing characters, so equal lists mean
        // that the counts of the separate chunks were added up correctly.
        EXPECT_EQ(plan->changes, expected->changes) << count;
        EXPECT_EQ(plan->prepared, nullptr);
        ASSERT_TRUE(writeOutput(*expected, dir / "expected.csv", inOrder).isOk());
        platform::FileDigest digest;
        ASSERT_TRUE(writeOutput(*plan, dir / "out.csv", byPosition, &digest).isOk());
        const std::string bytes = readFile(dir / "out.csv");
        EXPECT_EQ(bytes, readFile(dir / "expected.csv")) << count;
        // Size and hash are compared with the bytes read back from the disk, so the digest has to
        // cover the line of names and the chunks in their final order.
        EXPECT_EQ(digest.size, bytes.size());
        EXPECT_EQ(digest.sha256, platform::sha256Hex(bytes));
    }
}

}  // namespace
}  // namespace norvane::formats
