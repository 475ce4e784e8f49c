/*
 * Checks each number against the calling rules at one shared moment and prints a JSON line for
 * each. `run` settles the moment first, then loads the rules, then loops over the numbers, so a
 * bad time or an unreadable rule table ends the command before any line is printed. The user's own
 * zone serves twice: to read --at and to write the `opens` time.
 */
#include <date/tz.h>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "framework/clock.h"
#include "hours/calling_hours.h"
#include "hours/moment.h"
#include "program/startup.h"

namespace norvane::cli {
namespace {

// Whether each number may be called at a moment (now unless --at names one), under the shipped
// (or the working folder's) time-zone table and calling rules. Exit 0, or 2 after an error.
class CallableCommand final : public Command {
  public:
    std::string_view name() const override { return "callable"; }
    std::string_view usage() const override {
        return "whether each number may be called now (or at TIME) at its own location, one "
               "JSON line each";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("--at", at_,
                       "the moment: MM/DD/YYYY hh:mm:ss AM in this machine's zone, or ISO 8601 "
                       "with an offset (default: now)")
            ->type_name("TIME");
        app.add_option("--state", state_,
                       "the record's own state (a postal code): its rules apply as well")
            ->type_name("CODE");
        app.add_option("NUMBER", numbers_, "a ten-digit number, written in any common way")
            ->required();
    }
    // Kept equal to the 2 that `run` returns after its own errors, so callers see one failing
    // status.
    int usageErrorStatus() const override { return 2; }
    // The command opens no data session, so it can run without the structure check.
    bool checksStructure() const override { return false; }

    int run(CliContext& context) override {
        const date::time_zone* user = hours::userZone();
        // Read once before the loop: all numbers are judged at the same instant, however long the
        // list is.
        hours::Instant at = framework::clock().instant();
        if (!at_.empty()) {
            auto parsed = hours::parseMoment(at_, user);
            if (!parsed.isOk()) {
                // The 1 that `fail` returns is ignored, since this command promises 2 after an
                // error.
                context.fail(parsed.status().message(), framework::msgtype::kDataError);
                return 2;
            }
            at = *parsed;
        }
        auto calling = hours::CallingHours::loadShipped(context.startup.folder.root,
                                                        program::programExecutable());
        if (!calling.isOk()) {
            context.fail(calling.status().message(), framework::msgtype::kDataError);
            return 2;
        }
        for (const std::string& number : numbers_) {
            const hours::Verdict verdict = calling->check(number, state_, at);
            // The two arrays run in parallel: `local[i]` is the time in `zones[i]`, so both must
            // be filled in the same pass.
            Json zones = Json::array(), local = Json::array();
            for (const hours::ZoneTime& zone : verdict.zones) {
                zones.push_back(zone.zone);
                local.push_back(zone.local);
            }
            Json line{
                {"number", number}, {"zones", zones}, {"states", verdict.states}, {"local", local}};
            // Three outcomes: Yes gives true, Unknown gives null, and any other answer gives
            // false. A reader must not take null for false.
            line["callable"] = verdict.answer == hours::Answer::Unknown
                                   ? Json(nullptr)
                                   : Json(verdict.answer == hours::Answer::Yes);
            // Written in the user's zone, unlike the `local` times, which belong to the number's
            // zones. It is null when the verdict has no opening time.
            line["opens"] =
                verdict.opens ? Json(hours::isoLocal(*verdict.opens, user)) : Json(nullptr);
            line["reason"] = verdict.reason.empty() ? Json(nullptr) : Json(verdict.reason);
            context.out << jsonLine(line) << "\n";
        }
        // A number that may not be called still ends with 0; the answer is in the JSON, not in the
        // status.
        return 0;
    }

  private:
    std::string at_;
    std::string state_;
    std::vector<std::string> numbers_;
};

}  // namespace

std::unique_ptr<Command> makeCallableCommand() {
    return std::make_unique<CallableCommand>();
}

}  // namespace norvane::cli
