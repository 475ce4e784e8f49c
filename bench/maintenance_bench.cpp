// Times pack and re-index of the national list and an upgrade that carries it, against a
// whole-list import of the same numbers.
//
//   maintenance_bench [folder] [numbers] [--keep]
//
// Defaults: the system's temporary folder (the working folder goes into norvane-maintenance-bench
// below it) and 20,000,000 numbers over 24 area codes, every number a valid exchange and sorted
// within its area code, as the registry ships them. Writes the full flat file, imports it as the
// import screen does, then times cdxbuilder on DNCDATA and the upgrade, checks that the list is
// whole after each, and prints the figures with their ratio to the import. With --keep the
// working folder and the file stay, for timing the same work as whole norvane-cli commands:
//   norvane-cli --workdir DIR import-national --full DIR/full.txt
//   norvane-cli --workdir DIR rebuild-indexes DNCDATA
//   norvane-cli --workdir DIR upgrade

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "imports/national_import.h"
#include "program/startup.h"
#include "store/cdxbuilder.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/upgrade.h"

using namespace norvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kAreaCodes = 24;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::filesystem::path benchFolder;
bool keep = false;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::error_code ec;
    if (!keep) std::filesystem::remove_all(benchFolder, ec);
    std::exit(1);
}

struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
};

std::int64_t writeFullFile(const std::filesystem::path& file, std::int64_t numbers) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) fail("cannot write " + file.string());
    Random random{20261222ULL};
    const double density = static_cast<double>(numbers) / kAreaCodes / 8'000'000.0;
    const auto threshold = static_cast<std::uint64_t>(density * 18446744073709551615.0);
    std::string buffer;
    std::int64_t written = 0;
    char line[13] = "000,0000000\n";
    for (int a = 0; a < kAreaCodes; ++a) {
        int areacode = 201 + a * 797 / kAreaCodes;
        std::snprintf(line, 4, "%03d", areacode);
        line[3] = ',';
        for (std::uint32_t phone = 2'000'000; phone <= 9'999'999; ++phone) {
            if (random.next() >= threshold) continue;
            std::uint32_t value = phone;
            for (int i = 10; i >= 4; --i) {
                line[i] = static_cast<char>('0' + value % 10);
                value /= 10;
            }
            buffer.append(line, 12);
            ++written;
            if (buffer.size() > (16 << 20)) {
                std::fwrite(buffer.data(), 1, buffer.size(), out);
                buffer.clear();
            }
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fclose(out);
    return written;
}

std::int64_t tableNumbers(const std::filesystem::path& dataDir) {
    auto session = store::DataSession::open(dataDir);
    if (!session.isOk()) fail(session.status().message());
    auto national = (*session)->useNational();
    if (!national.isOk()) fail(national.status().message());
    auto count = (*national)->recordCount();
    if (!count.isOk()) fail(count.status().message());
    return *count;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::int64_t numbers = 20'000'000;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else if (positional++ == 0)
            base = argv[i];
        else
            numbers = std::atoll(argv[i]);
    }
    std::filesystem::path folder = base / "norvane-maintenance-bench";
    benchFolder = folder;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    program::WorkFolder work{folder};
    if (Status s = store::dbcbuilder(store::kCreateAll, "norvane", work.dataDir()); !s.isOk())
        fail(s.message());
    if (auto s = store::checksys(work.dataDir()); !s.isOk()) fail(s.status().message());
    if (Status s = store::writeVersionFile(folder, program::programFileVersion()); !s.isOk())
        fail(s.message());

    auto full = folder / "full.txt";
    std::int64_t count = writeFullFile(full, numbers);

    framework::utilities utilities;
    framework::ScopedPorts ports(framework::Ports{});
    imports::NationalImport screen(work, utilities);
    if (!screen.open()) fail("the import screen cannot open");
    auto importStart = Clock::now();
    if (screen.doimport_flatfull(full, true) != imports::ReadOutcome::Imported)
        fail("whole-list import failed");
    double importSeconds = seconds(importStart);
    if (tableNumbers(work.dataDir()) != count) fail("the import lost numbers");
    std::printf("whole-list import:  %lld numbers in %.2f s\n", static_cast<long long>(count),
                importSeconds);

    auto packStart = Clock::now();
    {
        auto session = store::DataSession::open(work.dataDir());
        if (!session.isOk()) fail(session.status().message());
        if (Status s = store::cdxbuilder(**session, "DNCDATA"); !s.isOk()) fail(s.message());
    }
    double packSeconds = seconds(packStart);
    if (tableNumbers(work.dataDir()) != count) fail("pack and re-index lost numbers");
    std::printf("pack and re-index:  %.2f s, %.2f times the import\n", packSeconds,
                packSeconds / importSeconds);

    auto upgradeStart = Clock::now();
    if (Status s = store::updatedbc(folder); !s.isOk()) fail(s.message());
    double upgradeSeconds = seconds(upgradeStart);
    if (tableNumbers(work.dataDir()) != count) fail("the upgrade lost numbers");
    std::printf("upgrade:            %.2f s, %.2f times the import (backup included)\n",
                upgradeSeconds, upgradeSeconds / importSeconds);

    if (keep) {
        std::printf("kept %s\n", folder.c_str());
    } else {
        std::filesystem::remove_all(folder);
    }
    return 0;
}
