#include <filesystem>

#include "cli/commands.h"
#include "cli/report_options.h"
#include "framework/ports.h"
#include "framework/widgets/report/report_pdf.h"
#include "shell/clock.h"
#include "shell/compliance_alerts.h"
#include "shell/dnc_statistics.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

using Builder = Result<framework::report::Document> (*)(store::DataSession& session,
                                                        const store::DateTime& now);

// The reports by the name the command takes. A report whose builder is not part of this build
// is listed without one and refused with a message.
struct NamedReport {
    std::string_view name;
    Builder build;
};
const NamedReport kReports[] = {
    {"dnc-statistics", &shell::vyxdnc_statistics},
    {"state-statistics", nullptr},  // imports::vyxstate_statistics (imports/state_statistics.h)
    {"dnc-alerts", &shell::vyxdnc_alerts},
    {"state-alerts", &shell::vyxstate_alerts},
};

std::string reportNames() {
    std::string names;
    for (const NamedReport& report : kReports)
        names += (names.empty() ? "" : ", ") + std::string(report.name);
    return names;
}

class ReportCommand final : public Command {
  public:
    std::string_view name() const override { return "report"; }
    std::string_view usage() const override {
        return "report dnc-statistics|state-statistics|dnc-alerts|state-alerts [--pdf FILE] "
               "[--paper letter|a4] [--now \"MM/DD/YYYY hh:mm:ss AM\"]  print a report as text, "
               "or write it as a PDF file";
    }

    int run(CliContext& context, std::span<const std::string> args) override {
        std::optional<std::filesystem::path> pdf;
        framework::Paper paper = framework::Paper::Letter;
        store::DateTime now = shell::clock().now();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            const bool hasValue = i + 1 < args.size();
            if (arg == "--pdf" && hasValue) {
                pdf = std::filesystem::path(args[++i]);
            } else if (arg == "--paper" && hasValue) {
                const std::string& value = args[++i];
                if (value == "letter")
                    paper = framework::Paper::Letter;
                else if (value == "a4")
                    paper = framework::Paper::A4;
                else
                    return context.fail("--paper takes letter or a4, not " + value + ".",
                                        framework::msgtype::kDataError);
            } else if (arg == "--now" && hasValue) {
                auto given = parseNow(args[++i]);
                if (!given)
                    return context.fail(
                        "--now takes a date and time as MM/DD/YYYY hh:mm:ss AM, "
                        "not " +
                            args[i] + ".",
                        framework::msgtype::kDataError);
                now = *given;
            } else if (arg.size() > 1 && arg[0] == '-') {
                return context.fail("Unknown option " + arg + ".", framework::msgtype::kDataError);
            } else {
                names.push_back(arg);
            }
        }
        if (names.size() != 1)
            return context.fail("report needs the name of one report: " + reportNames() + ".",
                                framework::msgtype::kDataError);
        const NamedReport* chosen = nullptr;
        for (const NamedReport& report : kReports)
            if (report.name == names[0]) chosen = &report;
        if (!chosen)
            return context.fail(
                "There is no report named " + names[0] + "; the reports are " + reportNames() + ".",
                framework::msgtype::kDataError);
        if (!chosen->build) return context.fail(names[0] + ": report not available.");

        auto session =
            store::DataSession::open(context.startup.folder.dataDir(), store::screenEnvironment());
        if (!session.isOk()) return context.fail(session.status().message());
        auto document = chosen->build(**session, now);
        if (!document.isOk()) return context.fail(document.status().message());
        if (!pdf) {
            framework::ports().report->show(*document);
            return 0;
        }
        Status written = framework::writeReportPdf(*document, *pdf, paper);
        if (!written.isOk()) return context.fail(written.message());
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeReportCommand() {
    return std::make_unique<ReportCommand>();
}

}  // namespace norvane::cli
