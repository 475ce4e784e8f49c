#include <algorithm>
#include <cctype>

#include "cli/commands.h"
#include "scrub/lookup.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// What the number box admits: up to seven digits, with the dash it shows after the third.
bool isNumberEntry(std::string_view text) {
    if (text.size() > 3 && text[3] == '-') {
        return allDigits(text.substr(0, 3)) && allDigits(text.substr(4)) && text.size() <= 8;
    }
    return allDigits(text) && text.size() <= 7;
}

// The look-up screen's Look Up without the screen. Exit status 0: callable; 1: on a list; 2: the
// area code is unknown (or the arguments are not what the screen's boxes admit).
class LookUpCommand final : public Command {
  public:
    std::string_view name() const override { return "lookup"; }
    std::string_view usage() const override {
        return "lookup AREACODE NUMBER      look up one number: \"Good Number!\" (exit 0), \"DO "
               "NOT "
               "CALL!\" (exit 1), an unknown area code (exit 2)";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        if (args.size() != 2) {
            context.utilities.msgbox("Usage: lookup AREACODE NUMBER",
                                     framework::msgtype::kDataError);
            return 2;
        }
        if (args[0].size() > 3 || !allDigits(args[0])) {
            context.utilities.msgbox("AREACODE is up to three digits.",
                                     framework::msgtype::kDataError);
            return 2;
        }
        if (!isNumberEntry(args[1])) {
            context.utilities.msgbox("NUMBER is up to seven digits, as 5551234 or 555-1234.",
                                     framework::msgtype::kDataError);
            return 2;
        }
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto answer = scrub::lookUp(**session, scrub::entryValue(args[0], 3),
                                    scrub::entryValue(args[1], 7), context.utilities);
        if (!answer) return 2;
        const bool good = *answer == scrub::LookUpAnswer::Good;
        context.out << (good ? scrub::kGoodNumber : scrub::kDoNotCall) << "\n";
        return good ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<Command> makeLookUpCommand() {
    return std::make_unique<LookUpCommand>();
}

}  // namespace norvane::cli
