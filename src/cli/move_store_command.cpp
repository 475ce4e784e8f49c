// move-store: copies the store to the other engine and switches the settings file to the copy.
#include <fmt/format.h>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "program/status_messages.h"
#include "program/store_move.h"
#include "program/store_settings.h"
#include "store/repair.h"

namespace norvane::cli {
namespace {

// Turns --to into a store, leaves the copy, the checks and the switch of the settings to
// moveStore, and reports the outcome. The object keeps only the option's text, so run relies on
// the options having been parsed.
class MoveStoreCommand final : public Command {
  public:
    std::string_view name() const override { return "move-store"; }
    std::string_view usage() const override {
        return "copy every table to the other engine (sqlite: the data folder; else a PostgreSQL "
               "connection), check and validate the copy, then switch the settings file to it; "
               "the store moved from is left as it was";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("--to", to_,
                       "sqlite, or a PostgreSQL connection string or URI without a password")
            ->type_name("sqlite|CONNINFO")
            ->required();
    }
    int run(CliContext& context) override {
        // A text that gives no store ends the command here as a data error, before moveStore has
        // been called.
        auto target = program::storeFromOption(to_, "--to");
        if (!target.isOk())
            return context.fail(target.status().message(), framework::msgtype::kDataError);
        const auto dataDir = context.startup.folder.dataDir();
        // Both descriptions are made before the move, so the messages after it can name the old
        // store without asking for the current address again.
        const std::string from = program::describeStore(store::storeAddress(), dataDir);
        const std::string to = program::describeStore(*target, dataDir);
        auto moved = program::moveStore(context.startup.folder, *target, program::statusMessages());
        if (!moved.isOk()) {
            // The refusal is recognised by comparing the whole message text, so it must come back
            // from moveStore with no words added; otherwise the general message below is shown. It
            // goes out alone, as information.
            if (moved.status().message() == store::kNotExclusive)
                return context.fail(store::kNotExclusive, framework::msgtype::kSysInfo);
            return context.fail(
                fmt::format("The store was not moved: {}\rThe settings file is "
                            "unchanged; the store stays {}.",
                            moved.status().message(), from));
        }
        // Counts of zero are left out of the line: 120 records with 3 deleted and none left behind
        // give "NAME: 120 records (3 marked deleted)".
        for (const program::TableTally& table : moved->tables) {
            context.out << fmt::format("{}: {} records", table.table, table.records);
            if (table.deleted) context.out << fmt::format(" ({} marked deleted)", table.deleted);
            if (table.leftBehind)
                context.out << fmt::format(" ({} marked deleted left behind)", table.leftBehind);
            context.out << "\n";
        }
        context.out << "The copy passed validation.\n"
                    << "Moved from " << from << "\nto " << to << ".\n"
                    << "The settings file " << context.startup.folder.settingsFile().string()
                    << " now names the new store; the old one is left as it was.\n";
        return 0;
    }

  private:
    std::string to_;
};

}  // namespace

std::unique_ptr<Command> makeMoveStoreCommand() {
    return std::make_unique<MoveStoreCommand>();
}

}  // namespace norvane::cli
