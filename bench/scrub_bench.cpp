// A scrub end to end: a generated call list against a generated national list, from the input
// file to the written output file, and the classification alone.
//
//   scrub_bench [records] [national numbers] [option 1-3] [folder] [state numbers] [exemptions]
//               [peak records]
//
// Defaults: a 1,000,000-record CSV of 8 columns, two of them phone numbers written in the usual
// ways (a few blank, incomplete or in area codes without national data), scrubbed against
// 20,000,000 national numbers over 24 area codes under option 3 ("All w/Codes") into a CSV. Then
// 10,000,000 phone values through classifyphone alone. Prints the time of each step and both
// rates. State numbers (none by default) are stored for Texas, spread over the same area codes.
// Exemptions (none by default) are imported in force, business relationships dated a month
// before the run, for the call list's own numbers first (every one the list holds, so that each
// flagged value is looked up), then for other numbers of the same area codes; compare a run with
// and without them: the bench alternates scrubs (load and run) with them and against a copy of the
// data without them, then the run alone the same way, and prints the medians.
// Then the run (doscrub) again, twice without and twice with calling hours at Wednesday
// 03/11/2026 11:00 EDT (the record's state from its STATE field), the best of three each: the hours
// may cost at most 20%.
// First, the peak memory (getrusage of the process) of whole norvane-cli scrubs of a
// 5,000,000-record list (peak records; 0 leaves it out) read as CSV, as fixed-width text and as a
// dBASE table, each against the file's size: at most twice the file. A folder given is left in
// place afterwards.
//
// Measured on the shared build machine (15 cores, load average about 20), against the build
// before the output was made in parallel chunks from the work table, in the same session: end to
// end 0.63-0.74 s (1.4-1.6 M records/s; before 1.04-1.62 s), the run 0.34-0.43 s (before
// 0.85-1.27 s), of it writing 0.20-0.25 s (before 0.59-0.95 s); calling hours +17 to +25% (before
// +11 to +52%). Peak of the 5 M-record scrubs: CSV 472 MB, 916 MiB (2.04 times; before 2039 MiB),
// fixed width 480 MB, 926 MiB (2.02 times; before 1786 MiB), dBASE 475 MB, 2394 MiB (5.3 times;
// before 2810 MiB).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "exemptions/calendar.h"
#include "formats/dbf_writer.h"
#include "formats/fixed_width_writer.h"
#include "framework/clock.h"
#include "framework/ports.h"
#include "framework/resource_files.h"
#include "imports/exemption_import.h"
#include "platform/number_text.h"
#include "scrub/call_list_loader.h"
#include "scrub/classification.h"
#include "scrub/exemption_check.h"
#include "scrub/field_samples.h"
#include "scrub/scrub_list.h"
#include "scrub/scrub_run.h"
#include "scrub/scrub_statistics.h"
#include "scrub/scrub_workspace.h"
#include "scrub/statistics_report.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"

#include "scrub_bench_data.h"

using namespace norvane;
using bench::fail;
using bench::kAreaStep;
using bench::kFirstArea;
using bench::phoneText;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Notes when each pass of the run begins, from the progress window's captions.
class PassTimer final : public framework::ProgressWindow {
  public:
    void open(const std::string&) override { mark("(opening the lists)"); }
    void update(double, const std::string& caption) override {
        if (caption != current_) mark(caption);
    }
    void complete() override {}
    void close() override { mark("(planning and writing the output)"); }
    void report() {
        mark("");
        for (std::size_t i = 0; i + 1 < marks_.size(); ++i)
            std::printf(
                "  %-36s %.3f s\n", marks_[i].first.c_str(),
                std::chrono::duration<double>(marks_[i + 1].second - marks_[i].second).count());
    }

  private:
    void mark(const std::string& caption) {
        current_ = caption;
        marks_.emplace_back(caption, Clock::now());
    }
    std::string current_;
    std::vector<std::pair<std::string, Clock::time_point>> marks_;
};

// Runs norvane-cli (beside this program's build folder) with `args` and waits for it; its peak
// resident memory in bytes and its time.
std::pair<long, double> runCli(const std::vector<std::string>& args) {
    const auto cli =
        framework::runningExecutable().parent_path().parent_path() / "src" / "cli" / "norvane-cli";
    std::vector<std::string> all = {cli.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    auto at = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        fail(Status::error("norvane-cli cannot be started: " + cli.string()));
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(Status::error("norvane-cli " + args.front() + " failed"));
    return {usage.ru_maxrss * 1024L, seconds(at)};
}

// The peak memory of whole norvane-cli scrubs of a `records`-record call list as CSV, fixed-width
// text and a dBASE table, against the file's size (at most twice the file).
void peakMemory(const std::filesystem::path& work, long records, long nationalTotal) {
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    runCli({"--workdir", work.string(), "init"});
    bench::fillNationalList(work / "data", nationalTotal);
    bench::writeCallList(work / "calls.csv", records);
    bench::CallListRecords rows(records);
    const auto columns = bench::CallListRecords::columns();
    if (Status s = formats::writeFixedWidth(work / "calls.txt", columns, rows); !s.isOk()) fail(s);
    if (Status s = formats::writeDbf(work / "calls.dbf", columns, rows); !s.isOk()) fail(s);
    std::vector<std::string> fields;
    int start = 1;
    for (const formats::OutputColumn& column : columns) {
        fields.push_back("--field");
        fields.push_back(fmt::format("{}:{}:{}", column.name, start, column.width));
        start += column.width;
    }
    struct Case {
        const char* file;
        std::vector<std::string> load;
    };
    const Case cases[] = {
        {"calls.csv", {"--type", "DELIMITED", "--header", "--delimiter", "comma"}},
        {"calls.txt",
         [&] {
             std::vector<std::string> load = {"--type", "FIXED"};
             load.insert(load.end(), fields.begin(), fields.end());
             return load;
         }()},
        {"calls.dbf", {"--type", "DBF"}},
    };
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    std::printf(
        "peak memory of norvane-cli scrub, %ld records, option 3, CSV out (this process holds "
        "%.1f MB):\n",
        records, double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1e6);
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--workdir", work.string(), "scrub"};
        args.insert(args.end(), c.load.begin(), c.load.end());
        for (const char* more : {"--scrub", "HOME,WORK", "--option", "3", "--format", "csv"})
            args.push_back(more);
        args.push_back("--out");
        args.push_back((work / "out.csv").string());
        args.push_back((work / c.file).string());
        const auto [peak, time] = runCli(args);
        const double size = double(std::filesystem::file_size(work / c.file));
        std::printf("  %-10s %7.1f MB in, peak %7.1f MB: %.2f times the file, %.2f s\n", c.file,
                    size / 1e6, double(peak) / 1e6, double(peak) / size, time);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const long nationalTotal = argc > 2 ? std::atol(argv[2]) : 20'000'000;
    const int option = argc > 3 ? std::atoi(argv[3]) : 3;
    std::filesystem::path folder =
        argc > 4 ? argv[4] : std::filesystem::temp_directory_path() / "norvane-scrub-bench";
    const bool keepFolder = argc > 4;
    const long peakRecords = argc > 7 ? std::atol(argv[7]) : 5'000'000;
    const int areaCount = bench::kAreaCount;
    std::filesystem::remove_all(folder);
    // First, while this process is small: a child started by posix_spawn shares this process's
    // memory until it runs norvane-cli, and its peak counts what this process holds then.
    if (peakRecords > 0) peakMemory(folder / "peak", peakRecords, nationalTotal);
    const auto dataDir = folder / "data";
    if (Status s = store::dbcbuilder(store::kCreateAll, "norvane", dataDir); !s.isOk()) fail(s);
    if (auto s = store::checksys(dataDir); !s.isOk()) fail(s.status());

    // The national list: each valid local number of each area code held with the same chance.
    auto prepare = Clock::now();
    bench::fillNationalList(dataDir, nationalTotal);
    const long stateTotal = argc > 5 ? std::atol(argv[5]) : 0;
    if (stateTotal > 0) {
        std::mt19937_64 random(20261223);
        std::vector<std::uint64_t> numbers(static_cast<std::size_t>(stateTotal));
        for (auto& number : numbers)
            number =
                std::uint64_t(kFirstArea + int(random() % areaCount) * kAreaStep) * 10'000'000 +
                2'000'000 + random() % 8'000'000;
        auto session = std::move(*store::DataSession::open(dataDir));
        auto states = session->useStates(store::OpenMode::Exclusive);
        if (!states.isOk()) fail(states.status());
        if (Status s = session->begin(); !s.isOk()) fail(s);
        if (Status s = (*states)->appendNumbers("TX", numbers); !s.isOk()) fail(s);
        if (Status s = session->commit(); !s.isOk()) fail(s);
        std::printf("stored %ld state numbers\n", stateTotal);
    }
    const auto callList = folder / "calls.csv";
    bench::writeCallList(callList, records);
    const long exemptTotal = argc > 6 ? std::atol(argv[6]) : 0;
    if (exemptTotal > 0) {
        // The call list's numbers, from its last two columns, then others.
        std::ifstream in(callList, std::ios::binary);
        std::vector<std::uint64_t> numbers;
        for (std::string line; std::getline(in, line) && long(numbers.size()) < exemptTotal;) {
            for (int field = 0; field < 2; ++field) {
                const std::size_t end = line.rfind('"', line.size() - (field == 0 ? 2 : 0));
                const std::size_t begin = line.rfind('"', end - 1);
                if (begin == std::string::npos || end == std::string::npos) continue;
                if (auto number = scrub::tenDigitNumber(line.substr(begin + 1, end - begin - 1)))
                    numbers.push_back(*number);
                line.erase(begin);
            }
        }
        std::mt19937_64 random(20261224);
        while (long(numbers.size()) < exemptTotal)
            numbers.push_back(std::uint64_t(kFirstArea + int(random() % areaCount) * kAreaStep) *
                                  10'000'000 +
                              2'000'000 + random() % 8'000'000);
        const store::Date monthAgo = exemptions::addMonths(framework::clock().now().date, -1);
        std::string text;
        for (std::uint64_t number : numbers)
            text += fmt::format("{:03},{:07},P,{}\n", number / 10'000'000, number % 10'000'000,
                                store::formatDate(monthAgo));
        std::ofstream(folder / "exemptions.csv", std::ios::binary) << text;
        auto session = std::move(*store::DataSession::open(dataDir));
        auto importStart = Clock::now();
        auto imported =
            imports::importExemptionFile(*session, folder / "exemptions.csv", false, monthAgo);
        if (!imported.isOk()) fail(imported.status());
        std::printf("imported %lld exemptions in %.1f s\n", static_cast<long long>(imported->added),
                    seconds(importStart));
    }
    std::printf("prepared %ld national numbers and a %ld-record call list (%.1f MB) in %.1f s\n",
                nationalTotal, records, double(std::filesystem::file_size(callList)) / 1e6,
                seconds(prepare));

    // End to end: pages 1 and 2 load the list, page 4 marks every field for export and the
    // phone fields are found, Finish scrubs and writes the CSV.
    PassTimer timer;
    framework::ScopedPorts ports(framework::Ports{nullptr, &timer, nullptr, nullptr});
    auto start = Clock::now();
    auto session = std::move(*store::DataSession::open(dataDir));
    auto workspace = scrub::ScrubWorkspace::open(*session);
    if (!workspace.isOk()) fail(workspace.status());
    scrub::ScrubWorkspace& ws = **workspace;
    scrub::LoadResult loaded = scrub::doimportlist(ws, "DELIMITED", callList, true);
    if (loaded == scrub::LoadResult::Delimited)
        loaded = scrub::selectDelimiter(ws, callList, scrub::DelimiterOption::Comma, "", true);
    if (loaded != scrub::LoadResult::Select) fail(Status::error("The call list did not load."));
    const double loadSeconds = seconds(start);
    auto fields = ws.fields().rows();
    if (!fields.isOk()) fail(fields.status());
    for (scrub::FieldRow& row : *fields) {
        row.exportflag = true;
        if (Status s = ws.fields().writeFlags(row); !s.isOk()) fail(s);
    }
    auto phones = scrub::phoneident(ws);
    if (!phones.isOk()) fail(phones.status());
    auto repttable = scrub::ReportTable::parse(
        "\"TOTREC\",0,1,\"\"\n\"TOTEXAM\",0,2,\"\"\n\"TOTVALID\",0,3,\"\"\n"
        "\"TOTNDNC\",0,4,\"\"\n\"TOTINVAC\",0,5,\"\"\n\"TOTEBR\",0,6,\"\"\n");
    scrub::ScrubSettings settings;
    settings.callListFile = callList;
    settings.outputPath = folder;
    settings.outputName = "scrubbed.csv";
    settings.outputFormat = 1;
    settings.outputOption = scrub::OutputOption(option);
    auto scrubStart = Clock::now();
    auto outcome = scrub::doscrub(*session, *ws.table(scrub::kImportfile), *repttable, settings,
                                  framework::clock().now());
    if (!outcome.isOk()) fail(outcome.status());
    const double scrubSeconds = seconds(scrubStart);
    const double totalSeconds = seconds(start);

    std::printf("\nend to end, %ld records (option %d):\n", records, option);
    std::printf("  %-36s %.3f s\n", "load (pages 1 and 2)", loadSeconds);
    timer.report();
    std::printf("  %-36s %.3f s\n", "the run (doscrub)", scrubSeconds);
    std::printf("  total %.3f s: %.2f million records/s; %zu written (%.1f MB)\n", totalSeconds,
                records / totalSeconds / 1e6, outcome->recordsWritten,
                double(std::filesystem::file_size(outcome->outputFile)) / 1e6);
    for (const char* key : {"TOTREC", "TOTEXAM", "TOTVALID", "TOTNDNC", "TOTINVAC", "TOTEBR"})
        std::printf("  %-9s %s\n", key,
                    platform::groupedNumber(repttable->find(key)->count).c_str());

    // The run with calling hours against the run without, the best of three each.
    {
        // A fixed moment in calling time: Wednesday 03/11/2026 11:00 in New York.
        auto choice = scrub::makeCallingHoursChoice("2026-03-11T15:00:00Z", "STATE",
                                                    std::filesystem::current_path(),
                                                    framework::runningExecutable());
        if (!choice.isOk()) fail(choice.status());
        double best[2] = {1e9, 1e9};
        for (int round = 0; round < 6; ++round) {
            const bool hours = round % 2 == 1;
            scrub::ScrubSettings again = settings;
            if (hours) again.callingHours = *choice;
            auto table = scrub::ReportTable::parse("\"TOTREC\",0,1,\"\"\n");
            auto at = Clock::now();
            auto done = scrub::doscrub(*session, *ws.table(scrub::kImportfile), *table, again,
                                       framework::clock().now());
            if (!done.isOk()) fail(done.status());
            best[hours] = std::min(best[hours], seconds(at));
        }
        std::printf("  %-36s %.3f s\n", "the run again, without calling hours", best[0]);
        std::printf("  %-36s %.3f s: %+.1f%%\n", "the run with calling hours", best[1],
                    (best[1] / best[0] - 1) * 100);
        // Of which the cells of every value, worked out alone.
        auto choices = scrub::readFieldChoices(*session);
        if (!choices.isOk()) fail(choices.status());
        const scrub::WorkTable& importfile = *ws.table(scrub::kImportfile);
        auto list = scrub::ScrubList::create(*choices, importfile, true);
        if (!list.isOk()) fail(list.status());
        for (std::size_t row = 0; row < importfile.rowCount(); ++row)
            if (!importfile.isDeleted(row)) list->copyRecord(row);
        auto cellsStart = Clock::now();
        auto cells = scrub::CallingHoursCells::compute(*list, importfile, *choice);
        if (!cells.isOk()) fail(cells.status());
        std::printf("  %-36s %.3f s (%ld outside the hours, %ld unknown)\n",
                    "  of which the calling-hours cells", seconds(cellsStart),
                    long(cells->recordsOutside()), long(cells->recordsUnknown()));
    }

    // A scrub with the exemptions against the same scrub without them, alternating, in a copy of
    // the data folder whose EXEMPTS is emptied: the exemptions may cost at most 10%. Each scrub
    // as norvane-cli scrub makes it: the exemptions read while the call list loads, then the run;
    // and the run alone, the exemptions read beside its copy and classification.
    if (exemptTotal > 0) {
        const auto plainDir = folder / "plain" / "data";
        std::filesystem::create_directories(plainDir.parent_path());
        std::filesystem::copy(dataDir, plainDir, std::filesystem::copy_options::recursive);
        {
            auto plain = std::move(*store::DataSession::open(plainDir));
            auto exempts = plain->useTable("EXEMPTS", store::OpenMode::Exclusive);
            if (!exempts.isOk()) fail(exempts.status());
            if (Status s = (*exempts)->zap(); !s.isOk()) fail(s);
        }
        auto plain = std::move(*store::DataSession::open(plainDir));
        auto wholeScrub = [&](store::DataSession& on) {
            const store::DateTime now = framework::clock().now();
            scrub::ScrubSettings again = settings;
            again.exemptions =
                scrub::ExemptionCheck::openInBackground(on, folder, now.date).share();
            auto opened = scrub::ScrubWorkspace::open(on);
            if (!opened.isOk()) fail(opened.status());
            scrub::ScrubWorkspace& w = **opened;
            scrub::LoadResult result = scrub::doimportlist(w, "DELIMITED", callList, true);
            if (result == scrub::LoadResult::Delimited)
                result =
                    scrub::selectDelimiter(w, callList, scrub::DelimiterOption::Comma, "", true);
            if (result != scrub::LoadResult::Select) fail(Status::error("No call list."));
            auto rows = w.fields().rows();
            if (!rows.isOk()) fail(rows.status());
            for (scrub::FieldRow& row : *rows) {
                row.exportflag = true;
                if (Status s = w.fields().writeFlags(row); !s.isOk()) fail(s);
            }
            if (auto found = scrub::phoneident(w); !found.isOk()) fail(found.status());
            auto table = scrub::ReportTable::parse("\"TOTREC\",0,1,\"\"\n");
            auto done = scrub::doscrub(on, *w.table(scrub::kImportfile), *table, again, now);
            if (!done.isOk()) fail(done.status());
        };
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::vector<double> whole[2], run[2];
        for (int round = 0; round < 14; ++round) {
            const bool with = round % 2 == 0;
            store::DataSession& on = with ? *session : *plain;
            auto at = Clock::now();
            if (round < 6) {
                wholeScrub(on);
                whole[with].push_back(seconds(at));
            } else {
                auto table = scrub::ReportTable::parse("\"TOTREC\",0,1,\"\"\n");
                auto done = scrub::doscrub(on, *ws.table(scrub::kImportfile), *table, settings,
                                           framework::clock().now());
                if (!done.isOk()) fail(done.status());
                run[with].push_back(seconds(at));
            }
        }
        std::printf("  %-36s %.3f s (median of 3)\n", "a scrub without exemptions",
                    median(whole[0]));
        std::printf("  %-36s %.3f s (median of 3): %+.1f%%\n", "a scrub with the exemptions",
                    median(whole[1]), (median(whole[1]) / median(whole[0]) - 1) * 100);
        std::printf("  %-36s %.3f s (median of 4)\n", "the run alone, without exemptions",
                    median(run[0]));
        std::printf("  %-36s %.3f s (median of 4): %+.1f%%\n", "the run alone, with them",
                    median(run[1]), (median(run[1]) / median(run[0]) - 1) * 100);
    }

    // What handing the rows to the writer costs on our side: each row once, by its position.
    {
        auto choices = scrub::readFieldChoices(*session);
        if (!choices.isOk()) fail(choices.status());
        const scrub::WorkTable& importfile = *ws.table(scrub::kImportfile);
        auto list = scrub::ScrubList::create(*choices, importfile);
        if (!list.isOk()) fail(list.status());
        for (std::size_t row = 0; row < importfile.rowCount(); ++row)
            if (!importfile.isDeleted(row)) list->copyRecord(row);
        auto rowsStart = Clock::now();
        scrub::ScrubListRows rows(*list, list->outputColumns(settings.outputOption));
        formats::OutputRowView row;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < rows.rowCount(); ++i) {
            rows.rowAt(i, row);
            for (std::string_view value : row) bytes += value.size();
        }
        std::printf("  %-36s %.3f s (of the writing above, on one thread)\n",
                    "handing the rows over, once", seconds(rowsStart));
        if (bytes == 0) fail(Status::error("No rows."));
    }

    // Classification alone: ten million values, none of them repeated in a row.
    const long values = 10'000'000;
    std::mt19937_64 random(77);
    std::string arena;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    spans.reserve(values);
    arena.reserve(std::size_t(values) * 15);
    for (long i = 0; i < values; ++i) {
        std::string text = phoneText(random, areaCount);
        spans.emplace_back(arena.size(), text.size());
        arena += text;
    }
    auto lists = scrub::ClassificationLists::open(*session);
    if (!lists.isOk()) fail(lists.status());
    for (int a = 0; a < areaCount; ++a) (void)(*lists)->nationalHasArea(kFirstArea + a * kAreaStep);
    long flagged = 0;
    auto classifyStart = Clock::now();
    for (auto [at, size] : spans)
        flagged +=
            scrub::classifyphone(std::string_view(arena).substr(at, size), **lists).code[0] == '*';
    const double oneSeconds = seconds(classifyStart);
    // The same values through classifyphones, in runs of 4,096 as the scrub's pass makes them.
    std::vector<std::string_view> run(4096);
    std::vector<scrub::PhoneResult> results(run.size());
    long batchFlagged = 0;
    auto batchStart = Clock::now();
    for (std::size_t begin = 0; begin < spans.size(); begin += run.size()) {
        const std::size_t n = std::min(run.size(), spans.size() - begin);
        for (std::size_t i = 0; i < n; ++i)
            run[i] =
                std::string_view(arena).substr(spans[begin + i].first, spans[begin + i].second);
        scrub::classifyphones(std::span(run).first(n), std::span(results).first(n), **lists);
        for (std::size_t i = 0; i < n; ++i) batchFlagged += results[i].code[0] == '*';
    }
    const double batchSeconds = seconds(batchStart);
    std::printf("\nclassification of %ld values (%ld flagged):\n", values, flagged);
    std::printf("  classifyphone, one at a time   %.3f s: %.1f million values/s\n", oneSeconds,
                values / oneSeconds / 1e6);
    std::printf("  classifyphones, in runs        %.3f s: %.1f million values/s\n", batchSeconds,
                values / batchSeconds / 1e6);
    if (batchFlagged != flagged) fail(Status::error("The two classifications differ."));
    if (!keepFolder) std::filesystem::remove_all(folder);
    return 0;
}
