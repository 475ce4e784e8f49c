// The exemptions import at size: a generated comma-separated file of exemptions appended to
// EXEMPTS, then the set the scrub probes read back from the table.
//
//   exemptions_bench [exemptions] [folder]
//
// Defaults: 2,000,000 exemptions (kinds P, I and C in turn, a note on every tenth) in a temporary
// folder, removed at the end. Prints the time and rate of the import and of reading the set.
// The scrub with exemptions in force: scrub_bench's sixth argument.
//
// Measured (2 M exemptions, 54.9 MB, a 15-core machine shared with other builds, whole
// `norvane-cli import-exemptions` processes against the build before the table's file was laid
// out whole, alternating, 3 pairs, medians): 4.57 s (min 3.75) against 14.79 s (ratio 0.25); peak
// memory 1.52 GB against 0.45 GB; on a quieter machine 2.38 s (min 2.34) against 10.71 s (ratio
// 0.22). The seven indexes are sorted on threads of their own.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>

#include "exemptions/exemption_set.h"
#include "imports/exemption_import.h"
#include "scrub/exemption_check.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"

using namespace norvane;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

[[noreturn]] void fail(const Status& status) {
    std::fprintf(stderr, "%s\n", status.message().c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 2'000'000;
    const bool own = argc <= 2;
    const std::filesystem::path folder =
        own ? std::filesystem::temp_directory_path() / "norvane-exemptions-bench" : argv[2];
    std::filesystem::remove_all(folder);
    const auto dataDir = folder / "data";
    if (Status s = store::dbcbuilder(store::kCreateAll, "norvane", dataDir); !s.isOk()) fail(s);

    const auto file = folder / "exemptions.csv";
    {
        std::mt19937_64 random(2112);
        std::ofstream out(file, std::ios::binary);
        std::string text;
        const char kinds[] = {'P', 'I', 'C'};
        for (long i = 0; i < count; ++i) {
            text += fmt::format("{},{},{},{:02}/{:02}/2026", 201 + random() % 700,
                                2'000'000 + random() % 8'000'000, kinds[i % 3], 1 + random() % 12,
                                1 + random() % 28);
            if (i % 10 == 0) text += fmt::format(",,order {}", i);
            text += "\r\n";
            if (text.size() > (1 << 20)) {
                out << text;
                text.clear();
            }
        }
        out << text;
    }
    std::printf("generated %ld exemptions (%.1f MB)\n", count,
                double(std::filesystem::file_size(file)) / 1e6);

    auto session = std::move(*store::DataSession::open(dataDir));
    auto start = Clock::now();
    auto outcome = imports::importExemptionFile(*session, file, false, {2026, 12, 30});
    if (!outcome.isOk()) fail(outcome.status());
    const double importSeconds = seconds(start);
    std::printf("import: %.3f s, %.2f million lines/s; %lld stored, %zu not stored\n",
                importSeconds, double(count) / importSeconds / 1e6,
                static_cast<long long>(outcome->added), outcome->refused.size());

    (void)session->closeAll();
    start = Clock::now();
    auto set = exemptions::ExemptionSet::load(*session);
    if (!set.isOk()) fail(set.status());
    const double loadSeconds = seconds(start);
    std::printf("the set read back: %.3f s, %zu exemptions\n", loadSeconds, set->size());
    // What the scrub does: the set read in parts beside its other work, and the check made of it.
    for (int parts : {1, 2, 4}) {
        start = Clock::now();
        auto inParts = exemptions::ExemptionSet::loadInParts(store::storeAddress(), dataDir, parts);
        if (!inParts.isOk()) fail(inParts.status());
        std::printf("the set read in %d part(s): %.3f s\n", parts, seconds(start));
    }
    start = Clock::now();
    auto check = scrub::ExemptionCheck::openInBackground(*session, folder, {2026, 12, 30}).get();
    if (!check.isOk()) fail(check.status());
    std::printf("the scrub's check opened: %.3f s\n", seconds(start));
    session.reset();
    if (own) std::filesystem::remove_all(folder);
    return 0;
}
