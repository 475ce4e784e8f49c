// doimport_xml: XML files, one element per line: `<ac val="DDD">` opens an area code,
// `<ph val="DDDDDDD"/>` is one of its numbers.
//
// A first pass finds the area codes that have numbers in the file and checks the lines; those area
// codes lose their numbers, the table is compressed, and a second pass inserts the file's numbers.

#include <bitset>
#include <vector>

#include <fmt/format.h>

#include "framework/ports.h"
#include "imports/bad_lines.h"
#include "imports/block_reader.h"
#include "imports/file_stamp.h"
#include "imports/import_figures.h"
#include "imports/line_splitter.h"
#include "imports/national_readers.h"
#include "imports/reader_session.h"
#include "imports/record_parsers.h"
#include "platform/number_text.h"

namespace norvane::imports {
namespace {

using detail::notImported;
using detail::ReaderSession;

constexpr std::string_view kWhat =
    "a three-digit area code from 001 to 999 or a seven-digit number other than 0000000";
constexpr std::int64_t kLinesPerCaption = 1000;

// Follows the area code lines and hands out the numbers that belong to an area code.
class XmlWalker {
  public:
    // Returns true and sets the pair when the line gives a number to store; notes a bad line.
    bool next(std::string_view content, BadLines& bad, int& areacode, std::uint32_t& phone) {
        ++line_;
        XmlLine parsed = parseXmlLine(content);
        if (parsed.bad) {
            bad.note(line_);
            // After a bad area code line the numbers that follow have no area code.
            if (content.find("<ac val=") != std::string_view::npos) areacode_ = -1;
            return false;
        }
        if (parsed.hasAreacode) areacode_ = parsed.areacode;
        if (!parsed.hasPhone) return false;
        if (areacode_ < 0) {
            bad.note(line_);  // a number before any area code
            return false;
        }
        if (parsed.phone == 0) {
            bad.note(line_);  // the registry has no number 0: never stored, so reported
            return false;
        }
        areacode = areacode_;
        phone = parsed.phone;
        return true;
    }
    std::int64_t line() const { return line_; }

  private:
    int areacode_ = -1;  // -1: none yet, or the last area code line was bad
    std::int64_t line_ = 0;
};

}  // namespace

ReadOutcome doimport_xml(const ReaderContext& context, const std::filesystem::path& file) {
    framework::ProgressWindow& progress = *framework::ports().progress;
    auto stamp = fileStamp(file);
    progress.open("Importing DNC List File...Please Wait...");
    auto failed = [&](const Status& why) {
        progress.close();
        return notImported(context, file, why);
    };
    auto session = ReaderSession::open(context.dataDir, context.emptyFirst);
    if (!session.isOk()) return failed(session.status());
    ReaderSession& tables = **session;
    store::NationalTable& national = tables.national();
    AreaStats& stats = tables.stats();

    progress.update(20, "Creating Temporary Import File...");
    progress.update(40, "Loading DNC Import Data...");
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    std::bitset<1000> seen;
    std::int64_t rows = 0;
    BadLines bad;
    if (exists) {
        auto reader = BlockReader::open(file);
        if (!reader.isOk() || !stamp.isOk()) {
            context.utilities->msgbox("The import file could not be opened! Select another file...",
                                      framework::msgtype::kSysError);
            progress.close();
            return ReadOutcome::Failed;
        }
        XmlWalker walker;
        Status read = (*reader)->run([&](std::string_view text, bool endsLine) {
            return forEachLine(text, endsLine, [&](std::string_view content) {
                int areacode = 0;
                std::uint32_t phone = 0;
                bool number = walker.next(content, bad, areacode, phone);
                if (walker.line() == 1 || walker.line() % kLinesPerCaption == 0)
                    progress.update(
                        40, "Loading DNC Import Data..." + platform::groupedNumber(walker.line()));
                if (number) {
                    ++rows;
                    seen.set(static_cast<std::size_t>(areacode));
                }
            });
        });
        if (!read.isOk()) return failed(read);
        if (walker.line() > 1 && walker.line() % kLinesPerCaption != 0)
            progress.update(40,
                            "Loading DNC Import Data..." + platform::groupedNumber(walker.line()));
    }
    std::vector<int> areas;
    for (int areacode = 1; areacode < 1000; ++areacode)
        if (seen.test(static_cast<std::size_t>(areacode))) areas.push_back(areacode);

    progress.update(60, "Validating DNC Import Data...");
    for (int areacode : areas) {
        if (Status s = national.deleteArea(areacode); !s.isOk()) return failed(s);
        stats.ensure(areacode);
        stats.setCount(areacode, 0);
    }
    progress.update(80, "Rebuilding DNC Phone Book...");
    if (Status s = national.pack(); !s.isOk()) return failed(s);
    progress.complete();

    if (rows > 0) {
        auto again = BlockReader::open(file);
        if (!again.isOk()) return failed(again.status());
        XmlWalker walker;
        BadLines ignored;
        std::vector<std::uint32_t> run;
        int runArea = -1;
        Status appended;
        auto flushRun = [&] {
            if (!run.empty() && appended.isOk()) appended = national.appendNumbers(runArea, run);
            stats.addCount(runArea, static_cast<std::int64_t>(run.size()));
            run.clear();
        };
        std::int64_t done = 0;
        RefreshStep step(rows);
        Status reread = (*again)->run([&](std::string_view text, bool endsLine) {
            std::size_t used = forEachLine(text, endsLine, [&](std::string_view content) {
                int areacode = 0;
                std::uint32_t phone = 0;
                if (!walker.next(content, ignored, areacode, phone)) return;
                // Only the area codes cleaned above take numbers, should the file have changed
                // between the two passes.
                if (!seen.test(static_cast<std::size_t>(areacode))) return;
                if (step.due(done))
                    progress.update(percentOf(done, rows), "Updating DNC Phone Book...");
                ++done;
                if (areacode != runArea) {
                    if (runArea >= 0) flushRun();
                    runArea = areacode;
                    stats.setStamp(areacode, *stamp);
                }
                run.push_back(phone);
            });
            if (runArea >= 0) flushRun();
            return used;
        });
        if (!reread.isOk()) return failed(reread);
        if (!appended.isOk()) return failed(appended);
    }

    if (Status s = tables.finish(); !s.isOk()) return failed(s);
    progress.complete();
    progress.close();
    reportBadLines(*context.utilities, file, bad, kWhat);
    return ReadOutcome::Imported;
}

}  // namespace norvane::imports
