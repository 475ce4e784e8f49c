// The company list at size: a generated comma-separated list imported into COMPDATA, then the
// list screen opened over it, scrolled and sorted.
//
//   company_list_bench [entries] [folder [open|pack]]
//
// Defaults: 2,000,000 entries in a temporary folder, removed at the end. A folder that already
// holds a data folder is used as it is (nothing generated or imported, nothing removed), so that
// the opening and scrolling can be timed as a whole process; with "open" the program only opens
// the list screen, paints it and ends. Prints the import time and rate, the
// time to open the buffered table in name order and in each other order, the time from creating the
// screen to its first paint, the time of a search, and the mean and worst time of a scroll step
// (a page down, and a jump to a random place) including the repaint of the rows it shows. Run it
// with QT_QPA_PLATFORM=offscreen where no display is at hand. With "pack" it marks every
// thousandth entry deleted (the first among them), times the pack of COMPDATA and then the whole
// re-index of `norvane-cli rebuild-indexes COMPDATA`, checks that the entries left are numbered
// from 1 without gaps, and ends.
//
// Measured (2 M entries, a 15-core machine shared with other builds, whole `norvane-cli
// import-company` processes, 3 runs each, median): 7.5 s (min 7.3), against 13.3 s (min 13.1) for
// the build before the indexes were sorted on several threads and the lines parsed in parallel.
// `norvane-cli import-table COMPDATA` of the same 2 M entries exported: 8.8 s, against 28.4 s.
// Of the 7.5 s about 5 s is the engine making the five indexes and 3 s the appends.
// With the table's file laid out whole (its five indexes sorted on threads, store/table.h
// appendWhole), in the same run against the build before, alternating, whole processes, 3 pairs,
// medians, a 72.6 MB file: import-company 3.39 s (min 2.70) against 9.48 s (ratio 0.34), peak
// memory 1.50 GB against 0.50 GB; import-table COMPDATA (86.6 MB exported) 7.67 s against 13.67 s
// (ratio 0.56), where reading the exchange file on one thread now takes most of it. Of the 3.4 s
// about 0.5 s is reading and parsing, 1.2 s the trees, 0.5 to 0.7 s the engine copying the
// 266 MB file in. A later run on a quieter machine, the same way: import-company 2.49 s (min
// 2.45) against 7.77 s (ratio 0.32), peak 1.23 GB; import-table COMPDATA 5.41 s against 11.97 s.

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fmt/format.h>

#include "framework/ports.h"
#include "framework/widgets/std_form.h"
#include "imports/company_import.h"
#include "imports/company_list.h"
#include "imports/screens/maintain_cdnc_list.h"
#include "store/cdxbuilder.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"

using namespace norvane;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Steps {
    double total = 0;
    double worst = 0;
    int count = 0;
    void add(double s) {
        total += s;
        worst = std::max(worst, s);
        ++count;
    }
};

}  // namespace

int main(int argc, char** argv) {
    long entries = argc > 1 ? std::atol(argv[1]) : 2'000'000;
    std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "norvane_company_bench";
    auto dataDir = folder / "data";
    bool prepared = argc > 2 && std::filesystem::is_directory(dataDir);
    if (!prepared) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (!store::dbcbuilder(store::kCreateAll, "norvane", dataDir).isOk()) return 1;
    }

    auto csv = folder / "company.csv";
    if (!prepared) {
        std::mt19937 random(7);
        std::ofstream out(csv, std::ios::binary);
        const char* first[] = {"Smith", "Jones", "Brown",  "Garcia", "Miller",
                               "Davis", "Lopez", "Wilson", "Moore",  "Clark"};
        for (long i = 0; i < entries; ++i)
            out << fmt::format("{},{:07},{} {:06},{:02}/{:02}/{}\n", 201 + random() % 700,
                               random() % 10'000'000, first[random() % 10], random() % 1'000'000,
                               1 + random() % 12, 1 + random() % 28, 2015 + random() % 10);
    }

    bool openOnly = prepared && argc > 3 && std::string(argv[3]) == "open";
    bool packOnly = argc > 3 && std::string(argv[3]) == "pack";
    if (!prepared) {
        auto session = std::move(*store::DataSession::open(dataDir));
        auto start = Clock::now();
        auto added = imports::importCompanyFile(*session, csv, false);
        if (!added.isOk()) {
            std::fprintf(stderr, "%s\n", added.status().message().c_str());
            return 1;
        }
        double s = seconds(start);
        std::printf("import: %lld entries in %.2f s (%.0f entries/s)\n",
                    static_cast<long long>(added->added), s, added->added / s);
    }

    if (packOnly) {
        auto session = std::move(*store::DataSession::open(dataDir));
        auto* table = *session->useTable("COMPDATA", store::OpenMode::Exclusive);
        const std::int64_t before = *table->recordCount();
        std::int64_t marked = 0;
        if (!session->begin().isOk()) return 1;
        for (std::int64_t recno = 1; recno <= before; recno += 1000, ++marked)
            if (!table->markDeleted(recno).isOk()) return 1;
        if (!session->commit().isOk()) return 1;
        auto start = Clock::now();
        if (Status s = table->pack(); !s.isOk()) {
            std::fprintf(stderr, "%s\n", s.message().c_str());
            return 1;
        }
        std::printf("pack: %lld entries, %lld of them deleted, in %.2f s\n",
                    static_cast<long long>(before), static_cast<long long>(marked), seconds(start));
        auto left = table->recnosInOrder("", true);
        if (!left.isOk() || static_cast<std::int64_t>(left->size()) != before - marked ||
            (!left->empty() && left->back() != before - marked)) {
            std::fprintf(stderr, "the pack left other records than the undeleted ones\n");
            return 1;
        }
        start = Clock::now();
        if (Status s = store::cdxbuilder(*session, "COMPDATA"); !s.isOk()) {
            std::fprintf(stderr, "%s\n", s.message().c_str());
            return 1;
        }
        std::printf("pack and re-index again (nothing deleted): %.2f s\n", seconds(start));
        return 0;
    }

    if (!openOnly) {
        auto session = std::move(*store::DataSession::open(dataDir, store::screenEnvironment()));
        auto start = Clock::now();
        auto* table = *session->buffered("COMPDATA");
        if (!table->setOrder("name").isOk()) return 1;
        std::printf("open in name order: %.3f s (%zu rows)\n", seconds(start), table->rowCount());
        for (const char* order : {"areaphone", "phone", "dateadded"}) {
            start = Clock::now();
            if (!table->setOrder(order).isOk()) return 1;
            std::printf("sort by %s: %.3f s\n", order, seconds(start));
        }
        if (!table->setOrder("name").isOk()) return 1;
        start = Clock::now();
        auto found = imports::searchCompanyList(*table, "Moore 5");
        std::printf("search: %.4f s (%s)\n", seconds(start),
                    found.isOk() && *found ? "found" : "not found");
    }

    QApplication app(argc, argv);
    framework::stdform::setDataFolder(dataDir);
    auto start = Clock::now();
    imports::maintain_cdnc_list screen;
    if (!screen.opened()) return 1;
    screen.show();
    screen.grid()->viewport()->repaint();
    app.processEvents();
    std::printf("screen open to first paint: %.3f s\n", seconds(start));
    if (openOnly) return 0;

    QScrollBar* bar = screen.grid()->verticalScrollBar();
    Steps pages, jumps;
    for (int i = 0; i < 300; ++i) {
        auto step = Clock::now();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        screen.grid()->viewport()->repaint();
        pages.add(seconds(step));
    }
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        auto step = Clock::now();
        bar->setValue(static_cast<int>(random() % static_cast<unsigned>(bar->maximum() + 1)));
        screen.grid()->viewport()->repaint();
        jumps.add(seconds(step));
    }
    std::printf("page down: mean %.2f ms, worst %.2f ms\n", 1000 * pages.total / pages.count,
                1000 * pages.worst);
    std::printf("jump: mean %.2f ms, worst %.2f ms\n", 1000 * jumps.total / jumps.count,
                1000 * jumps.worst);
    start = Clock::now();
    screen.sortBy(0);
    screen.grid()->viewport()->repaint();
    std::printf("heading click (Area Code) to repaint: %.3f s\n", seconds(start));
    screen.reject();
    if (argc <= 2) std::filesystem::remove_all(folder);
    return 0;
}
