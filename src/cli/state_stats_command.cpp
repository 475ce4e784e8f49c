#include "cli/command_options.h"
#include "cli/commands.h"
#include "imports/state_list.h"
#include "imports/state_totals.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// The import screen's grid as text: one line per state in name order, tab-separated, as the
// screen shows it once it has opened (the counts recounted when they disagree with the numbers
// stored).
class StateStatsCommand final : public Command {
  public:
    std::string_view name() const override { return "state-stats"; }
    std::string_view usage() const override {
        return "print each state in name order: code, name, count, last update and update "
               "before, separated by tabs";
    }
    void declareOptions(CLI::App&) override {}
    int run(CliContext& context) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        if (auto checked = imports::checkStateTotals(**session); !checked.isOk())
            return context.fail(checked.status().message());
        auto rows = imports::stateRows(**session);
        if (!rows.isOk()) return context.fail(rows.status().message());
        for (const imports::StateRow& row : *rows)
            context.out << row.state << '\t' << row.name << '\t' << imports::countText(row.count)
                        << '\t' << imports::lastUpdateText(row) << '\t'
                        << imports::nextUpdateText(row) << '\n';
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeStateStatsCommand() {
    return std::make_unique<StateStatsCommand>();
}

}  // namespace norvane::cli
