// The audit record's cost: SHA-256 over a buffer in memory and over a file, and what the audit
// adds to a scrub of a generated call list against a generated national list (the call list's and
// the output's hashes, the pass that finds the area codes before the run, the lists' dates, the
// two log records), against the run (doscrub) as a whole, the best of three.
//
//   audit_bench [hash MB] [records] [national numbers] [folder]
//
// Defaults: 1,024 MB hashed, a 1,000,000-record CSV of 8 columns (scrub_bench's) against
// 20,000,000 national numbers over 24 area codes, option 3, written as CSV. Targets: hashing at
// 1 GB/s or more; the audit adds at most 10% to the run.
//
// Measured on the shared build machine (15 cores with SHA extensions, load average 20, where
// `openssl speed -evp sha256` gives 1.19 GB/s): hashing 1.24 GB/s in memory, 1.08 GB/s from a
// cached file; the 1 M-record run 0.81 s, to which the audit added 0.11 s (+16%), nearly all of
// it the output file's hash (0.095 s for 102 MB) after the file was written. With the output
// hashed while it is written (the same session, 256 MB hashed): the run 0.29 s (0.93 s for the
// build before), the audit 0.036 s of it (+14%): the output's hash 0.017 s, the area codes
// before the run 0.014 s, the log records 0.004 s; the call list's hash (0.09 s) runs beside.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "audit/audit_log.h"
#include "formats/writer_output.h"
#include "framework/clock.h"
#include "framework/ports.h"
#include "platform/parallel.h"
#include "platform/sha256.h"
#include "scrub/call_list_loader.h"
#include "scrub/field_samples.h"
#include "scrub/scrub_audit.h"
#include "scrub/scrub_list.h"
#include "scrub/scrub_run.h"
#include "scrub/scrub_statistics.h"
#include "scrub/scrub_workspace.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"

#include "scrub_bench_data.h"

using namespace norvane;
using bench::fail;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long hashMb = argc > 1 ? std::atol(argv[1]) : 1024;
    const long records = argc > 2 ? std::atol(argv[2]) : 1'000'000;
    const long nationalTotal = argc > 3 ? std::atol(argv[3]) : 20'000'000;
    std::filesystem::path folder =
        argc > 4 ? argv[4] : std::filesystem::temp_directory_path() / "norvane-audit-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    // Hashing: a buffer in memory, then the same bytes from a file (read once first, so that it
    // is in the page cache as a call list just loaded is).
    {
        std::string block(std::size_t(hashMb) << 20, '\0');
        std::mt19937_64 random(7);
        for (std::size_t i = 0; i + 8 <= block.size(); i += 8) {
            const std::uint64_t value = random();
            std::memcpy(block.data() + i, &value, 8);
        }
        auto at = Clock::now();
        const std::string digest = platform::sha256Hex(block);
        const double inMemory = seconds(at);
        const auto file = folder / "hash.bin";
        std::ofstream(file, std::ios::binary).write(block.data(), std::streamsize(block.size()));
        (void)platform::sha256File(file);
        at = Clock::now();
        auto fromFile = platform::sha256File(file);
        const double fileSeconds = seconds(at);
        if (!fromFile.isOk() || fromFile->sha256 != digest) fail(Status::error("digests differ"));
        std::printf(
            "SHA-256 of %ld MB: in memory %.3f s (%.2f GB/s), from the file %.3f s "
            "(%.2f GB/s)\n",
            hashMb, inMemory, double(block.size()) / inMemory / 1e9, fileSeconds,
            double(block.size()) / fileSeconds / 1e9);
        std::filesystem::remove(file);
    }

    const auto dataDir = folder / "data";
    if (Status s = store::dbcbuilder(store::kCreateAll, "norvane", dataDir); !s.isOk()) fail(s);
    if (auto s = store::checksys(dataDir); !s.isOk()) fail(s.status());
    bench::fillNationalList(dataDir, nationalTotal);
    const auto callList = folder / "calls.csv";
    bench::writeCallList(callList, records);

    auto session = std::move(*store::DataSession::open(dataDir));
    auto workspace = scrub::ScrubWorkspace::open(*session);
    if (!workspace.isOk()) fail(workspace.status());
    scrub::ScrubWorkspace& ws = **workspace;
    scrub::LoadResult loaded = scrub::doimportlist(ws, "DELIMITED", callList, true);
    if (loaded == scrub::LoadResult::Delimited)
        loaded = scrub::selectDelimiter(ws, callList, scrub::DelimiterOption::Comma, "", true);
    if (loaded != scrub::LoadResult::Select) fail(Status::error("The call list did not load."));
    auto fields = ws.fields().rows();
    if (!fields.isOk()) fail(fields.status());
    for (scrub::FieldRow& row : *fields) {
        row.exportflag = true;
        if (Status s = ws.fields().writeFlags(row); !s.isOk()) fail(s);
    }
    if (auto phones = scrub::phoneident(ws); !phones.isOk()) fail(phones.status());
    scrub::ScrubSettings settings;
    settings.callListFile = callList;
    settings.outputPath = folder;
    settings.outputName = "scrubbed.csv";
    settings.outputFormat = 1;
    settings.outputOption = scrub::OutputOption::AllWithCodes;
    const scrub::WorkTable& importfile = *ws.table(scrub::kImportfile);

    double run = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto table = scrub::ReportTable::parse("\"TOTREC\",0,1,\"\"\n");
        auto at = Clock::now();
        auto done =
            scrub::doscrub(*session, importfile, *table, settings, framework::clock().now());
        if (!done.isOk()) fail(done.status());
        run = std::min(run, seconds(at));
    }

    // What the audit does in the run, each part alone, the best of three.
    double parts[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        auto at = Clock::now();
        (void)audit::fileFacts(callList);
        parts[0] = std::min(parts[0], seconds(at));
        {
            // The output is hashed while it is written: what the hash adds to writing it.
            auto choices = scrub::readFieldChoices(*session);
            auto list = scrub::ScrubList::create(*choices, importfile);
            if (!list.isOk()) fail(list.status());
            for (std::size_t row = 0; row < importfile.rowCount(); ++row)
                if (!importfile.isDeleted(row)) list->copyRecord(row);
            scrub::ScrubListRows rows(*list, list->outputColumns(settings.outputOption));
            auto plan = formats::planOutput(formats::OutputFormat::Csv, rows.outputColumns(), rows);
            if (!plan.isOk()) fail(plan.status());
            double written[2] = {1e9, 1e9};
            for (int hashed = 0; hashed < 2; ++hashed) {
                for (int again = 0; again < 2; ++again) {
                    platform::FileDigest digest;
                    at = Clock::now();
                    if (Status w = formats::writeOutput(*plan, folder / "written.csv", rows,
                                                        hashed ? &digest : nullptr);
                        !w.isOk())
                        fail(w);
                    written[hashed] = std::min(written[hashed], seconds(at));
                }
            }
            parts[1] = std::min(parts[1], std::max(0.0, written[1] - written[0]));
        }
        at = Clock::now();
        scrub::AreaCodesMet met;
        auto choices = scrub::readFieldChoices(*session);
        for (const scrub::FieldChoice& choice : *choices) {
            if (!choice.exportflag || !choice.scrubflag) continue;
            const int column = importfile.columnIndex(choice.fldname);
            // As the run does it: in blocks over up to eight threads.
            constexpr std::size_t kRows = 1 << 16;
            const std::size_t rows = importfile.rowCount();
            std::vector<scrub::AreaCodesMet> blocks((rows + kRows - 1) / kRows);
            platform::forEachIndex(blocks.size(), 8, [&](std::size_t part) {
                const std::size_t end = std::min(rows, (part + 1) * kRows);
                for (std::size_t row = part * kRows; row < end; ++row)
                    scrub::noteAreaCode(blocks[part], importfile.value(row, std::size_t(column)));
            });
            for (const auto& block : blocks) met |= block;
        }
        parts[2] = std::min(parts[2], seconds(at));
        at = Clock::now();
        (void)scrub::listsRelied(*session);
        (void)scrub::nationalRelied(*session, met, 31, framework::clock().now());
        (void)scrub::nationalRelied(*session, met, 31, framework::clock().now());
        parts[3] = std::min(parts[3], seconds(at));
        at = Clock::now();
        auto entry = audit::Operation::begin(dataDir, "bench", audit::Json::object());
        (void)entry->finish();
        parts[4] = std::min(parts[4], seconds(at));
    }
    const char* names[] = {"the call list's SHA-256", "the output's SHA-256, while written",
                           "the area codes before the run", "the lists' dates (three reads)",
                           "two log records (synced)"};
    double audited = 0;
    std::printf(
        "\nthe run (doscrub) over %ld records, best of three: %.3f s (%.1f MB in, %.1f MB "
        "out)\n",
        records, run, double(std::filesystem::file_size(callList)) / 1e6,
        double(std::filesystem::file_size(folder / "scrubbed.csv")) / 1e6);
    for (int i = 0; i < 5; ++i) {
        // The call list is hashed on a thread of its own beside the run: not on its path.
        std::printf("  %-36s %.3f s%s\n", names[i], parts[i], i == 0 ? " (beside the run)" : "");
        if (i > 0) audited += parts[i];
    }
    std::printf("  the audit in all %.3f s: it adds %.1f%% to the run without it (target 10%%)\n",
                audited, audited / (run - audited) * 100);
    std::filesystem::remove_all(folder);
    return 0;
}
