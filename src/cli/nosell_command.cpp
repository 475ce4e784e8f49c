#include "cli/commands.h"
#include "shell/nosell.h"

namespace norvane::cli {
namespace {

// The no-sell screen without the screen: lists the no-sell zones, or marks or clears area codes.
class NosellCommand final : public Command {
  public:
    std::string_view name() const override { return "nosell"; }
    std::string_view usage() const override {
        return "nosell [AREACODE... --on|--off]  list the no-sell zones, or mark (--on) or clear "
               "(--off) area codes that have national data";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        std::vector<std::string> areacodes;
        int on = -1;
        for (const std::string& arg : args) {
            if (arg == "--on" || arg == "--off") {
                int wanted = arg == "--on" ? 1 : 0;
                if (on >= 0 && on != wanted)
                    return context.fail("nosell takes --on or --off, not both.",
                                        framework::msgtype::kDataError);
                on = wanted;
            } else if (arg.size() > 1 && arg[0] == '-') {
                return context.fail("Unknown option " + arg + ".", framework::msgtype::kDataError);
            } else {
                areacodes.push_back(arg);
            }
        }
        if (areacodes.empty() != (on < 0))
            return context.fail(areacodes.empty()
                                    ? "nosell --on and --off need one or more area codes."
                                    : "nosell needs --on or --off after the area codes.",
                                framework::msgtype::kDataError);
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        if (areacodes.empty()) {
            auto zones = shell::nosellZones(**session);
            if (!zones.isOk()) return context.fail(zones.status().message());
            for (const std::string& zone : *zones) context.out << zone << '\n';
            return 0;
        }
        Status set = shell::setNosell(**session, areacodes, on == 1);
        if (!set.isOk()) return context.fail(set.message(), framework::msgtype::kDataError);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeNosellCommand() {
    return std::make_unique<NosellCommand>();
}

}  // namespace norvane::cli
