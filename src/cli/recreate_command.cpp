// recreate: re-creates one table, or the whole database, empty.
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/database_hold.h"
#include "framework/ports.h"
#include "program/maintenance.h"
#include "program/repair_tools.h"
#include "program/status_messages.h"
#include "store/repair.h"
#include "store/schema.h"

namespace norvane::cli {
namespace {

// Turns the argument into the item text that recreateRecorded takes, asks for confirmation, holds
// the database and then re-creates.
class RecreateCommand final : public Command {
  public:
    std::string_view name() const override { return "recreate"; }
    std::string_view usage() const override {
        return "re-create one table, or the whole database, empty (asks first)";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("TABLE|ALL", table_, "the table, or ALL for the whole database")->required();
    }
    int run(CliContext& context) override {
        std::string item;
        // Only these two spellings mean the whole database; "All" would be looked up as a table
        // name.
        if (table_ == "ALL" || table_ == "all") {
            item = "<<< Create All >>>";
        } else if (const store::TableDef* def = store::findTable(table_)) {
            // Uses the name from the table definition rather than the text typed, so the item
            // carries the schema's own spelling.
            item = "FILE - " + std::string(def->name);
        } else {
            return context.fail("There is no table named " + table_ + ".",
                                framework::msgtype::kDataError);
        }
        // Asked once the name is known to be good, and before the hold, so the database is not
        // held while the user decides. An answer other than yes ends with exit code 1 and nothing
        // re-created.
        if (context.utilities.msgbox(program::kRecreateQuestion,
                                     framework::msgtype::kBiggerQuestion) !=
            framework::box::kAnswerYes)
            return 1;
        store::DatabaseHold held;
        if (!holdDatabase(context, held)) return 1;
        Status made = program::recreateRecorded(item, context.startup.folder.dataDir(),
                                                program::statusMessages());
        if (!made.isOk()) return context.fail(made.message());
        return 0;
    }

  private:
    std::string table_;
};

}  // namespace

std::unique_ptr<Command> makeRecreateCommand() {
    return std::make_unique<RecreateCommand>();
}

}  // namespace norvane::cli
