/*
 * Prints the national list's statistics as text lines. The system record is read first because its
 * compliance days are an input of the calculation; the computed statistics are then turned into
 * lines and written to the context's output. Each step returns a result that is checked before the
 * next one starts, so a failure prints no partial list.
 */
#include "cli/command_options.h"
#include "cli/commands.h"
#include "program/dnc_statistics.h"
#include "program/system_settings.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// The settings screen's statistics list, with the Compliance Days of the system record.
class StatsCommand final : public Command {
  public:
    std::string_view name() const override { return "stats"; }
    std::string_view usage() const override {
        return "the national list's statistics per area code, the total line last";
    }
    void declareOptions(CLI::App&) override {}
    int run(CliContext& context) override {
        // Records marked deleted are hidden, as on the screen.
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto record = program::readSystemRecord(**session);
        if (!record.isOk()) return context.fail(record.status().message());
        // A successful read may still hold no record, which is why there are two dereferences: the
        // result is unwrapped first, then the optional inside it. Without a record the default
        // number of days is used.
        const std::int64_t complyDays = *record
                                            ? std::get<std::int64_t>((*record)->get("complydays"))
                                            : program::kDefaultComplyDays;
        auto statistics = program::readNdncStatistics(**session, complyDays);
        if (!statistics.isOk()) return context.fail(statistics.status().message());
        for (const std::string& line : program::ndncStatisticsLines(*statistics))
            context.out << line << "\n";
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeStatsCommand() {
    return std::make_unique<StatsCommand>();
}

}  // namespace norvane::cli
