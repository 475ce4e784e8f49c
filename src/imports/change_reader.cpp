// doimport_flatchg: change files, "number,date,action" per line.
//
// One pass checks the lines, finds the file's area codes and keeps the adds and deletes (the work
// list of the change layout, eight bytes a line). The area codes get the file's stamp; the changes
// are applied grouped by area code, so that each area code's numbers are at hand while its changes
// run, and in file order within it: changes to different numbers do not depend on each other, so
// the result is that of applying the file line by line. Then each area code of the file is
// recounted from the table.

#include <array>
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

using detail::areaText;
using detail::notImported;
using detail::ReaderSession;

constexpr std::string_view kWhat = "a ten-digit number with an area code from 001 to 999";
constexpr std::uint64_t kAreaNumbers = 10'000'000;

int areaOf(std::uint64_t change) {
    return static_cast<int>((change >> 1) / kAreaNumbers);
}

}  // namespace

ReadOutcome doimport_flatchg(const ReaderContext& context, const std::filesystem::path& file) {
    framework::ProgressWindow& progress = *framework::ports().progress;
    framework::StatusMessage& status = *framework::ports().status;
    auto stamp = fileStamp(file);
    progress.open("Importing DNC Change File...Please Wait...");
    auto failed = [&](const Status& why) {
        progress.close();
        return notImported(context, file, why);
    };
    if (!stamp.isOk()) return failed(stamp.status());
    auto session = ReaderSession::open(context.dataDir, context.emptyFirst);
    if (!session.isOk()) return failed(session.status());
    ReaderSession& tables = **session;
    store::NationalTable& national = tables.national();
    AreaStats& stats = tables.stats();

    progress.update(33.33, "Creating Temporary Import File...");
    progress.update(66.67, "Loading DNC Change Data...");
    auto reader = BlockReader::open(file);
    if (!reader.isOk()) return failed(reader.status());
    std::bitset<1000> seen;
    std::int64_t rows = 0;
    std::int64_t line = 0;
    BadLines bad;
    std::vector<std::uint64_t> changes;  // number << 1 | delete, in file order
    changes.reserve(static_cast<std::size_t>((*reader)->size() / 32));
    Status read = (*reader)->run([&](std::string_view text, bool endsLine) {
        return forEachLine(text, endsLine, [&](std::string_view content) {
            ++line;
            ChangeRow row;
            switch (parseChangeLine(content, row)) {
                case LineKind::Record:
                    if (rows % 1000 == 0)
                        status.show(
                            fmt::format("Adding Record {}K", platform::groupedNumber(rows / 1000)));
                    ++rows;
                    seen.set(static_cast<std::size_t>(row.areacode));
                    if (row.action == 'A' || row.action == 'D')
                        changes.push_back(
                            (static_cast<std::uint64_t>(row.areacode) * kAreaNumbers + row.phone)
                                << 1 |
                            (row.action == 'D'));
                    break;
                case LineKind::Empty:
                    break;
                case LineKind::Bad:
                    bad.note(line);
                    break;
            }
        });
    });
    status.clear();
    if (!read.isOk()) return failed(read);
    reader->reset();
    std::vector<int> areas;
    for (int areacode = 0; areacode < 1000; ++areacode)
        if (seen.test(static_cast<std::size_t>(areacode))) areas.push_back(areacode);

    progress.update(100, "Updating Area Code Dates...");
    for (int areacode : areas) {
        stats.ensure(areacode);
        stats.setStamp(areacode, *stamp);
    }
    progress.complete();

    // Apply the changes, grouped by area code (a stable counting sort keeps the file's order).
    std::vector<std::uint64_t> grouped(changes.size());
    {
        std::array<std::size_t, 1001> start{};
        for (std::uint64_t change : changes) ++start[areaOf(change) + 1];
        for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        for (std::uint64_t change : changes) grouped[start[areaOf(change)]++] = change;
        std::vector<std::uint64_t>().swap(changes);
    }
    const auto total = static_cast<std::int64_t>(grouped.size());
    RefreshStep step(total);
    for (std::int64_t done = 0; done < total; ++done) {
        if (step.due(done))
            progress.update(percentOf(done, total), "Updating National DNC Table...");
        std::uint64_t change = grouped[static_cast<std::size_t>(done)];
        int areacode = areaOf(change);
        auto phone = static_cast<std::uint32_t>((change >> 1) % kAreaNumbers);
        if (change & 1) {
            auto removed = national.deleteNumber(areacode, phone);
            if (!removed.isOk()) return failed(removed.status());
        } else {
            auto held = national.contains(areacode, phone);
            if (!held.isOk()) return failed(held.status());
            if (!*held)
                if (Status added = national.appendNumber(areacode, phone); !added.isOk())
                    return failed(added);
        }
    }
    progress.complete();

    // Recount the file's area codes.
    for (std::size_t i = 0; i < areas.size(); ++i) {
        progress.update(
            percentOf(static_cast<std::int64_t>(i), static_cast<std::int64_t>(areas.size())),
            "Calculating Area Code Statistics... " + areaText(areas[i]));
        auto live = national.liveCount(areas[i]);
        if (!live.isOk()) return failed(live.status());
        stats.setCount(areas[i], *live);
    }
    progress.complete();

    if (Status s = tables.finish(); !s.isOk()) return failed(s);
    progress.close();
    reportBadLines(*context.utilities, file, bad, kWhat);
    return ReadOutcome::Imported;
}

}  // namespace norvane::imports
