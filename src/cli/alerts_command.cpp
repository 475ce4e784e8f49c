#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/report_options.h"
#include "framework/clock.h"
#include "framework/report_text.h"
#include "program/compliance_alerts.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

constexpr int kNoneFired = 0;
constexpr int kFired = 1;
constexpr int kFailed = 2;

// A message's carriage returns as line ends.
std::string lines(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\r' ? '\n' : c;
    return out + "\n";
}

class AlertsCommand final : public Command {
  public:
    std::string_view name() const override { return "alerts"; }
    std::string_view usage() const override {
        return "run the start-up's compliance checks and print each alert with its report; "
               "exit 1 when one fires, 0 when none does, 2 after an error";
    }
    void declareOptions(CLI::App& app) override { declareNow(app, now_); }
    int usageErrorStatus() const override { return kFailed; }

    int run(CliContext& context) override {
        const store::DateTime now = now_.value_or(framework::clock().now());
        auto opened =
            store::DataSession::open(context.startup.folder.dataDir(), store::screenEnvironment());
        if (!opened.isOk()) return failed(context, opened.status().message());
        store::DataSession& session = **opened;
        bool fired = false;

        auto national = program::downloadalert(session, now, context.utilities);
        if (!national.isOk()) return failed(context, national.status().message());
        if (*national) {
            auto report = program::vyxdnc_alerts(session, now);
            if (!report.isOk()) return failed(context, report.status().message());
            context.out << lines(program::kNationalAlert) << "\n" << framework::reportText(*report);
            fired = true;
        }
        auto days = program::subscriptionalert(session, now.date);
        if (!days.isOk()) return failed(context, days.status().message());
        if (*days > 0) {
            if (fired) context.out << "\n";
            context.out << lines(program::subscriptionMessage(
                *days, registryAddressFor(context.startup.folder.root)));
            fired = true;
        }
        auto state = program::statealert(session, now);
        if (!state.isOk()) return failed(context, state.status().message());
        if (*state) {
            auto report = program::vyxstate_alerts(session, now);
            if (!report.isOk()) return failed(context, report.status().message());
            if (fired) context.out << "\n";
            context.out << lines(program::kStateAlert) << "\n" << framework::reportText(*report);
            fired = true;
        }
        auto ending = program::exemptionalert(session, now);
        if (!ending.isOk()) return failed(context, ending.status().message());
        if (*ending > 0) {
            auto text = program::exemptionAlertText(session, *ending);
            if (!text.isOk()) return failed(context, text.status().message());
            auto report = program::vyxexempt_alerts(session, now);
            if (!report.isOk()) return failed(context, report.status().message());
            if (fired) context.out << "\n";
            context.out << lines(*text) << "\n" << framework::reportText(*report);
            fired = true;
        }
        // The corrections of out-of-range settings are warnings the checks have worked around,
        // not failures of the command.
        if (context.prompter) context.prompter->resetErrorShown();
        return fired ? kFired : kNoneFired;
    }

  private:
    std::optional<store::DateTime> now_;

    static int failed(CliContext& context, const std::string& message) {
        context.fail(message);
        return kFailed;
    }
};

}  // namespace

std::unique_ptr<Command> makeAlertsCommand() {
    return std::make_unique<AlertsCommand>();
}

}  // namespace norvane::cli
