// rebuild-indexes: packs and re-indexes the tables.
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/database_hold.h"
#include "framework/ports.h"
#include "store/repair.h"
#include "store/schema.h"

namespace norvane::cli {
namespace {

// Checks the table names, takes hold of the database and runs the rebuild, passing its notes on as
// they come.
class RebuildIndexesCommand final : public Command {
  public:
    std::string_view name() const override { return "rebuild-indexes"; }
    std::string_view usage() const override {
        return "pack and re-index the tables (all when none is named)";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("TABLE", tables_, "a table of the database");
    }
    int run(CliContext& context) override {
        // Every name is checked before the database is held, so a misspelt second table stops the
        // command before the first one is rebuilt.
        for (const std::string& table : tables_)
            if (!store::findTable(table))
                return context.fail("There is no table named " + table + ".",
                                    framework::msgtype::kDataError);
        // Declared at the level of run so that the hold lives until after rebuildIndexes has
        // returned.
        store::DatabaseHold held;
        if (!holdDatabase(context, held)) return 1;
        auto failed = store::rebuildIndexes(context.startup.folder.dataDir(), tables_,
                                            [&](const std::string& note) {
                                                // Flushed after each note, so progress shows during
                                                // a long rebuild even when the output is buffered.
                                                context.out << note << "\n" << std::flush;
                                            });
        if (!failed.isOk()) return context.fail(failed.status().message());
        // The call can succeed and still count failures: a result of 2 gives exit code 1, and 0
        // gives 0.
        return *failed == 0 ? 0 : 1;
    }

  private:
    std::vector<std::string> tables_;
};

}  // namespace

std::unique_ptr<Command> makeRebuildIndexesCommand() {
    return std::make_unique<RebuildIndexesCommand>();
}

}  // namespace norvane::cli
