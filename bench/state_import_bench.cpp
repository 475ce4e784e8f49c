// State list imports: a generated Texas file (tab-separated area code and ten-digit number) and a
// generated Florida file (one ten-digit number a line), each imported with its state's rules into
// STATEDNC, the state's numbers cleared first, and the recount after it.
//
//   state_import_bench [lines] [folder]
//
// Defaults: 5,000,000 lines each, in a folder under the system's temporary folder. Prints the
// time of each import and its rate in lines a second, and the table file's size.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>

#include "framework/ports.h"
#include "imports/state_file_import.h"
#include "imports/state_list.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/work_folder.h"

using namespace norvane;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

// A generated list: numbers over 40 area codes, in no order, as a state ships them.
void writeList(const std::filesystem::path& file, long lines, bool texas) {
    std::mt19937_64 random(texas ? 48 : 12);
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 15);
    for (long i = 0; i < lines; ++i) {
        const unsigned areacode = 201 + unsigned(random() % 40) * 19;
        const unsigned long phone = 2'000'000 + random() % 8'000'000;
        if (texas)
            text += fmt::format("{}\t{}{:07}\n", areacode, areacode, phone);
        else
            text += fmt::format("{}{:07}\n", areacode, phone);
    }
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) fail("cannot write " + file.string());
}

// Answers Yes to the question; says nothing.
class Yes : public framework::Prompter {
  public:
    int show(const framework::MessageBoxRequest& request) override {
        if (request.buttons == framework::box::kOk)
            std::fprintf(stderr, "message: %s\n", request.text.c_str());
        return framework::box::kAnswerYes;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 5'000'000;
    std::filesystem::path folder =
        argc > 2 ? argv[2] : std::filesystem::temp_directory_path() / "norvane-state-bench";
    std::filesystem::remove_all(folder);
    const store::WorkFolder work{folder};
    if (Status s = store::dbcbuilder(store::kCreateAll, "norvane", work.dataDir()); !s.isOk())
        fail(s.message());
    if (auto s = store::checksys(work.dataDir()); !s.isOk()) fail(s.status().message());
    if (Status s = imports::stateupdate(work.dataDir()); !s.isOk()) fail(s.message());
    Yes yes;
    framework::ScopedPorts ports(framework::Ports{&yes, nullptr, nullptr, nullptr, nullptr});

    for (bool texas : {true, false}) {
        const auto file = folder / (texas ? "tx.txt" : "fl.txt");
        writeList(file, lines, texas);
        auto session = store::DataSession::open(work.dataDir());
        if (!session.isOk()) fail(session.status().message());
        const auto start = Clock::now();
        auto imported = imports::importStateFile(**session, texas ? "TX" : "FL", file,
                                                 imports::StateClear::State);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!imported.isOk()) fail(imported.status().message());
        const imports::StateImportOutcome& outcome = *imported;
        std::printf("%s: %ld lines (%.1f MB), %lld stored, in %.2f s: %.0f lines/s\n",
                    texas ? "Texas" : "Florida", lines,
                    double(std::filesystem::file_size(file)) / 1e6,
                    static_cast<long long>(outcome.stored), seconds, double(lines) / seconds);
    }
    std::printf(
        "STATEDNC.db: %.1f MB\n",
        double(std::filesystem::file_size(store::tableFile(work.dataDir(), "STATEDNC"))) / 1e6);
    std::filesystem::remove_all(folder);
    return 0;
}
