// Loads a generated national list into a fresh DNCDATA and probes it the way a scrub does.
//
//   national_table_bench [numbers] [area codes] [probes] [folder]
//
// Without arguments two cases: 20,000,000 numbers over 24 area codes (the registry's density,
// about 830,000 an area code, every number a valid exchange 200-999 as the registry ships them,
// sorted within each area code), and 30,000,000 over 300 area codes (100,000 each: many thinly
// filled area codes); each then probed 10,000,000 times in random order, half of them hits.
// Prints the load rate, the bytes on disk per number and the probe rate.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "scrub/classification.h"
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

bool runCase(long total, int areaCount, long probeCount, const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    auto dataDir = folder / "data";
    if (Status s = store::dbcbuilder(store::kCreateAll, "norvane", dataDir); !s.isOk()) fail(s);

    // Generate: each valid local number of each area code is held with the same probability.
    std::mt19937_64 random(20261222);
    const double density = double(total) / areaCount / 8'000'000.0;
    std::vector<int> areacodes;
    std::vector<std::vector<std::uint32_t>> lists(areaCount);
    long generated = 0;
    const int step = std::max(1, 798 / areaCount);
    std::geometric_distribution<std::uint32_t> gap(density);  // numbers skipped before the next
    for (int a = 0; a < areaCount; ++a) {
        areacodes.push_back(201 + a * step);
        for (std::uint32_t phone = 2'000'000 + gap(random); phone <= 9'999'999;
             phone += 1 + gap(random))
            lists[a].push_back(phone);
        generated += static_cast<long>(lists[a].size());
    }

    auto loadStart = Clock::now();
    {
        auto session = std::move(*store::DataSession::open(dataDir));
        auto national = session->useNational(store::OpenMode::Exclusive);
        if (!national.isOk()) fail(national.status());
        if (Status s = session->begin(); !s.isOk()) fail(s);
        for (int a = 0; a < areaCount; ++a)
            if (Status s = (*national)->appendNumbers(areacodes[a], lists[a]); !s.isOk()) fail(s);
        if (Status s = session->commit(); !s.isOk()) fail(s);
    }
    double loadSeconds = seconds(loadStart);
    auto bytes = std::filesystem::file_size(store::tableFile(dataDir, "DNCDATA"));

    // Probes: half numbers of the list, half valid numbers of the same area codes that it lacks.
    std::vector<std::pair<int, std::uint32_t>> probes;
    probes.reserve(probeCount);
    std::uniform_int_distribution<int> pickArea(0, areaCount - 1);
    std::uniform_int_distribution<std::uint32_t> pickPhone(2'000'000, 9'999'999);
    while (static_cast<long>(probes.size()) < probeCount) {
        int a = pickArea(random);
        const auto& list = lists[a];
        if (probes.size() % 2 == 0) {
            probes.emplace_back(areacodes[a], list[random() % list.size()]);
        } else {
            std::uint32_t phone = pickPhone(random);
            if (!std::binary_search(list.begin(), list.end(), phone))
                probes.emplace_back(areacodes[a], phone);
        }
    }
    std::shuffle(probes.begin(), probes.end(), random);

    auto probeStart = Clock::now();
    long hits = 0;
    double openSeconds = 0;
    {
        auto session = std::move(*store::DataSession::open(dataDir));
        auto classification = scrub::ClassificationLists::open(*session);
        if (!classification.isOk()) fail(classification.status());
        // Reading the area codes' bitmaps is part of a scrub's cost; it happens on first use.
        for (int areacode : areacodes) (void)(*classification)->nationalHasArea(areacode);
        openSeconds = seconds(probeStart);
        for (auto [areacode, phone] : probes) hits += (*classification)->national(areacode, phone);
        if (!(*classification)->failure().isOk()) fail((*classification)->failure());
    }
    double probeSeconds = seconds(probeStart);

    std::printf("numbers loaded:      %ld over %d area codes\n", generated, areaCount);
    std::printf("load:                %.3f s, %.1f million numbers/s\n", loadSeconds,
                generated / loadSeconds / 1e6);
    std::printf("on disk:             %llu bytes, %.3f bytes/number\n",
                static_cast<unsigned long long>(bytes), double(bytes) / generated);
    std::printf("probes:              %ld (%ld hits) in %.3f s, %.1f million probes/s\n",
                probeCount, hits, probeSeconds, probeCount / probeSeconds / 1e6);
    std::printf("  of which reading the bitmaps: %.3f s; probing alone %.1f million probes/s\n",
                openSeconds, probeCount / (probeSeconds - openSeconds) / 1e6);
    std::filesystem::remove_all(folder);
    return hits == probeCount / 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder =
        argc > 4 ? argv[4] : std::filesystem::temp_directory_path() / "norvane-bench";
    const long probeCount = argc > 3 ? std::atol(argv[3]) : 10'000'000;
    if (argc > 1)
        return runCase(std::atol(argv[1]), argc > 2 ? std::atoi(argv[2]) : 24, probeCount, folder)
                   ? 0
                   : 1;
    bool ok = runCase(20'000'000, 24, probeCount, folder);
    std::printf("\n");
    ok = runCase(30'000'000, 300, probeCount, folder) && ok;
    return ok ? 0 : 1;
}
