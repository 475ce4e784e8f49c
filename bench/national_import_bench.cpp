// Generates national registry files and imports them the way the import screen does.
//
//   national_import_bench [folder] [numbers] [seed] [change lines]
//
// Defaults: the system's temporary folder (the files go into norvane-import-bench below it),
// 250,000,000 numbers (the whole registry, 3 GB), seed 20261222, 2,000,000 change lines. Writes,
// from the seed:
//   - a full flat file of `numbers` numbers over 300 area codes, every number a valid exchange
//     (200-999) and sorted within its area code, as the registry ships them;
//   - an area-code replacement file of 1,000,000 numbers of one of those area codes;
//   - a change file, adds and deletes in equal parts, spread over every area code;
// then times the whole-list load (after emptying the table), the replacement and the change file,
// prints the figures and removes everything it wrote.
//
// With NORVANE_BENCH_PG set to a libpq connection string the tables are those of that PostgreSQL
// database (made anew there) instead of the data folder's SQLite files; the bench then also times
// single look-ups of a fresh session. Run it both ways in turn to compare the engines.
//
// Measured (250 M numbers, a 15-core machine shared with other builds, whole `norvane-cli
// import-national --full` processes over a file made as above, median of 5): 4.6 s (min 4.0),
// against 6.4 s (min 6.3) for the build that parsed on one thread.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "imports/national_import.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"

using namespace norvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kAreaCodes = 300;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::filesystem::path benchFolder;  // removed on every way out

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::error_code ec;
    std::filesystem::remove_all(benchFolder, ec);
    std::exit(1);
}

// splitmix64: fast and good enough to pick numbers.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
};

class Output {
  public:
    explicit Output(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "wb")) {
        if (!file_) fail("cannot write " + file.string());
        buffer_.reserve(kFlush + 64);
    }
    ~Output() {
        flush();
        std::fclose(file_);
    }
    std::string& text() { return buffer_; }
    void maybeFlush() {
        if (buffer_.size() >= kFlush) flush();
    }

  private:
    static constexpr std::size_t kFlush = 16 << 20;
    void flush() {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            fail("write failed");
        buffer_.clear();
    }
    std::FILE* file_;
    std::string buffer_;
};

void appendDigits(std::string& out, std::uint32_t value, int width) {
    char digits[10];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

int areacodeOf(int index) {
    return 201 + index * 799 / kAreaCodes;  // 300 distinct area codes from 201 to 998
}

// Writes every valid local number of the area codes, each held with probability `density`.
std::int64_t writeFullFile(const std::filesystem::path& file, std::int64_t numbers,
                           Random& random) {
    Output out(file);
    const double density = static_cast<double>(numbers) / kAreaCodes / 8'000'000.0;
    const auto threshold = static_cast<std::uint64_t>(density * 18446744073709551615.0);
    std::int64_t written = 0;
    for (int a = 0; a < kAreaCodes; ++a) {
        int areacode = areacodeOf(a);
        for (std::uint32_t phone = 2'000'000; phone <= 9'999'999; ++phone) {
            if (random.next() >= threshold) continue;
            std::string& text = out.text();
            appendDigits(text, static_cast<std::uint32_t>(areacode), 3);
            text.push_back(',');
            appendDigits(text, phone, 7);
            text.push_back('\n');
            ++written;
            out.maybeFlush();
        }
    }
    return written;
}

std::int64_t writeReplacement(const std::filesystem::path& file, int areacode, Random& random) {
    Output out(file);
    std::int64_t written = 0;
    for (std::uint32_t phone = 2'000'000; phone <= 9'999'999 && written < 1'000'000; ++phone) {
        if (random.next() % 8 != 0) continue;
        appendDigits(out.text(), static_cast<std::uint32_t>(areacode), 3);
        out.text().push_back(',');
        appendDigits(out.text(), phone, 7);
        out.text().push_back('\n');
        ++written;
        out.maybeFlush();
    }
    return written;
}

std::int64_t writeChanges(const std::filesystem::path& file, std::int64_t lines, Random& random) {
    Output out(file);
    for (std::int64_t i = 0; i < lines; ++i) {
        int areacode = areacodeOf(static_cast<int>(random.next() % kAreaCodes));
        auto phone = static_cast<std::uint32_t>(2'000'000 + random.next() % 8'000'000);
        appendDigits(out.text(), static_cast<std::uint32_t>(areacode), 3);
        appendDigits(out.text(), phone, 7);
        out.text() += i % 2 ? ",2026-12-01 10:00:00,A\n" : ",2026-12-01 10:00:00,D\n";
        out.maybeFlush();
    }
    return lines;
}

std::int64_t tableNumbers(const std::filesystem::path& dataDir) {
    auto session = store::DataSession::open(dataDir);
    if (!session.isOk()) fail(session.status().message());
    auto national = (*session)->useNational();
    if (!national.isOk()) fail(national.status().message());
    auto counts = (*national)->areaCounts();
    if (!counts.isOk()) fail(counts.status().message());
    std::int64_t total = 0;
    for (auto [areacode, count] : *counts) total += count;
    return total;
}

// Notes when each step of a reader begins, by its progress caption, to print where the time goes.
class PhaseClock : public framework::ProgressWindow {
  public:
    void open(const std::string&) override {
        phases_.clear();
        start_ = Clock::now();
    }
    void update(double, const std::string& caption) override {
        std::string step = caption.substr(0, caption.find_first_of("-0123456789"));
        if (phases_.empty() || phases_.back().first != step)
            phases_.emplace_back(step, seconds(start_));
    }
    void complete() override {}
    void close() override { phases_.emplace_back("(end)", seconds(start_)); }
    void print() const {
        for (std::size_t i = 0; i + 1 < phases_.size(); ++i)
            std::printf("    %-40s %.3f s\n", phases_[i].first.c_str(),
                        phases_[i + 1].second - phases_[i].second);
    }

  private:
    Clock::time_point start_;
    std::vector<std::pair<std::string, double>> phases_;
};

}  // namespace

int main(int argc, char** argv) {
    // Everything goes into a folder of its own below the one given, removed at the end.
    std::filesystem::path folder =
        (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) /
        "norvane-import-bench";
    const std::int64_t numbers = argc > 2 ? std::atoll(argv[2]) : 250'000'000;
    Random random{argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261222ULL};
    const std::int64_t changeLines = argc > 4 ? std::atoll(argv[4]) : 2'000'000;
    benchFolder = folder;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    store::WorkFolder work{folder};
    const char* server = std::getenv("NORVANE_BENCH_PG");
    const bool onServer = server && *server;
    if (onServer) store::setStoreAddress({store::Engine::PostgreSql, server});
    std::printf("engine:              %s\n", onServer ? "postgresql" : "sqlite");
    if (Status s = store::dbcbuilder(store::kCreateAll, "norvane", work.dataDir()); !s.isOk())
        fail(s.message());
    if (auto s = store::checksys(work.dataDir()); !s.isOk()) fail(s.status().message());

    auto generateStart = Clock::now();
    auto full = folder / "full.txt";
    auto replacement = folder / "replacement.txt";
    auto changes = folder / "changes.txt";
    std::int64_t fullCount = writeFullFile(full, numbers, random);
    std::int64_t replacementCount = writeReplacement(replacement, areacodeOf(7), random);
    std::int64_t changeCount = writeChanges(changes, changeLines, random);
    std::printf("generated:           %lld + %lld + %lld lines in %.1f s\n",
                static_cast<long long>(fullCount), static_cast<long long>(replacementCount),
                static_cast<long long>(changeCount), seconds(generateStart));

    framework::utilities utilities;
    PhaseClock phases;
    framework::ScopedPorts ports(framework::Ports{nullptr, &phases, nullptr, nullptr});
    imports::NationalImport screen(work, utilities);
    if (!screen.open()) fail("the import screen cannot open");

    auto clearStart = Clock::now();
    if (!screen.do_compress_zap("CLEAR")) fail("clear failed");
    double clearSeconds = seconds(clearStart);
    auto fullStart = Clock::now();
    if (screen.doimport_flatfull(full, true) != imports::ReadOutcome::Imported)
        fail("whole-list load failed");
    double fullSeconds = seconds(fullStart);
    std::int64_t held = tableNumbers(work.dataDir());
    std::printf(
        "whole-list load:     %lld numbers (%.2f GB) in %.2f s, %.1f million/s; "
        "table holds %lld; emptying took %.2f s\n",
        static_cast<long long>(fullCount),
        static_cast<double>(std::filesystem::file_size(full)) / 1e9, fullSeconds,
        static_cast<double>(fullCount) / fullSeconds / 1e6, static_cast<long long>(held),
        clearSeconds);
    phases.print();
    if (held != fullCount) fail("the table does not hold the file's numbers");
    if (!onServer)
        std::printf("  table file:        %.1f MB\n",
                    static_cast<double>(
                        std::filesystem::file_size(store::tableFile(work.dataDir(), "DNCDATA"))) /
                        1e6);
    {
        // Single look-ups, each in a session of its own: the area code's blocks are read first.
        std::vector<double> times;
        for (int i = 0; i < 9; ++i) {
            auto session = store::DataSession::open(work.dataDir());
            if (!session.isOk()) fail(session.status().message());
            auto national = (*session)->useNational();
            if (!national.isOk()) fail(national.status().message());
            auto lookStart = Clock::now();
            auto found = (*national)->contains(areacodeOf(i * 31 % kAreaCodes),
                                               static_cast<std::uint32_t>(2'000'000 + i * 777'777));
            times.push_back(seconds(lookStart) * 1000);
            if (!found.isOk()) fail(found.status().message());
        }
        std::sort(times.begin(), times.end());
        std::printf("single look-up:      median %.2f ms, slowest %.2f ms (9 sessions)\n",
                    times[times.size() / 2], times.back());
    }
    std::filesystem::remove(full);

    auto replaceStart = Clock::now();
    if (screen.doimport_flatfull(replacement, false) != imports::ReadOutcome::Imported)
        fail("replacement failed");
    double replaceSeconds = seconds(replaceStart);
    std::printf("area-code replacement: %lld numbers in %.3f s\n",
                static_cast<long long>(replacementCount), replaceSeconds);
    phases.print();

    auto changeStart = Clock::now();
    if (screen.doimport_flatchg(changes) != imports::ReadOutcome::Imported)
        fail("change file failed");
    double changeSeconds = seconds(changeStart);
    std::printf("change file:         %lld lines in %.3f s, %.2f million lines/s\n",
                static_cast<long long>(changeCount), changeSeconds,
                static_cast<double>(changeCount) / changeSeconds / 1e6);
    phases.print();

    std::filesystem::remove_all(folder);
    return 0;
}
