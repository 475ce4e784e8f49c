#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/report_options.h"
#include "framework/clock.h"
#include "framework/ports.h"
#include "framework/report_render/report_pdf.h"
#include "imports/state_statistics.h"
#include "imports/state_totals.h"
#include "platform/text.h"
#include "program/compliance_alerts.h"
#include "program/dnc_statistics.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

using Builder = Result<framework::report::Document> (*)(store::DataSession& session,
                                                        const store::DateTime& now);

// What the screen that prints a report does before it can: the state screen recounts the
// states when their counts disagree with the numbers stored. False after a message.
using Preparation = bool (*)(CliContext& context);

bool recountStatesAsTheScreenOpens(CliContext& context) {
    auto session = store::DataSession::open(context.startup.folder.dataDir());
    Result<bool> checked =
        session.isOk() ? imports::checkStateTotals(**session)
                       : Result<bool>(Status::error("The state totals cannot be checked:\r" +
                                                    session.status().message()));
    if (checked.isOk()) return true;
    context.utilities.msgbox(checked.status().message(), framework::msgtype::kSysError);
    return false;
}

// The reports by the name the command takes.
struct NamedReport {
    std::string_view name;
    Builder build;
    Preparation prepare = nullptr;
};
const NamedReport kReports[] = {
    {"dnc-statistics", &program::vyxdnc_statistics},
    {"state-statistics", &imports::vyxstate_statistics, &recountStatesAsTheScreenOpens},
    {"dnc-alerts", &program::vyxdnc_alerts},
    {"state-alerts", &program::vyxstate_alerts},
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
        return "print a report as text, or write it as a PDF file";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("REPORT", name_, "the report: " + reportNames())
            ->type_name("dnc-statistics|state-statistics|dnc-alerts|state-alerts");
        app.add_option("--pdf", pdf_, "write the report as a PDF file")->type_name("FILE");
        app.add_option_function<std::string>(
               "--paper",
               [this](const std::string& value) {
                   if (value == "letter")
                       paper_ = framework::Paper::Letter;
                   else if (value == "a4")
                       paper_ = framework::Paper::A4;
                   else
                       throw CLI::ValidationError("--paper",
                                                  "takes letter or a4, not " + value + ".");
               },
               "the PDF file's paper (default letter)")
            ->type_name("letter|a4");
        declareNow(app, now_);
    }

    int run(CliContext& context) override {
        if (name_.empty())
            return context.fail("report needs the name of one report: " + reportNames() + ".",
                                framework::msgtype::kDataError);
        const NamedReport* chosen = nullptr;
        for (const NamedReport& report : kReports)
            if (report.name == name_) chosen = &report;
        if (!chosen)
            return context.fail(
                "There is no report named " + name_ + "; the reports are " + reportNames() + ".",
                framework::msgtype::kDataError);
        const store::DateTime now = now_.value_or(framework::clock().now());
        if (chosen->prepare && !chosen->prepare(context)) return 1;

        auto session =
            store::DataSession::open(context.startup.folder.dataDir(), store::screenEnvironment());
        if (!session.isOk()) return context.fail(session.status().message());
        auto document = chosen->build(**session, now);
        if (!document.isOk()) return context.fail(document.status().message());
        if (pdf_.empty()) {
            framework::ports().report->show(*document);
            return 0;
        }
        Status written = framework::writeReportPdf(*document, pdf_, paper_);
        if (!written.isOk()) return context.fail(written.message());
        return 0;
    }

  private:
    std::string name_;
    std::string pdf_;
    framework::Paper paper_ = framework::Paper::Letter;
    std::optional<store::DateTime> now_;
};

}  // namespace

std::unique_ptr<Command> makeReportCommand() {
    return std::make_unique<ReportCommand>();
}

}  // namespace norvane::cli
