// Drives the scrub wizard on Qt's offscreen platform over a generated comma-delimited call list
// and prints how long each step takes, from page 1's Next until page 2 stands drawn, through the
// grid's scrolling and the field pages' ticks, to the written output.
//
//   scrub_wizard_bench [rows] [folder]
//
// Default: 1,000,000 rows of 8 columns with a header line, in a fresh temporary folder.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/qt_progress_window.h"
#include "framework/widgets/qt_status_message.h"
#include "framework/widgets/std_form.h"
#include "scrub/screens/process_scrub_list.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"

using namespace norvane;

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
}

void writeCsv(const std::filesystem::path& file, long rows) {
    static const char* const kCities[] = {"New York", "Albany",   "Buffalo", "Newark",
                                          "Trenton",  "Hartford", "Boston",  "Providence"};
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) fail("cannot write " + file.string());
    std::fputs("Name,Address,City,State,Zip,Phone,Email,Notes\r\n", out);
    for (long i = 0; i < rows; ++i) {
        const int c = static_cast<int>(i % 8);
        std::fprintf(out,
                     "\"Customer %ld\",\"%ld Main Street\",\"%s\",\"NY\",\"%05ld\","
                     "\"(212) %03ld-%04ld\",\"c%ld@example.com\",\"note %d\"\r\n",
                     i, i % 9999 + 1, kCities[c], 10000 + i % 89999, 200 + i % 800, i % 10000, i,
                     c);
    }
    std::fclose(out);
}

QPushButton* pageButton(scrub::process_scrub_list& screen, int page, const char* name) {
    auto* button = screen.pageWidget(page)->findChild<QPushButton*>(name);
    if (!button) fail(std::string("no button ") + name);
    return button;
}

// Runs `step`, lets the screen draw what it changed, and prints the time both took.
template <class Step>
double timed(const char* what, scrub::process_scrub_list& screen, Step step) {
    QElapsedTimer timer;
    timer.start();
    // Finish closes the screen and lets it go: draw only a screen that is still there.
    QPointer<scrub::process_scrub_list> shown(&screen);
    step();
    QApplication::processEvents();
    if (shown) shown->repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("  %-52s %9.1f ms\n", what, ms);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::filesystem::path folder = argc > 2
                                       ? std::filesystem::path(argv[2])
                                       : std::filesystem::temp_directory_path() /
                                             ("norvane-wizard-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const bool keep = argc > 2;
    std::filesystem::create_directories(folder / "resources");
    for (const char* name : {"filetypes.txt", "repttable.txt", "statistics_report.layout"})
        std::filesystem::copy_file(std::filesystem::path(NORVANE_SOURCE_DIR) / "resources" / name,
                                   folder / "resources" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path data = folder / "data";
    if (!store::dbcbuilder(store::kCreateAll, "norvane", data).isOk() ||
        !store::checksys(data).isOk())
        fail("cannot make the data folder");
    const std::filesystem::path list = folder / "calls.csv";
    writeCsv(list, rows);
    std::printf("call list: %ld rows, %.1f MB\n", rows,
                static_cast<double>(std::filesystem::file_size(list)) / 1e6);

    framework::ScriptedPrompter prompter;  // the national-list notice is answered OK
    framework::QtProgressWindow progress;
    framework::QtStatusMessage status;
    framework::RecordingReport report;
    framework::ScopedPorts ports(framework::Ports{&prompter, &progress, &status, nullptr, &report});
    framework::stdform::setDataFolder(data);
    scrub::process_scrub_list::setPicker(
        [&](QWidget*, const scrub::SourcePickerTexts&, const QString&) {
            return QString::fromStdString(list.string());
        });

    auto* screen = new scrub::process_scrub_list;
    if (!screen->opened()) fail("the wizard did not open");
    screen->show();
    QApplication::processEvents();
    pageButton(*screen, 1, "btnLocate")->click();

    double worst = 0;
    auto handler = [&](const char* what, auto step) {
        double ms = timed(what, *screen, step);
        if (ms > worst) worst = ms;
    };
    std::printf("steps (each until the screen is drawn again):\n");
    const double toPage2 = timed("page 1 Next until page 2 is shown", *screen,
                                 [&] { pageButton(*screen, 1, "btnNext")->click(); });
    if (screen->currentPage() != 2) fail("page 2 did not show");
    auto* grid = screen->pageWidget(2)->findChild<QTableView*>("Stdgrid1");
    handler("page 2: scroll the grid to the middle",
            [&] { grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2); });
    handler("page 2: scroll the grid to the end",
            [&] { grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum()); });
    handler("page 2: one line down at the end",
            [&] { grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0)); });
    handler("page 2: tick the header box",
            [&] { screen->pageWidget(2)->findChild<QCheckBox*>("row1names2")->setChecked(true); });
    const double load = timed("page 2 Next: the delimiter step, the whole load", *screen,
                              [&] { pageButton(*screen, 2, "btnNext")->click(); });
    if (screen->currentPage() != 4) fail("page 4 did not show");
    auto* fields = screen->pageWidget(4)->findChild<QTableView*>("Stdgrid1");
    handler("page 4: move to another field (its samples)",
            [&] { fields->setCurrentIndex(fields->model()->index(5, 0)); });
    handler("page 4: tick a field", [&] {
        fields->model()->setData(fields->model()->index(5, 1), int(Qt::Checked),
                                 Qt::CheckStateRole);
    });
    handler("page 4: Select All", [&] { pageButton(*screen, 4, "btnSelectAll")->click(); });
    const double phones = timed("page 4 Next: the phone-field test", *screen,
                                [&] { pageButton(*screen, 4, "btnNext")->click(); });
    if (screen->currentPage() != 5) fail("page 5 did not show");
    handler("page 5 Next", [&] { pageButton(*screen, 5, "btnNext")->click(); });
    auto* path = screen->pageWidget(6)->findChild<QLineEdit*>("txtOutputPath");
    std::filesystem::create_directories(folder / "out");
    path->setText(QString::fromStdString((folder / "out").string()));
    emit path->editingFinished();
    QPointer<scrub::process_scrub_list> alive(screen);
    const double finish = timed("Finish: the scrub and the output file", *screen,
                                [&] { pageButton(*screen, 6, "btnFinish")->click(); });
    QApplication::processEvents();
    std::printf("\npage 1 Next to page 2 shown: %.2f s (target 1.5 s)\n", toPage2 / 1000);
    std::printf("longest handler on a shown page: %.1f ms (target 200 ms)\n", worst);
    std::printf("load %.2f s, phone-field test %.2f s, scrub and output %.2f s%s\n", load / 1000,
                phones / 1000, finish / 1000, alive ? " (the screen did not close)" : "");
    for (const auto& request : prompter.requests())
        std::printf("message: %s\n", request.text.c_str());
    if (!keep) std::filesystem::remove_all(folder);
    return 0;
}
