/*
 * Looks up one phone number and answers in text and in the exit status, so that a script can act
 * on it. The option validators first hold the arguments to what the screen's boxes take. The run
 * then asks the lists, checks for an exemption if the number is listed, and prints the answer
 * followed by the calling hours. The calling hours are extra information: they never change the
 * exit status.
 */
#include <algorithm>
#include <cctype>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "framework/clock.h"
#include "hours/calling_hours.h"
#include "hours/hours_text.h"
#include "hours/moment.h"
#include "program/startup.h"
#include "scrub/lookup.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// True for empty text as well, which the callers below rely on. The lambda takes an unsigned char
// because isdigit is undefined for negative char values.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// What the number box admits: up to seven digits, with the dash it shows after the third.
bool isNumberEntry(std::string_view text) {
    // Only a dash at index 3 is let through: "555-1234" splits into "555" and "1234" and has the
    // full 8 characters, while "55-1234" has a digit at index 3, falls to the last line and is
    // refused for its dash. A bare "555-" passes, as the part after the dash is empty.
    if (text.size() > 3 && text[3] == '-') {
        return allDigits(text.substr(0, 3)) && allDigits(text.substr(4)) && text.size() <= 8;
    }
    return allDigits(text) && text.size() <= 7;
}

// The look-up screen's Look Up without the screen. Exit status 0: callable; 1: on a list; 2: the
// area code is unknown (or the arguments are not what the screen's boxes admit). After the answer
// come the number's local time and whether it may be called now (or at --at's moment).
class LookUpCommand final : public Command {
  public:
    std::string_view name() const override { return "lookup"; }
    std::string_view usage() const override {
        return "look up one number: \"Good Number!\" (exit 0), \"DO NOT CALL!\" (exit 1), an "
               "unknown area code (exit 2); a listed number with an exemption in force: \"Exempt "
               "until MM/DD/YYYY: ...\" (exit 0)";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("AREACODE", areacode_, "up to three digits")
            ->required()
            ->check(CLI::Validator(
                [](const std::string& text) -> std::string {
                    // CLI11 takes an empty string from a validator as acceptance and any other
                    // text as the error to show.
                    if (text.size() <= 3 && allDigits(text)) return {};
                    return "up to three digits, not " + text + ".";
                },
                ""));
        app.add_option("NUMBER", number_, "up to seven digits, as 5551234 or 555-1234")
            ->required()
            ->check(CLI::Validator(
                [](const std::string& text) -> std::string {
                    if (isNumberEntry(text)) return {};
                    return "up to seven digits, as 5551234 or 555-1234, not " + text + ".";
                },
                ""));
        app.add_option("--at", at_,
                       "the moment of the calling hours: MM/DD/YYYY hh:mm:ss AM in this "
                       "machine's zone, or ISO 8601 with an offset (default: now)")
            ->type_name("TIME");
    }
    // Makes refused arguments end with 2, the status of an unknown area code, and keeps 1 for a
    // listed number only as far as the arguments go.
    int usageErrorStatus() const override { return 2; }
    int run(CliContext& context) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto answer = scrub::lookUp(**session, scrub::entryValue(areacode_, 3),
                                    scrub::entryValue(number_, 7), context.utilities);
        if (!answer) return 2;
        // Only a listed number can have an exemption. If one is in force its text replaces the
        // usual answer and the status is 0, as for a good number.
        if (*answer == scrub::LookUpAnswer::DoNotCall) {
            // The exemption is judged by today's date from the framework's clock; --at has no
            // bearing on it and moves the calling hours only.
            auto exempt = scrub::lookUpExemption(**session, scrub::entryValue(areacode_, 3),
                                                 scrub::entryValue(number_, 7),
                                                 framework::clock().now().date);
            if (!exempt.isOk()) return context.fail(exempt.status().message());
            if (!exempt->empty()) {
                context.out << *exempt << "\n";
                printCallingHours(context);
                return 0;
            }
        }
        const bool good = *answer == scrub::LookUpAnswer::Good;
        context.out << (good ? scrub::kGoodNumber : scrub::kDoNotCall) << "\n";
        printCallingHours(context);
        return good ? 0 : 1;
    }

  private:
    std::string areacode_;
    std::string number_;
    std::string at_;

    // The calling hours' two lines; a moment or a table that cannot be read is said in their
    // place, and the look-up's answer stands.
    void printCallingHours(CliContext& context) const {
        const date::time_zone* user = hours::userZone();
        hours::Instant at = framework::clock().instant();
        if (!at_.empty()) {
            auto parsed = hours::parseMoment(at_, user);
            // The text of --at is first parsed here, after the answer has been printed, so a
            // malformed moment gives this line and not a usage error.
            if (!parsed.isOk()) {
                context.out << "Calling hours unknown: " << parsed.status().message() << "\n";
                return;
            }
            at = *parsed;
        }
        auto calling = hours::CallingHours::loadShipped(context.startup.folder.root,
                                                        program::programExecutable());
        if (!calling.isOk()) {
            context.out << "Calling hours unknown: " << calling.status().message() << "\n";
            return;
        }
        // Area code and number are joined into one string for the check. The same moment goes into
        // the check and into the text, so that the local time shown is the one that was judged.
        const hours::HoursText text = hours::hoursText(
            calling->check(scrub::entryValue(areacode_, 3) + scrub::entryValue(number_, 7), {}, at),
            at, user);
        context.out << text.localTime << "\n" << text.verdict << "\n";
        // The reason is printed for a plain No only; any other answer ends with the verdict line.
        if (text.answer == hours::Answer::No) context.out << "Closed by " << text.reason << "\n";
    }
};

}  // namespace

std::unique_ptr<Command> makeLookUpCommand() {
    return std::make_unique<LookUpCommand>();
}

}  // namespace norvane::cli
