// Every output format of a scrub run read back by our own reader and by a real peer: gnumeric's
// ssconvert, LibreOffice or python3-xlrd. A peer that is not installed is skipped with a message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <date/tz.h>
#include <cstdio>
#include <optional>

#include "hours/moment.h"

#include "formats/dbf_reader.h"
#include "formats/worksheet_reader.h"
#include "peers.h"
#include "scrub_run_fixture.h"

namespace norvane::scrub {
namespace {

using norvane::testing::libreOffice;
using norvane::testing::onPath;
using norvane::testing::parseCsv;
using norvane::testing::shellQuoted;
using norvane::testing::xlrdPython;
using Table = norvane::testing::CsvTable;
using Run = norvane::testing::CommandRun;
Run run(const std::string& command) {
    return norvane::testing::runCommand(command);
}
using testing::readFile;

// Peers leave out empty cells at the end of a row; LibreOffice adds type and width to dBASE
// field names ("NAME,C,14").
Table normalised(Table table, std::size_t columns, bool dbfNames) {
    for (auto& row : table) row.resize(std::max(row.size(), columns));
    if (dbfNames && !table.empty())
        for (auto& name : table[0]) name = name.substr(0, name.find(','));
    return table;
}

std::optional<Table> withSsconvert(const std::filesystem::path& file, std::string& failure) {
    auto ssconvert = onPath("ssconvert");
    if (!ssconvert) return std::nullopt;
    const auto csv = file.parent_path() / ("ssconvert-" + file.filename().string() + ".csv");
    const Run result = run(*ssconvert + " --export-type=Gnumeric_stf:stf_csv " + shellQuoted(file) +
                           " " + shellQuoted(csv) + " 2>&1");
    if (result.exitCode != 0 || !std::filesystem::exists(csv)) failure = result.output;
    return parseCsv(readFile(csv));
}

std::optional<Table> withLibreOffice(const std::filesystem::path& file, const std::string& filter,
                                     std::string& failure) {
    std::optional<std::string> soffice = libreOffice();
    if (!soffice) return std::nullopt;
    const auto out = file.parent_path() / ("lo-" + file.filename().string());
    const std::string profile = "file://" + (file.parent_path() / "lo-profile").string();
    std::string command =
        *soffice + " -env:UserInstallation=" + shellQuoted(profile) + " --headless --norestore";
    if (!filter.empty()) command += " --infilter=" + shellQuoted(filter);
    command += " --convert-to " +
               shellQuoted("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true") + " --outdir " +
               shellQuoted(out) + " " + shellQuoted(file) + " 2>&1";
    const Run result = run(command);
    const auto csv = out / (file.stem().string() + ".csv");
    if (result.exitCode != 0 || !std::filesystem::exists(csv)) failure = result.output;
    return parseCsv(readFile(csv));
}

std::optional<Table> withXlrd(const std::filesystem::path& file, std::string& failure) {
    const std::optional<std::string> found = xlrdPython();
    if (!found) return std::nullopt;
    const std::string python = *found;
    const auto script = file.parent_path() / "read_xls.py";
    testing::writeFile(script,
                       "import csv, sys, xlrd\n"
                       "book = xlrd.open_workbook(sys.argv[1])\n"
                       "assert book.biff_version == 50, book.biff_version\n"
                       "sheet = book.sheet_by_index(0)\n"
                       "out = csv.writer(sys.stdout, lineterminator='\\n')\n"
                       "for r in range(sheet.nrows):\n"
                       "    out.writerow(sheet.row_values(r))\n");
    const Run result = run("PYTHONIOENCODING=utf-8 " + python + " " + shellQuoted(script) + " " +
                           shellQuoted(file) + " 2>&1");
    if (result.exitCode != 0) failure = result.output;
    return parseCsv(result.output);
}

// Windows-1252 text as UTF-8, for the letters these tests use (those of Latin-1).
std::string fromWindows1252(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

// Our own reading of the file, or nothing for the workbook, which no reader of ours reads.
std::optional<Table> withOurReader(formats::OutputFormat format, const std::filesystem::path& file,
                                   const std::vector<int>& widths, std::string& failure) {
    Result<formats::TableData> data = Status::error("");
    switch (format) {
        case formats::OutputFormat::Csv:
            return parseCsv(fromWindows1252(readFile(file)));
        case formats::OutputFormat::FixedWidth: {
            Table table;
            const std::string text = readFile(file);
            for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
                end = text.find("\r\n", start);
                if (end == std::string::npos) {
                    failure = "a line without its CR LF";
                    break;
                }
                const std::string line = text.substr(start, end - start);
                std::vector<std::string> values;
                std::size_t at = 0;
                for (int width : widths) {
                    std::string value = line.substr(std::min(at, line.size()), std::size_t(width));
                    value.erase(value.find_last_not_of(' ') + 1);
                    values.push_back(fromWindows1252(value));
                    at += std::size_t(width);
                }
                if (at != line.size()) failure = "a line of " + std::to_string(line.size());
                table.push_back(values);
            }
            return table;
        }
        case formats::OutputFormat::Excel5:
        case formats::OutputFormat::Lotus:
            data = formats::readWorksheet(file);
            break;
        case formats::OutputFormat::Dbf:
            data = formats::readDbf(file);
            break;
        case formats::OutputFormat::Xlsx:
            return std::nullopt;
    }
    if (!data.isOk()) {
        failure = data.status().message();
        return Table{};
    }
    Table table;
    if (format == formats::OutputFormat::Dbf) {
        table.emplace_back();
        for (const auto& column : data->columns) table.back().push_back(column.name);
    }
    for (const auto& row : data->rows) table.push_back(row);
    return table;
}

class ScrubOutputPeerTest : public ScrubRunTest {
  protected:
    void SetUp() override {
        ScrubRunTest::SetUp();
        setFields({{"NAME", true, false, 24}, {"HOME", true, true}, {"WORK", true, true}});
        addRecord({"Ann \"the\" O'Neil, Jr.", "212-555-1234", "2125550100"});
        addRecord({"Bob", "", "555-1234"});
        addRecord({"Jos\xc3\xa9", "0012125550100", ""});
        addRecord({"Dan", "", ""});  // dropped
    }
};

TEST_F(ScrubOutputPeerTest, EveryFormatReadsBackWithTheSameValues) {
    const Table expected = {
        {"NAME", "ERRHOME", "HOME", "ERRWORK", "WORK"},
        {"Ann \"the\" O'Neil, Jr.", "*NDNC", "212-555-1234", "", "2125550100"},
        {"Bob", "", "", "*INC", "555-1234"},
        {"Jos\xc3\xa9", "*UNK", "0012125550100", "", ""},
    };
    const std::vector<int> widths = {24, 6, 14, 6, 14};
    for (const OutputFormatEntry& entry : kOutputFormats) {
        SCOPED_TRACE(std::string(entry.shown));
        auto fresh = ReportTable::read(testing::sourceDir() / "resources" / "repttable.txt");
        repttable_ = std::move(*fresh);
        auto outcome = run(settings(entry.position, OutputOption::AllWithCodes));
        ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
        const std::filesystem::path file = outcome->outputFile;
        const bool dbf = entry.format == formats::OutputFormat::Dbf;
        // dBASE names are upper case already; the fixed-width file has no names line.
        Table want = expected;
        if (entry.format == formats::OutputFormat::FixedWidth) want.erase(want.begin());

        std::string failure;
        if (auto ours = withOurReader(entry.format, file, widths, failure)) {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(normalised(*ours, 5, false), want) << "our reader";
        }
        std::vector<std::pair<const char*, std::optional<Table>>> peers;
        switch (entry.format) {
            // The text formats are Windows-1252 (LibreOffice's character set 1), every column
            // read as text so that leading zeros stay.
            case formats::OutputFormat::Csv:
                peers.emplace_back(
                    "LibreOffice",
                    withLibreOffice(file,
                                    "Text - txt - csv (StarCalc):44,34,1,1,1/2/2/2/3/2/4/2/5/2",
                                    failure));
                break;
            case formats::OutputFormat::FixedWidth:
                peers.emplace_back(
                    "LibreOffice",
                    withLibreOffice(
                        file, "Text - txt - csv (StarCalc):FIX,34,1,1,0/2/24/2/30/2/44/2/50/2",
                        failure));
                break;
            case formats::OutputFormat::Excel5:
                peers.emplace_back("python3-xlrd", withXlrd(file, failure));
                break;
            case formats::OutputFormat::Lotus:
                peers.emplace_back("ssconvert", withSsconvert(file, failure));
                peers.emplace_back("LibreOffice",
                                   withLibreOffice(file, "Lotus:IBMPC_850", failure));
                break;
            case formats::OutputFormat::Dbf:
                peers.emplace_back("LibreOffice", withLibreOffice(file, "dBase:ANSI", failure));
                break;
            case formats::OutputFormat::Xlsx:
                peers.emplace_back("ssconvert", withSsconvert(file, failure));
                break;
        }
        for (const auto& [peer, table] : peers) {
            if (!table) {
                std::printf("[  SKIPPED ] %s is not installed; %s not checked with it\n", peer,
                            file.filename().c_str());
                continue;
            }
            EXPECT_EQ(failure, "") << peer;
            EXPECT_EQ(normalised(*table, 5, dbf), want) << peer;
        }
    }
}

// "Add calling hours": each scrubbed field is followed by its _TZ, _OK and _OPENS columns in every
// format, the record's own state field counts, and the report counts the records outside the
// hours and those of unknown zone. Sunday 03/15/2026 15:00 UTC is 11:00 EDT and 10:00 CDT.
class ScrubCallingHoursTest : public ScrubRunTest {
  protected:
    void SetUp() override {
        ScrubRunTest::SetUp();
        setFields({{"NAME", true, false, 10}, {"TEL", true, true}, {"ST", true, false, 2}});
        addRecord({"Ann", "212-555-0100", "NY"});    // open
        addRecord({"Bob", "212-555-0101", "tx"});    // Texas: from noon on Sundays
        addRecord({"Cat", "999-555-0100", ""});      // unknown area code
        addRecord({"Dan", "", ""});                  // no number: blank cells
        addRecord({"Eve", "(850) 230-1234", "FL"});  // Central time
        addRecord({"Fay", "212-555-1234", ""});      // national list
        auto tables = hours::CallingHours::loadShipped(dir_.path(), {});
        ASSERT_TRUE(tables.isOk()) << tables.status().message();
        choice_.at = *hours::parseMoment("2026-03-15T15:00:00Z", nullptr);
        choice_.stateField = "ST";
        choice_.tables = std::make_shared<const hours::CallingHours>(std::move(*tables));
        choice_.userZone = date::locate_zone("America/Chicago");
    }
    ScrubSettings withHours(int format, OutputOption option) {
        ScrubSettings s = settings(format, option);
        s.callingHours = choice_;
        return s;
    }
    CallingHoursChoice choice_;
};

TEST_F(ScrubCallingHoursTest, EveryFormatCarriesTheColumnsAfterTheirField) {
    const Table expected = {
        {"NAME", "ERRTEL", "TEL", "TEL_TZ", "TEL_OK", "TEL_OPENS", "ST"},
        {"Ann", "", "212-555-0100", "EDT", "Y", "", "NY"},
        {"Bob", "", "212-555-0101", "EDT", "N", "03/15/2026 11:00 AM", "tx"},
        {"Cat", "*INVAC", "999-555-0100", "", "?", "", ""},
        {"Eve", "*INVAC", "(850) 230-1234", "CDT", "Y", "", "FL"},
        {"Fay", "*NDNC", "212-555-1234", "EDT", "Y", "", ""},
    };
    const std::vector<int> widths = {10, 6, 14, 3, 1, 19, 2};
    for (const OutputFormatEntry& entry : kOutputFormats) {
        SCOPED_TRACE(std::string(entry.shown));
        repttable_ =
            std::move(*ReportTable::read(testing::sourceDir() / "resources" / "repttable.txt"));
        auto outcome = run(withHours(entry.position, OutputOption::AllWithCodes));
        ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
        Table want = expected;
        if (entry.format == formats::OutputFormat::FixedWidth) want.erase(want.begin());
        std::string failure;
        std::optional<Table> table =
            withOurReader(entry.format, outcome->outputFile, widths, failure);
        if (!table) table = withSsconvert(outcome->outputFile, failure);
        if (!table) continue;
        EXPECT_EQ(failure, "");
        EXPECT_EQ(normalised(*table, 7, false), want);
        EXPECT_EQ(count(rectype::kHoursOutside), 1);
        EXPECT_EQ(count(rectype::kHoursUnknown), 1);
        EXPECT_EQ(count("TOTREC"), 6);
    }
    const ReportRow* heading = repttable_.find(rectype::kHoursHeading);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->desc,
              "Calling hours at 03/15/2026 10:00 AM CDT, judged at each number's own location:");
}

TEST_F(ScrubCallingHoursTest, ValidOnlyKeepsTheHoursOfTheNumbersItKeeps) {
    auto outcome = run(withHours(1, OutputOption::ValidOnly));
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    EXPECT_EQ(readFile(outcome->outputFile),
              "\"NAME\",\"TEL\",\"TEL_TZ\",\"TEL_OK\",\"TEL_OPENS\",\"ST\"\r\n"
              "\"Ann\",\"212-555-0100\",\"EDT\",\"Y\",\"\",\"NY\"\r\n"
              "\"Bob\",\"212-555-0101\",\"EDT\",\"N\",\"03/15/2026 11:00 AM\",\"tx\"\r\n");
}

TEST_F(ScrubCallingHoursTest, WithoutTheOptionNothingChanges) {
    for (const OutputFormatEntry& entry : kOutputFormats) {
        SCOPED_TRACE(std::string(entry.shown));
        repttable_ =
            std::move(*ReportTable::read(testing::sourceDir() / "resources" / "repttable.txt"));
        auto plain = run(settings(entry.position, OutputOption::AllWithCodes));
        ASSERT_TRUE(plain.isOk());
        const std::string bytes = readFile(plain->outputFile);
        EXPECT_EQ(bytes.find("TEL_TZ"), std::string::npos);
        EXPECT_EQ(repttable_.find(rectype::kHoursHeading), nullptr);
        EXPECT_EQ(repttable_.find(rectype::kHoursOutside), nullptr);
        // The same run once more with the hours, then without: the file is as it was.
        ASSERT_TRUE(run(withHours(entry.position, OutputOption::AllWithCodes)).isOk());
        auto again = run(settings(entry.position, OutputOption::AllWithCodes));
        ASSERT_TRUE(again.isOk());
        if (entry.format != formats::OutputFormat::Xlsx) {  // the workbook stamps its own time
            EXPECT_EQ(readFile(again->outputFile), bytes);
        }
    }
}

TEST_F(ScrubCallingHoursTest, AStateFieldTheListLacksIsRefused) {
    ScrubSettings s = withHours(1, OutputOption::AllWithCodes);
    s.callingHours->stateField = "STATE";
    auto outcome = run(s);
    ASSERT_FALSE(outcome.isOk());
    EXPECT_NE(outcome.status().message().find("The state field STATE is not in the loaded list"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.csv"));
}

}  // namespace
}  // namespace norvane::scrub
