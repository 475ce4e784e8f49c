#include "cli/command_options.h"
#include "cli/commands.h"
#include "program/nosell.h"

namespace norvane::cli {
namespace {

// The no-sell screen without the screen: lists the no-sell zones, or marks or clears area codes.
class NosellCommand final : public Command {
  public:
    std::string_view name() const override { return "nosell"; }
    std::string_view usage() const override {
        return "list the no-sell zones, or mark (--on) or clear (--off) area codes that have "
               "national data";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("AREACODE", areacodes_, "an area code to mark or clear");
        CLI::Option* on = app.add_flag("--on", on_, "mark the area codes as no-sell zones");
        CLI::Option* off = app.add_flag("--off", off_, "clear the area codes' no-sell mark");
        on->excludes(off);
    }
    int run(CliContext& context) override {
        const std::vector<std::string>& areacodes = areacodes_;
        if (areacodes.empty() != (!on_ && !off_))
            return context.fail(areacodes.empty()
                                    ? "nosell --on and --off need one or more area codes."
                                    : "nosell needs --on or --off after the area codes.",
                                framework::msgtype::kDataError);
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        if (areacodes.empty()) {
            auto zones = program::nosellZones(**session);
            if (!zones.isOk()) return context.fail(zones.status().message());
            for (const std::string& zone : *zones) context.out << zone << '\n';
            return 0;
        }
        Status set = program::setNosell(**session, areacodes, on_);
        if (!set.isOk()) return context.fail(set.message(), framework::msgtype::kDataError);
        return 0;
    }

  private:
    std::vector<std::string> areacodes_;
    bool on_ = false;
    bool off_ = false;
};

}  // namespace

std::unique_ptr<Command> makeNosellCommand() {
    return std::make_unique<NosellCommand>();
}

}  // namespace norvane::cli
