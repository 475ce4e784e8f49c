// Every binary output opened by real spreadsheet programs, which must read back the same values:
// python3-xlrd for the Excel 5.0 worksheet, Gnumeric's ssconvert and LibreOffice for the
// worksheets, the dBASE table and the workbook. A peer that is not installed is skipped with a
// message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "formats/writer_output.h"
#include "peers.h"
#include "temp_dir.h"

namespace norvane::formats {
namespace {

using norvane::testing::libreOffice;
using norvane::testing::onPath;
using norvane::testing::parseCsv;
using norvane::testing::readFile;
using norvane::testing::shellQuoted;
using norvane::testing::TempDir;
using norvane::testing::writeFile;
using norvane::testing::xlrdPython;
using Table = norvane::testing::CsvTable;
using Run = norvane::testing::CommandRun;
inline Run run(const std::string& command) {
    return norvane::testing::runCommand(command);
}

// ---- Running the peers ------------------------------------------------------------------------

// The peer's view of the first sheet of `file`, or why there is none.
struct PeerResult {
    // Empty when the peer ran but failed or produced no output; a peer that is not installed
    // yields no PeerResult at all, see readWith.
    std::optional<Table> table;
    std::string failure;
};

// Checks the file's version and code page before reading a cell. sys.exit with a string prints it
// to stderr and exits with 1, so the reason ends up in PeerResult::failure. Because each cell has
// to be text or empty, a value such as "00123" stored as a number fails here, before the tables
// are compared.
constexpr char kXlrdScript[] = R"(import csv, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
if book.biff_version != 50 or book.codepage != 1252:
    sys.exit("BIFF %s, code page %s" % (book.biff_version, book.codepage))
sheet = book.sheet_by_index(0)
out = csv.writer(sys.stdout, lineterminator="\n")
for r in range(sheet.nrows):
    if any(t not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_TEXT) for t in sheet.row_types(r)):
        sys.exit("row %d holds a cell that is not text" % r)
    out.writerow(sheet.row_values(r))
)";

PeerResult readWithXlrd(const std::string& python, const std::filesystem::path& file,
                        const TempDir& work) {
    const auto script = work / "read_xls.py";
    writeFile(script, kXlrdScript);
    // Without PYTHONIOENCODING the script's output encoding would follow the locale, and accented
    // names could fail to print or come back as other bytes. Merging stderr into stdout lets one
    // captured string serve as the table on success and as the message on failure.
    const Run result = run("PYTHONIOENCODING=utf-8 " + python + " " + shellQuoted(script) + " " +
                           shellQuoted(file) + " 2>&1");
    if (result.exitCode != 0) return {std::nullopt, "xlrd: " + result.output};
    return {parseCsv(result.output), ""};
}

PeerResult readWithSsconvert(const std::string& ssconvert, const std::filesystem::path& file,
                             const TempDir& work) {
    const auto csv = work / ("ssconvert-" + file.filename().string() + ".csv");
    const Run result = run(ssconvert + " --export-type=Gnumeric_stf:stf_csv " + shellQuoted(file) +
                           " " + shellQuoted(csv) + " 2>&1");
    // An exit code of 0 is not enough: the CSV must also exist, or the failure would surface as an
    // unreadable file instead of the peer's own message.
    if (result.exitCode != 0 || !std::filesystem::exists(csv)) {
        return {std::nullopt, "ssconvert: " + result.output};
    }
    return {parseCsv(readFile(csv)), ""};
}

// `importOptions` are what a user picks in LibreOffice's import dialog: the code page of a dBASE
// table or a Lotus worksheet, which LibreOffice does not take from the file.
PeerResult readWithLibreOffice(const std::string& soffice, const std::filesystem::path& file,
                               const TempDir& work, const std::string& importFilter) {
    // This is a directory, since LibreOffice picks the output name itself: the input's stem plus
    // ".csv". Keeping the full file name in the directory name separates inputs that differ only
    // in extension.
    const auto out = work / ("lo-" + file.filename().string());
    // A profile inside the work directory keeps the run away from the user's settings and from a
    // LibreOffice already open, which would otherwise take over the command.
    const std::string profile = "file://" + (work / "lo-profile").string();
    std::string command =
        soffice + " -env:UserInstallation=" + shellQuoted(profile) + " --headless --norestore";
    if (!importFilter.empty()) command += " --infilter=" + shellQuoted(importFilter);
    command += " --convert-to " +
               shellQuoted("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true") + " --outdir " +
               shellQuoted(out) + " " + shellQuoted(file) + " 2>&1";
    const Run result = run(command);
    const auto csv = out / (file.stem().string() + ".csv");
    if (result.exitCode != 0 || !std::filesystem::exists(csv)) {
        return {std::nullopt, "LibreOffice: " + result.output};
    }
    return {parseCsv(readFile(csv)), ""};
}

// ---- What the peers must see -------------------------------------------------------------------

enum class Peer { Xlrd, Ssconvert, LibreOffice };

const char* peerName(Peer peer) {
    switch (peer) {
        case Peer::Xlrd:
            return "python3-xlrd";
        case Peer::Ssconvert:
            return "ssconvert";
        case Peer::LibreOffice:
            return "LibreOffice";
    }
    // The switch covers every Peer, so this is reached only by a value outside the enum; it also
    // gives each path a return.
    return "";
}

// Reads `file` with `peer`; nullopt (after a skip message) when the peer is not installed.
std::optional<PeerResult> readWith(Peer peer, const std::filesystem::path& file,
                                   OutputFormat format, const TempDir& work) {
    // A case whose program is not found breaks out to the nullopt at the end. Callers rely on the
    // difference: nullopt means skip, while a PeerResult without a table means the peer ran and
    // failed.
    switch (peer) {
        case Peer::Xlrd:
            if (auto python = xlrdPython()) return readWithXlrd(*python, file, work);
            break;
        case Peer::Ssconvert:
            if (auto ssconvert = onPath("ssconvert"))
                return readWithSsconvert(*ssconvert, file, work);
            break;
        case Peer::LibreOffice:
            if (auto soffice = libreOffice()) {
                // The part after the colon names the code page and must agree with what the writer
                // encoded, or accented letters come back as different characters. The Excel
                // formats pass an empty filter, which leaves the option out and lets LibreOffice
                // detect the type.
                const std::string filter = format == OutputFormat::Dbf     ? "dBase:ANSI"
                                           : format == OutputFormat::Lotus ? "Lotus:IBMPC_850"
                                                                           : "";
                return readWithLibreOffice(*soffice, file, work, filter);
            }
            break;
    }
    return std::nullopt;
}

// Peers leave out empty cells at the end of a row; LibreOffice adds the type and width to the
// names of dBASE fields ("NAME,C,20").
Table normalised(Table table, std::size_t columns, bool dbfNames) {
    // Rows are only ever padded. With four columns, a row of two cells grows to four, but a row of
    // five stays at five, so a surplus cell still fails the comparison.
    for (auto& row : table) row.resize(std::max(row.size(), columns));
    if (dbfNames && !table.empty()) {
        // For "NAME,C,20" the comma is at 4, leaving "NAME". A name without a comma gives npos,
        // and substr then keeps it whole, so names reported plainly pass through unchanged.
        for (auto& name : table[0]) name = name.substr(0, name.find(','));
    }
    return table;
}

const std::vector<OutputColumn> kColumns = {
    {"ERRPHONE", 6}, {"PHONE", 14}, {"FIRST NAME", 20}, {"NOTES", 40}};

// The rows cover trailing blanks, an entirely empty row, a value of blanks only, leading blanks,
// embedded quotes, commas and semicolons, and digits with leading zeros. Some literals are split
// because a hex escape would otherwise swallow a following letter such as the "e" after \xb1.
const std::vector<OutputRow> kRows = {
    {"*NDNC ", "(212) 555-1234", "Jos\xc3\xa9", "He said \"call me\", later"},
    {"", "", "", ""},
    {"      ", "212-555-9876",
     "  Zo\xc3\xab \xc3\x91\xc3\xba\xc3\xb1"
     "ez",
     "O\xe2\x80\x99"
     "Brien \xe2\x80\x94 5 \xe2\x82\xac"},
    {"*INVAC", "1-999-555-1234", "\xc3\x87\xc3\xa0, \xc3\xbc; \xc3\x9f", "00123"},
};

// kRows as every format shows them: values without trailing blanks; Lotus has no place for the
// quote, the dash and the euro sign of Windows-1252.
Table expectedTable(OutputFormat format, const std::vector<std::string>& names) {
    Table table = {names};
    for (const OutputRow& row : kRows) {
        std::vector<std::string> values;
        for (const std::string& value : row) {
            // "*NDNC " has its last non-blank at 4, so five characters are kept. For an empty or
            // all-blank value npos + 1 wraps to 0 and nothing is kept. Leading blanks stay, as in
            // "  Zoë".
            std::string text(value.substr(0, value.find_last_not_of(' ') + 1));
            if (value.find_first_not_of(' ') == std::string::npos) text.clear();
            values.push_back(text);
        }
        table.push_back(values);
    }
    // Row 0 holds the names, so table[3] is the third entry of kRows and column 3 its NOTES.
    // Reordering kRows means changing these indexes.
    if (format == OutputFormat::Lotus) table[3][3] = "O?Brien ? 5 ?";
    return table;
}

struct PeerCase {
    OutputFormat format;
    std::vector<Peer> peers;
};

// Xlrd is listed for Excel5 alone, because its script rejects any other BIFF version.
const PeerCase kPeerCases[] = {
    {OutputFormat::Excel5, {Peer::Xlrd, Peer::Ssconvert, Peer::LibreOffice}},
    {OutputFormat::Lotus, {Peer::Ssconvert, Peer::LibreOffice}},
    {OutputFormat::Dbf, {Peer::Ssconvert, Peer::LibreOffice}},
    {OutputFormat::Xlsx, {Peer::Ssconvert, Peer::LibreOffice}},
};

// Plans and writes one file, returning an empty path when planning fails. It uses EXPECT because
// gtest's ASSERT macros need a function returning void, so callers must check the path before
// going on. A failed write is recorded as a test failure but still returns the path.
std::filesystem::path planAndWrite(OutputFormat format, const std::vector<OutputColumn>& columns,
                                   RowSource& rows, const TempDir& dir, OutputPlan* planOut) {
    Result<OutputPlan> plan = planOutput(format, columns, rows);
    EXPECT_TRUE(plan.isOk()) << plan.status().message();
    if (!plan.isOk()) return {};
    const auto file = dir / (std::string("scrubbed.") + outputExtension(format));
    const Status written = writeOutput(*plan, file, rows);
    EXPECT_TRUE(written.isOk()) << written.message();
    if (planOut != nullptr) *planOut = *plan;
    return file;
}

// The first row of `expected` sets the column count, so it must exist. Only the peer's table is
// normalised; `expected` has to be full width already. A failed ASSERT leaves this helper but not
// the calling test, which goes on to its next format.
void expectPeersRead(const PeerCase& c, const std::filesystem::path& file, const Table& expected,
                     const TempDir& work) {
    for (Peer peer : c.peers) {
        std::optional<PeerResult> seen = readWith(peer, file, c.format, work);
        if (!seen) {
            // A printed message rather than GTEST_SKIP, so that the remaining peers and formats
            // are still checked.
            std::printf("[  SKIPPED ] %s is not installed; %s not checked with it\n",
                        peerName(peer), file.filename().c_str());
            continue;
        }
        ASSERT_TRUE(seen->table.has_value()) << seen->failure;
        EXPECT_EQ(normalised(*seen->table, expected[0].size(), c.format == OutputFormat::Dbf),
                  expected)
            << peerName(peer) << " reading " << file.filename();
    }
}

TEST(WriterPeers, ReadTheValuesAsWritten) {
    for (const PeerCase& c : kPeerCases) {
        TempDir dir;
        MemoryRows rows(kRows);
        OutputPlan plan;
        const auto file = planAndWrite(c.format, kColumns, rows, dir, &plan);
        ASSERT_FALSE(file.empty());
        // The header is expected as the plan names it, since a format may alter the names it was
        // given. For dBASE the altered names are also pinned to literals, so a wrong plan cannot
        // simply confirm itself.
        std::vector<std::string> names;
        for (const OutputColumn& column : plan.columns) names.push_back(column.name);
        if (c.format == OutputFormat::Dbf) {
            EXPECT_EQ(names,
                      (std::vector<std::string>{"ERRPHONE", "PHONE", "FIRST_NAME", "NOTES"}));
        }
        expectPeersRead(c, file, expectedTable(c.format, names), dir);
    }
}

TEST(WriterPeers, ReadAnEmptyTableAsItsNames) {
    // Taken by value because the dBASE branch replaces the list of peers, while kPeerCases is
    // const.
    for (PeerCase c : kPeerCases) {
        TempDir dir;
        const std::vector<OutputRow> none;
        MemoryRows rows(none);
        const auto file = planAndWrite(c.format, {{"PHONE", 14}, {"NAME", 20}}, rows, dir, nullptr);
        ASSERT_FALSE(file.empty());
        if (c.format == OutputFormat::Dbf) {
            // Gnumeric's dBASE import shows a first record of '?' even when the header counts
            // none; it can only vouch for the names.
            if (auto seen = readWith(Peer::Ssconvert, file, c.format, dir)) {
                ASSERT_TRUE(seen->table.has_value()) << seen->failure;
                ASSERT_FALSE(seen->table->empty());
                EXPECT_EQ(seen->table->front(), (std::vector<std::string>{"PHONE", "NAME"}));
            }
            // Gnumeric has had its names checked above, so only LibreOffice is left to confirm
            // that the table has no records.
            c.peers = {Peer::LibreOffice};
        }
        expectPeersRead(c, file, {{"PHONE", "NAME"}}, dir);
    }
}

TEST(WriterPeers, ReadDbaseNamesMadeToFit) {
    TempDir dir;
    const std::vector<OutputColumn> columns = {
        {"ERRHOMEPHONE", 6}, {"HOMEPHONE", 14}, {"ERRHOMEPHONE2", 6}, {"Home Phone 2", 14}};
    const std::vector<OutputRow> table = {{"*NDNC", "2125551234", "", "2125559876"}};
    MemoryRows rows(table);
    OutputPlan plan;
    const auto file = planAndWrite(OutputFormat::Dbf, columns, rows, dir, &plan);
    ASSERT_FALSE(file.empty());
    // Names are cut to ten characters, with blanks turned into underscores and letters into
    // capitals. "ERRHOMEPHONE" and "ERRHOMEPHONE2" both cut to "ERRHOMEPHO", so the second gives
    // up two more characters for "_1" and still has ten. "Home Phone 2" becomes "HOME_PHONE".
    const std::vector<std::string> names = {"ERRHOMEPHO", "HOMEPHONE", "ERRHOMEP_1", "HOME_PHONE"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(plan.columns[i].name, names[i]);
    expectPeersRead({OutputFormat::Dbf, {Peer::Ssconvert, Peer::LibreOffice}}, file,
                    {names, {"*NDNC", "2125551234", "", "2125559876"}}, dir);
}

// As many rows as the format holds, numbered so that a lost or shifted row shows.
class NumberedRows : public RowSource {
  public:
    explicit NumberedRows(std::size_t count) : count_(count) {}
    std::size_t rowCount() const override { return count_; }
    // Starts the numbering again, so each pass over the source yields identical rows.
    Status rewind() override {
        next_ = 0;
        return Status::ok();
    }
    // Returns false once count_ rows are out and leaves `row` untouched. Counting up before
    // building the row makes numbering start at 1: the first row is "r1", "5551".
    Result<bool> next(OutputRow& row) override {
        if (next_ == count_) return false;
        ++next_;
        row = {"r" + std::to_string(next_), "555" + std::to_string(next_)};
        return true;
    }

  private:
    std::size_t count_;
    std::size_t next_ = 0;
};

TEST(WriterPeers, ReadAWorksheetFilledToItsLastRow) {
    // The header takes a row too: 16383 records fill 16384 rows and 8191 fill 8192. The longest
    // values still fit the columns: "r16383" is six characters and "55516383" eight.
    const struct {
        OutputFormat format;
        std::size_t records;
        Peer peer;
    } cases[] = {
        {OutputFormat::Excel5, 16383, Peer::Xlrd},
        {OutputFormat::Lotus, 8191, Peer::Ssconvert},
    };
    for (const auto& c : cases) {
        TempDir dir;
        NumberedRows rows(c.records);
        const auto file = planAndWrite(c.format, {{"ID", 6}, {"PHONE", 10}}, rows, dir, nullptr);
        ASSERT_FALSE(file.empty());
        std::optional<PeerResult> seen = readWith(c.peer, file, c.format, dir);
        if (!seen) {
            std::printf("[  SKIPPED ] %s is not installed\n", peerName(c.peer));
            continue;
        }
        ASSERT_TRUE(seen->table.has_value()) << seen->failure;
        // Fatal on a mismatch, because the lines below index into the table. The size together
        // with the first and last records shows a lost, doubled or shifted row.
        ASSERT_EQ(seen->table->size(), c.records + 1) << outputExtension(c.format);
        const std::string last = std::to_string(c.records);
        EXPECT_EQ(seen->table->back(), (std::vector<std::string>{"r" + last, "555" + last}));
        EXPECT_EQ((*seen->table)[1], (std::vector<std::string>{"r1", "5551"}));

        // One more record does not fit, and nothing is written.
        NumberedRows tooMany(c.records + 1);
        // The refusal has to come from planOutput itself: with the header, 16384 records would
        // need 16385 rows.
        EXPECT_FALSE(planOutput(c.format, {{"ID", 6}, {"PHONE", 10}}, tooMany).isOk());
    }
}

TEST(WriterPeers, ReadWorkbookTextThatLooksLikeAnEscape) {
    const auto soffice = libreOffice();
    if (!soffice) GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    // In a workbook's XML, _x0041_ stands for the character with that code, here "A". Unless the
    // writer escapes such text, LibreOffice would show "A and é" instead of what was given.
    const std::vector<OutputRow> table = {{"_x0041_ and _x00e9_"}, {"tab\there"}};
    MemoryRows rows(table);
    const auto file = planAndWrite(OutputFormat::Xlsx, {{"NOTES", 20}}, rows, dir, nullptr);
    ASSERT_FALSE(file.empty());
    PeerResult seen = readWithLibreOffice(*soffice, file, dir, "");
    ASSERT_TRUE(seen.table.has_value()) << seen.failure;
    EXPECT_EQ(*seen.table, (Table{{"NOTES"}, {"_x0041_ and _x00e9_"}, {"tab\there"}}));
}

}  // namespace
}  // namespace norvane::formats
