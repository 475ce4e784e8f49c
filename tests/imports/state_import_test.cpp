// State lists: every state's reading and row rule, the stamps, the clear options and the totals,
// stateupdate, the files that must change nothing, an import cut short by a crash, the report,
// and the viewer's search.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstring>

#include "formats/dbf_writer.h"
#include "formats/xls_writer.h"
#include "import_fixture.h"
#include "imports/import_folder.h"
#include "imports/state_import.h"
#include "imports/state_rules.h"
#include "imports/state_statistics.h"
#include "store/data_session.h"

namespace norvane::imports {
namespace {

// Two bytes, least significant first, as worksheet records hold them.
std::string u16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A number is one integer, the area code times ten million plus the phone: 2145551234 gives 214
// and 5551234. The padding keeps leading zeros, so 2080000123 reads "208/0000123".
std::vector<std::string> shown(const std::vector<std::uint64_t>& numbers) {
    std::vector<std::string> out;
    for (std::uint64_t n : numbers)
        out.push_back(fmt::format("{:03}/{:07}", n / 10'000'000, n % 10'000'000));
    return out;
}

// Adds to the import fixture what the state tests share: the default states, short sessions for
// reading and seeding the tables, and the logic of the import screen driven without a window. The
// reading helpers open a session of their own on each call, so a check sees what was stored and
// not what the tested object holds in memory.
class StateTest : public testing::ImportTest {
  protected:
    // The base has to set up the folder first. stateupdate then adds the default states; without
    // them row() and selectState() would find nothing.
    void SetUp() override {
        ImportTest::SetUp();
        ASSERT_TRUE(stateupdate(dataDir()).isOk());
    }

    // The caller owns the session, and it ends with the caller's variable. A failed opening is
    // recorded as a test failure here.
    std::unique_ptr<store::DataSession> session() {
        auto opened = store::DataSession::open(dataDir());
        EXPECT_TRUE(opened.isOk());
        return std::move(*opened);
    }

    // The numbers of a state, in record order.
    std::vector<std::string> numbersOf(const std::string& state) {
        // Repeated numbers stay in the list, which is how a double import shows.
        auto s = session();
        return shown(*(*s->useStates())->numbers(state));
    }

    // Returns a copy, which stays valid after the session ends. An unknown code is recorded as a
    // failure and gives an empty row, so the test runs on to its other checks.
    StateRow row(const std::string& code) {
        auto s = session();
        auto rows = stateRows(*s);
        for (const StateRow& r : *rows)
            if (r.state == code) return r;
        ADD_FAILURE() << "no row " << code;
        return {};
    }

    // Writes to STATEDNC alone and leaves the totals in STATELIST as they are. The next screen
    // that opens finds them different and recounts, so row().count is right only after that.
    void seedNumbers(const std::string& state, const std::vector<std::uint64_t>& numbers) {
        auto s = session();
        auto states = s->useStates(store::OpenMode::Exclusive);
        ASSERT_TRUE((*states)->appendNumbers(state, numbers).isOk());
        ASSERT_TRUE(s->close("STATEDNC").isOk());
    }

    // The import screen's logic, opened, with `code` selected.
    std::unique_ptr<StateImport> screen(const std::string& code) {
        // The pause is set to zero before open(), which already shows a status message. Opening
        // can also recount and store the totals, so this helper may change the data.
        auto logic = std::make_unique<StateImport>(work_, utilities_);
        logic->setStatusPause(std::chrono::milliseconds(0));
        EXPECT_TRUE(logic->open());
        EXPECT_TRUE(logic->selectState(code));
        return logic;
    }

    // The import button for a file of the import folder; questions answered Yes.
    ImportButtonResult importButton(const std::string& code, const std::filesystem::path& path,
                                    StateClear clear = StateClear::State) {
        // Goes through the steps of a person at the screen. At most one of the two clicks turns an
        // option on, and None turns both off, so neither click meets a disabled option. Each call
        // uses a new logic object, so no option is left over from an earlier import.
        auto logic = screen(code);
        EXPECT_TRUE(logic->fileChosen(path));
        logic->cleartableClick(clear == StateClear::All);
        logic->clearstateClick(clear == StateClear::State);
        return logic->importbutton();
    }
};

// Each state's reading and row rule on a small file, straight through readStateRows.
TEST_F(StateTest, EveryStateReadsItsLayoutAndStoresWhatItsRuleAccepts) {
    // stored holds the expected numbers in reading order. notNumbers counts rows that pass the
    // state's row rule but do not give a number; rows that fail the rule are in neither.
    struct Case {
        const char* state;
        const char* name;
        std::string text;
        std::vector<std::string> stored;
        std::int64_t notNumbers = 0;
    };
    // Some rows traced. Florida: the indented line passes the length test once trimmed, but its
    // characters 1-3 as read are two blanks and a 3, so it is the one counted in notNumbers.
    // Indiana CSV: "317-555-1234" is cut to "317-555-12", ten characters but no number. Texas: 214
    // with 9725551235 gives 214/5551235, because the area code comes from the first field alone,
    // while 5551236 is too short for a second field.
    const std::vector<Case> cases{
        // The first comma is the 11th character, whatever comes before it.
        {"CO",
         "co.txt",
         "3035551234,A\n303555123,B\n3035551234\n303-555-12,C\n",
         {"303/5551234"},
         1},
        // Ten characters long with blanks at the ends removed; characters 1-3 and 4-10 as read.
        {"FL",
         "fl.txt",
         "3055551234\n  3055551234  \n305-555-1234\n0000000000\n305555123\n",
         {"305/5551234"},
         1},
        {"MO", "mo.TXT", "3145551234 \n", {"314/5551234"}},
        {"ID", "id.txt", "2085551234\n", {"208/5551234"}},
        // The first ten characters of the line.
        {"IN", "in.txt", "3175551234xyz\n 317555123\n", {"317/5551234"}},
        // The first field cut to ten characters: dashes pass the length test, and are not stored.
        {"IN", "in.Csv", "\"317-555-1234\",x\n3175551234,a\n", {"317/5551234"}, 1},
        {"LA", "la.dat", ",2255551234\n\"2255551235\"\n", {"225/5551235"}},
        {"OK", "ok", "4055551234,Smith\n", {"405/5551234"}},
        {"TN", "tn.txt", "6155551234,x\n615555123\n", {"615/5551234"}},
        // Area code and seven digits, trimmed.
        {"PA",
         "pa.csv",
         "215,5551234\n \"215\" , 5551235 \n215,2155551236\n000,0000000\n",
         {"215/5551234", "215/5551235"}},
        // The area code of the first field, the last seven digits of the second.
        {"TX",
         "tx.txt",
         "214\t2145551234\n214\t9725551235\n214\t5551236\n\"972\"\t\"9725550000\"\n",
         {"214/5551234", "214/5551235", "972/5550000"}},
        {"MA", "ma_01152026.txt", "5085551234 extra\n508555123\n", {"508/5551234"}},
        {"MS", "ms.txt", "6015551234\n", {"601/5551234"}},
        {"WI", "wi.txt", "4145551234\n", {"414/5551234"}},
        {"WY", "wy.txt", "3075551234\n", {"307/5551234"}},
        {"XX", "xx.csv", "9995551234,own list\n", {"999/5551234"}},
        // No row rule: nothing is stored.
        {"MN", "mn.txt", "6125551234\n", {}},
        {"NY", "ny.txt", "2125551234\n", {}},
    };
    for (const Case& c : cases) {
        // One test runs through the whole table, so a failure needs the state and file name to
        // show which case it was.
        SCOPED_TRACE(std::string(c.state) + " " + c.name);
        auto path = file(c.name, c.text);
        // The plan depends on the state and on the file's ending, in capitals or not: the same
        // Indiana state is read by line from in.txt and by field from in.Csv.
        auto rows = readStateRows(statePlan(c.state, path), path);
        ASSERT_TRUE(rows.isOk()) << rows.status().message();
        EXPECT_EQ(shown(rows->numbers), c.stored);
        EXPECT_EQ(rows->notNumbers, c.notNumbers);
    }
}

TEST_F(StateTest, IdahoSpreadsheetsAndIndianaTablesAreReadByTheirFields) {
    // Idaho: area code, prefix and suffix in the first three columns of any worksheet. The first
    // row (the column names) is no number.
    auto sheet = importDir_ / "idaho.XLS";
    std::vector<formats::OutputRow> cells{
        {"208", "555", "1234"}, {"0", "555", "1234"}, {"", "", ""}, {"208", "55a", "1234"}};
    formats::MemoryRows sheetRows(cells);
    ASSERT_TRUE(formats::writeXls(sheet, {{"areacode", 8}, {"prefix", 6}, {"suffix", 6}}, sheetRows)
                    .isOk());
    auto idaho = readStateRows(statePlan("ID", sheet), sheet);
    ASSERT_TRUE(idaho.isOk()) << idaho.status().message();
    EXPECT_EQ(shown(idaho->numbers), (std::vector<std::string>{"208/5551234"}));
    EXPECT_EQ(idaho->notNumbers, 1);

    // Number cells that lost their leading zeros get them back; text cells are read as they
    // were typed, so a text "20" is no area code and a text "123" no suffix. An Excel 2.1
    // worksheet: BOF, INTEGER and NUMBER cells, LABEL cells, EOF.
    auto cell = [](std::uint16_t type, std::uint16_t row, std::uint16_t col,
                   const std::string& content) {
        const std::string body = u16(row) + u16(col) + std::string(3, '\0') + content;
        return u16(type) + u16(static_cast<std::uint16_t>(body.size())) + body;
    };
    auto integer = [&](std::uint16_t row, std::uint16_t col, std::uint16_t value) {
        return cell(0x0002, row, col, u16(value));
    };
    auto number = [&](std::uint16_t row, std::uint16_t col, double value) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &value, 8);
        return cell(0x0003, row, col, bytes);
    };
    auto label = [&](std::uint16_t row, std::uint16_t col, const std::string& text) {
        return cell(0x0004, row, col, std::string(1, static_cast<char>(text.size())) + text);
    };
    const std::string biff2 =
        u16(0x0009) + u16(4) + u16(2) + u16(0x0010) +                    // BOF
        integer(0, 0, 20) + integer(0, 1, 55) + number(0, 2, 123) +      // 020/055/0123
        label(1, 0, "20") + integer(1, 1, 555) + integer(1, 2, 1234) +   // text area code
        integer(2, 0, 208) + label(2, 1, "555") + label(2, 2, "123") +   // text suffix
        label(3, 0, "208") + label(3, 1, "555") + label(3, 2, "0123") +  // text, whole
        u16(0x000A) + u16(0);                                            // EOF
    auto zeros = importDir_ / "zeros.XLS";
    norvane::testing::writeFile(zeros, biff2);
    auto padded = readStateRows(statePlan("ID", zeros), zeros);
    ASSERT_TRUE(padded.isOk()) << padded.status().message();
    EXPECT_EQ(shown(padded->numbers), (std::vector<std::string>{"020/0550123", "208/5550123"}));
    EXPECT_EQ(padded->notNumbers, 2);

    // Indiana: the field named phonenum, whatever its case, wherever it stands.
    auto table = importDir_ / "indiana.dbf";
    std::vector<formats::OutputRow> records{{"Smith", "3175551234"}, {"Jones", "317555123"}};
    formats::MemoryRows tableRows(records);
    ASSERT_TRUE(formats::writeDbf(table, {{"NAME", 10}, {"PHONENUM", 12}}, tableRows).isOk());
    auto indiana = readStateRows(statePlan("in", table), table);
    ASSERT_TRUE(indiana.isOk()) << indiana.status().message();
    EXPECT_EQ(shown(indiana->numbers), std::vector<std::string>{"317/5551234"});

    auto other = importDir_ / "other.dbf";
    formats::MemoryRows otherRows(records);
    ASSERT_TRUE(formats::writeDbf(other, {{"NAME", 10}, {"PHONE", 12}}, otherRows).isOk());
    auto refused = readStateRows(statePlan("IN", other), other);
    ASSERT_FALSE(refused.isOk());
    EXPECT_NE(refused.status().message().find("phonenum"), std::string::npos);
}

TEST_F(StateTest, AnImportStampsTheStateAndCountsWhatItStored) {
    // The third argument is the file's own time, and it becomes the state's last update.
    auto path = file("texas.txt", "214\t2145551234\n214\t2145551235\n", "2026-11-15 13:14:15");
    ASSERT_TRUE(importButton("TX", path).ran);
    StateRow texas = row("TX");
    EXPECT_EQ(texas.count, 2);
    EXPECT_EQ(store::formatDateTime(texas.lastupdate), "11/15/2026 01:14:15 PM");
    // 90 days on, across the year's end.
    EXPECT_EQ(store::formatDate(texas.nextupdate), "02/13/2027");
    EXPECT_EQ(countText(1234567), "1,234,567");
    // Zero shows as empty text, so a state without numbers has a blank count in the report too.
    EXPECT_EQ(countText(0), "");

    // Massachusetts: the date at the end of the name, at midnight; not the file's own date.
    auto ma = file("MA_DNC_01312026.txt", "5085551234\n", "2026-03-04 05:06:07");
    ASSERT_TRUE(importButton("MA", ma).ran);
    StateRow massachusetts = row("MA");
    EXPECT_EQ(store::formatDateTime(massachusetts.lastupdate), "01/31/2026 12:00:00 AM");
    // From January 31, 28 days of February, 31 of March and 30 of April make 89; the 90th is May
    // 1.
    EXPECT_EQ(store::formatDate(massachusetts.nextupdate), "05/01/2026");
}

TEST_F(StateTest, TheClearOptionsDecideWhatAnImportReplaces) {
    // Florida's two numbers are there to show what an import for Texas does to another state.
    seedNumbers("FL", {3055550001, 3055550002});
    auto stamp = file("seed.txt", "x\n");
    auto texas = file("texas.txt", "214\t2145551234\n214\t2145551235\n");
    ASSERT_TRUE(importButton("TX", texas, StateClear::None).ran);
    // Without clearing, the same numbers again are stored twice.
    ASSERT_TRUE(importButton("TX", texas, StateClear::None).ran);
    EXPECT_EQ(row("TX").count, 4);
    // The second import is added after the first, in the same order, and nothing is merged.
    EXPECT_EQ(numbersOf("TX"), (std::vector<std::string>{"214/5551234", "214/5551235",
                                                         "214/5551234", "214/5551235"}));
    // Clearing the state replaces its numbers and leaves the others.
    ASSERT_TRUE(importButton("TX", texas, StateClear::State).ran);
    EXPECT_EQ(row("TX").count, 2);
    EXPECT_EQ(row("FL").count, 2);
    // Clearing all empties every other state: count 0, last update empty, next update kept.
    auto florida = file("florida.txt", "3055551234\n", "2026-05-01 08:00:00");
    ASSERT_TRUE(importButton("FL", florida, StateClear::State).ran);
    // Kept for comparison, because the import that clears everything must leave this date alone.
    const store::Date texasNext = row("TX").nextupdate;
    ASSERT_TRUE(importButton("FL", florida, StateClear::All).ran);
    EXPECT_EQ(row("TX").count, 0);
    EXPECT_TRUE(row("TX").lastupdate.isBlank());
    EXPECT_EQ(row("TX").nextupdate, texasNext);
    EXPECT_EQ(row("FL").count, 1);
    (void)stamp;
}

TEST_F(StateTest, MinnesotaStoresNothingButGetsAFreshUpdateBeforeDate) {
    auto path = file("mn.txt", "6125551234\n", "2026-03-04 05:06:07");
    // The import counts as run although it stores no number.
    ASSERT_TRUE(importButton("MN", path).ran);
    StateRow minnesota = row("MN");
    EXPECT_EQ(minnesota.count, 0);
    EXPECT_TRUE(minnesota.lastupdate.isBlank());
    // The file's date decides even here: March 4 and 90 days is June 2. Only the last update stays
    // blank.
    EXPECT_EQ(store::formatDate(minnesota.nextupdate), "06/02/2026");
}

TEST_F(StateTest, FilesThatCannotBeImportedChangeNothing) {
    // One number for each state in the table below, so a count of 1 afterwards shows that nothing
    // was cleared or added.
    seedNumbers("MA", {5085550001});
    seedNumbers("IN", {3175550001});
    seedNumbers("TN", {6155550001});
    struct Case {
        const char* state;
        const char* name;
        const char* says;
    };
    // The first three names fail in different ways: no date at all, month 13, and February 30,
    // which has eight digits but is no day of the calendar.
    for (const Case& c : std::vector<Case>{
             {"MA", "MA_DNC.txt", "must end in the list's date as MMDDYYYY"},
             {"MA", "MA_DNC_13012026.txt", "must end in the list's date as MMDDYYYY"},
             {"MA", "MA_DNC_02302026.txt", "must end in the list's date as MMDDYYYY"},
             {"IN", "indiana.xls", "read from files ending in TXT, CSV or DBF"},
             {"TN", "tennessee.csv", "read from files ending in TXT"},
         }) {
        SCOPED_TRACE(c.name);
        // Forgets the message of the case before, so that the check for exactly one request holds
        // each time.
        prompter_.clear();
        auto path = file(c.name, "5085551234\n");
        const StateRow before = row(c.state);
        // Clearing all is the option that would do the most damage, so the refusal has to come
        // before any row is deleted.
        auto result = importButton(c.state, path, StateClear::All);
        EXPECT_FALSE(result.ran);
        // The one request is the refusal itself; the question about deleting is not asked for a
        // file that cannot be used.
        ASSERT_EQ(prompter_.requests().size(), 1u);
        EXPECT_NE(prompter_.last().text.find(c.says), std::string::npos) << prompter_.last().text;
        EXPECT_EQ(row(c.state).count, 1);
        EXPECT_EQ(row(c.state).lastupdate, before.lastupdate);
    }
    // A file that is not there: the import button's own message.
    prompter_.clear();
    auto logic = screen("TX");
    // Sets the name directly, as if typed. The message repeats it in capitals.
    logic->setFileName("missing.txt");
    EXPECT_FALSE(logic->importbutton().ran);
    EXPECT_EQ(
        prompter_.last().text,
        "MISSING.TXT does not exist in the default NDNC path!\r\rPlease select another file...");
    // Looked at once more at the end, after the attempts for the other states, which also had the
    // clear-all option on.
    EXPECT_EQ(numbersOf("MA").size(), 1u);
}

TEST_F(StateTest, TheImportButtonAsksByTheOptionsAndANoChangesNothing) {
    seedNumbers("TX", {2145550001});
    auto path = file("texas.txt", "214\t2145551234\n");
    struct Case {
        StateClear clear;
        const char* type;
        const char* begins;
    };
    // Importing without clearing is asked about too, since it can store numbers a second time.
    for (const Case& c : std::vector<Case>{
             {StateClear::All, "BIGQUESTION",
              "You have indicated that you want to DELETE ALL records in the\rState DNC table"},
             {StateClear::State, "BIGQUESTION",
              "You have indicated that you want to DELETE ALL TEXAS\rrecords in the State DNC"},
             {StateClear::None, "BIGGERQUESTION",
              "By not choosing to remove existing records before importing new data,\r"}}) {
        prompter_.clear();
        // Set again in each round, after clear(), so that each question meets a No.
        prompter_.answers() = {framework::box::kAnswerNo};
        auto result = importButton("TX", path, c.clear);
        EXPECT_FALSE(result.ran);
        // After a No the caller is told to put the focus back on the file name.
        EXPECT_TRUE(result.focusFileName);
        ASSERT_EQ(prompter_.requests().size(), 1u) << c.type;
        // rfind from position 0 can match only at the start, so this tests how the text begins.
        EXPECT_EQ(prompter_.last().text.rfind(c.begins, 0), 0u) << prompter_.last().text;
        EXPECT_EQ(numbersOf("TX"), std::vector<std::string>{"214/5550001"});
    }
    // An empty file name stops before anything else.
    prompter_.clear();
    auto logic = screen("TX");
    EXPECT_FALSE(logic->importbutton().ran);
    EXPECT_EQ(prompter_.last().text,
              "You must select a file before the translation process can continue!");
}

TEST_F(StateTest, ClearOptionsExcludeEachOtherAndTheImportResetsOnlyClearAll) {
    auto logic = screen("TX");
    // The captions use different forms of the selected state: its name in capitals, its code, and
    // its name as stored.
    EXPECT_EQ(logic->clearstateCaption(), "Delete existing TEXAS records before import");
    EXPECT_EQ(logic->viewnumbersCaption(), "View TX Numbers");
    EXPECT_EQ(logic->pickerTitle(), "Select Texas Import File");
    logic->cleartableClick(true);
    // Turning one option on disables the other, and a click on a disabled option has no effect. So
    // the two cannot both be on, and the first has to be turned off before the second can be
    // chosen.
    EXPECT_FALSE(logic->controls().clearstateEnabled);
    logic->clearstateClick(true);  // disabled: ignored
    EXPECT_FALSE(logic->controls().clearstate);
    logic->cleartableClick(false);
    logic->clearstateClick(true);
    EXPECT_FALSE(logic->controls().cleartableEnabled);
    logic->clearstateClick(false);

    logic->cleartableClick(true);
    ASSERT_TRUE(logic->fileChosen(file("texas.txt", "214\t2145551234\n")));
    ASSERT_TRUE(logic->importbutton().ran);
    // A finished import empties the file name and turns off clear-all, so a second press cannot
    // repeat the deletion by accident.
    EXPECT_EQ(logic->controls().Stdtextbox1, "");
    EXPECT_FALSE(logic->controls().cleartable);
    EXPECT_TRUE(logic->controls().clearstateEnabled);
    // The recount leaves the grid at its first row in name order.
    EXPECT_EQ(logic->selectedRow()->state, "CO");
}

// "Delete existing ... records" keeps its tick after an import: the next import of the state
// asks its question again and replaces the state's numbers once more.
TEST_F(StateTest, ClearStateKeepsItsTickAndClearsAgainOnTheNextImport) {
    seedNumbers("TX", {2145550001, 2145550002});
    auto logic = screen("TX");
    logic->clearstateClick(true);
    ASSERT_TRUE(logic->fileChosen(file("texas.txt", "214\t2145551234\n")));
    ASSERT_TRUE(logic->importbutton().ran);
    EXPECT_TRUE(logic->controls().clearstate);
    EXPECT_TRUE(logic->controls().clearstateEnabled);
    EXPECT_FALSE(logic->controls().cleartable);
    EXPECT_FALSE(logic->controls().cleartableEnabled);
    EXPECT_EQ(numbersOf("TX"), (std::vector<std::string>{"214/5551234"}));

    ASSERT_TRUE(logic->selectState("TX"));
    ASSERT_TRUE(logic->fileChosen(file("texas2.txt", "214\t2145551235\n")));
    prompter_.clear();
    ASSERT_TRUE(logic->importbutton().ran);
    ASSERT_FALSE(prompter_.requests().empty());
    EXPECT_EQ(prompter_.requests().front().text.rfind(
                  "You have indicated that you want to DELETE ALL TEXAS\r", 0),
              0u);
    EXPECT_EQ(numbersOf("TX"), (std::vector<std::string>{"214/5551235"}));
    EXPECT_TRUE(logic->controls().clearstate);
}

TEST_F(StateTest, OpeningRecountsWhenTheTotalsDisagree) {
    // The seeds go past the totals, so STATELIST still has none of these numbers when the screen
    // opens.
    seedNumbers("TX", {2145550001, 2145550002, 2145550003});
    seedNumbers("CO", {3035550001});
    progress_.clear();
    auto logic = screen("TX");
    EXPECT_EQ(row("TX").count, 3);
    EXPECT_EQ(row("CO").count, 1);
    ASSERT_FALSE(progress_.events().empty());
    EXPECT_EQ(progress_.events().front().text, "Calculating State DNC totals...");
    // Agreeing totals: no recount.
    progress_.clear();
    // The first opening stored the new totals, so this one has nothing to calculate and opens no
    // progress window.
    screen("TX");
    EXPECT_TRUE(progress_.events().empty());
    // The status message of the check stood while it ran.
    EXPECT_TRUE(std::any_of(status_.events().begin(), status_.events().end(), [](const auto& e) {
        return e.kind == framework::StatusEvent::Kind::Show &&
               e.text == "Checking Statistic Totals...";
    }));
}

TEST_F(StateTest, StateupdateAddsOnlyTheMissingDefaultStates) {
    {
        auto s = session();
        auto list = s->useTable("STATELIST");
        // A renamed row stays as it is; a deleted row does not count.
        auto texas = (*list)->seek("state", "TX", false);
        ASSERT_TRUE((*list)->update(**texas, "name", std::string("Lone Star")).isOk());
        auto colorado = (*list)->seek("state", "CO", false);
        // Deleting only marks the record; it stays in the file and in recordCount().
        ASSERT_TRUE((*list)->markDeleted(**colorado).isOk());
    }
    ASSERT_TRUE(stateupdate(dataDir()).isOk());
    // The second run must find all the default states there and add nothing.
    ASSERT_TRUE(stateupdate(dataDir()).isOk());
    auto s = session();
    auto rows = stateRows(*s);
    ASSERT_EQ(rows->size(), 15u);
    EXPECT_EQ(row("TX").name, "Lone Star");
    EXPECT_EQ(row("CO").count, 0);
    EXPECT_TRUE(row("CO").lastupdate.isBlank());
    // Fifteen rows in use and the deleted Colorado: the state came back as a new record, and the
    // old one was not revived. That is also why its count and date start empty.
    EXPECT_EQ(*(*s->useTable("STATELIST"))->recordCount(), 16);
    // Without the table file nothing happens.
    s.reset();
    // The session is let go before the file is removed. stateupdate must then succeed without
    // creating the table again.
    std::filesystem::remove(store::tableFile(dataDir(), "STATELIST"));
    EXPECT_TRUE(stateupdate(dataDir()).isOk());
    EXPECT_FALSE(std::filesystem::exists(store::tableFile(dataDir(), "STATELIST")));
}

// A progress window that ends the process at a caption, as a crash would.
class CrashAt : public framework::ProgressWindow {
  public:
    // Takes the beginning of a caption, so a caption that goes on with changing text still
    // matches.
    explicit CrashAt(std::string caption) : caption_(std::move(caption)) {}
    void open(const std::string&) override {}
    void update(double, const std::string& caption) override {
        // _exit runs no destructors and flushes nothing, so an open transaction is neither
        // committed nor rolled back. Code 3 tells this end from the 0 of an import that ran
        // through.
        if (caption.rfind(caption_, 0) == 0) _exit(3);
    }
    void complete() override {}
    void close() override {}

  private:
    std::string caption_;
};

TEST_F(StateTest, AnImportCutShortByACrashLeavesBothTablesAsTheyWere) {
    seedNumbers("TX", {2145550001, 2145550002});
    seedNumbers("FL", {3055550001});
    auto before = screen("TX");  // recounts
    const StateRow texas = row("TX");
    std::string text;
    // The phones run from 2000000 to 2199999, seven digits throughout, under area code 972, so a
    // row that stayed behind could not be taken for a seeded one.
    for (int i = 0; i < 200'000; ++i) text += fmt::format("972\t972{:07}\n", 2'000'000 + i);
    auto path = file("texas.txt", text, "2026-07-01 00:00:00");
    // The crash has to end a process, so the import runs in a child while the parent lives on to
    // look at the files.
    pid_t child = fork();
    if (child == 0) {
        CrashAt crash("Processing State: TX");
        // In place only in the child; the parent keeps the fixture's own progress window.
        framework::ScopedPorts ports(framework::Ports{&prompter_, &crash, &status_, nullptr});
        importButton("TX", path, StateClear::All);
        // Reached if the caption did not come. The child must not return into the test runner,
        // which would carry on with the tests a second time.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the import did not reach the point of the crash";
    // A journal left on disk is the sign of an unfinished transaction. This has to be checked
    // before the first read below, because SQLite rolls back and removes the journal when the
    // database is next used.
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "STATEDNC.db-journal") ||
                std::filesystem::exists(dataDir() / "norvane.dbc-journal"))
        << "the crash left nothing to roll back";
    // The child had asked to clear all states, so both the deleted rows of Texas and those of
    // Florida have to be back, and the totals with them.
    EXPECT_EQ(numbersOf("TX"), (std::vector<std::string>{"214/5550001", "214/5550002"}));
    EXPECT_EQ(numbersOf("FL"), std::vector<std::string>{"305/5550001"});
    EXPECT_EQ(row("TX").lastupdate, texas.lastupdate);
    EXPECT_EQ(row("TX").count, 2);
}

TEST_F(StateTest, TheStatisticsReportListsTheStatesAsTheGridShowsThem) {
    auto path = file("texas.txt", "214\t2145551234\n214\t2145551235\n", "2026-03-04 05:06:07");
    ASSERT_TRUE(importButton("TX", path).ran);
    framework::RecordingReport report;
    // The report port is the fifth place. The fixture's other ports are passed on, since this
    // object takes their place until the test ends.
    framework::ScopedPorts ports(
        framework::Ports{&prompter_, &progress_, &status_, nullptr, &report});
    // The time is passed in, so the printed stamp does not depend on the clock.
    screen("TX")->printbutton({{2026, 3, 5}, 9, 0, 0});
    ASSERT_EQ(report.documents().size(), 1u);
    const auto& document = report.documents().front();
    EXPECT_EQ(document.name, "vyxstate_statistics");
    EXPECT_EQ(document.printed, "03/05/2026 09:00:00 AM");
    ASSERT_EQ(document.rows.size(), 15u);
    // Colorado has had no import: a zero count and blank dates print as empty cells.
    EXPECT_EQ(document.rows.front().cells,
              (std::vector<std::string>{"CO", "Colorado", "", "", ""}));
    const auto texas = std::find_if(document.rows.begin(), document.rows.end(),
                                    [](const auto& r) { return r.cells[0] == "TX"; });
    ASSERT_NE(texas, document.rows.end());
    EXPECT_EQ(texas->cells, (std::vector<std::string>{"TX", "Texas", "2", "03/04/2026 05:06:07 AM",
                                                      "06/02/2026"}));
    // User Defined sorts by its name, before Wisconsin.
    EXPECT_EQ(document.rows[12].cells[0], "XX");
    ASSERT_EQ(document.totals.size(), 1u);
    // Texas is the only state with numbers, so the total equals its own count.
    EXPECT_EQ(document.totals.front().cells[2], "2");
}

TEST_F(StateTest, TheViewerSearchFindsTheFirstNumberOfAnAreaCode) {
    // Seeded out of order, the view sorts them: 214/5550001, 214/5550009, 817/5550000,
    // 972/5550001, 972/5550002 at rows 0 to 4.
    seedNumbers("TX", {9725550002, 2145550009, 9725550001, 2145550001, 8175550000});
    // A Florida number with a Texas area code: the view goes by state, so its size stays 5.
    seedNumbers("FL", {2145550005});
    // The screen's logic is destroyed at the end of this statement, so the view has to work
    // without it.
    auto view = screen("TX")->stateview();
    ASSERT_TRUE(view.isOk());
    ASSERT_EQ(view->size(), 5u);
    EXPECT_EQ(view->areacode(0) + "/" + view->phone(0), "214/5550001");
    EXPECT_EQ(view->areacode(4) + "/" + view->phone(4), "972/5550002");
    // The search wants a whole area code, with blanks around it ignored, and gives the first row
    // of its group: 972 begins at row 3. Two or four digits give -1, as does a code that does not
    // occur.
    for (auto [text, row] : std::vector<std::pair<const char*, long long>>{
             {"972", 3}, {" 817 ", 2}, {"214", 0}, {"97", -1}, {"999", -1}, {"9725", -1}})
        EXPECT_EQ(view->search(text), row) << text;
}

}  // namespace
}  // namespace norvane::imports
