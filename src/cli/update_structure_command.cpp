// update-structure: brings the table files up to the description file.
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/database_hold.h"
#include "framework/ports.h"
#include "program/maintenance.h"
#include "store/repair.h"
#include "store/structure_update.h"

namespace norvane::cli {
namespace {

class UpdateStructureCommand final : public Command {
  public:
    std::string_view name() const override { return "update-structure"; }
    std::string_view usage() const override {
        return "bring the table files up to the description file norvane.drf";
    }
    void declareOptions(CLI::App&) override {}
    int run(CliContext& context) override {
        // Declared at the top of run so that it lives until run returns and outlasts both the
        // update and its message.
        store::DatabaseHold held;
        // Without the hold nothing is touched, and the exit status is 1.
        if (!holdDatabase(context, held)) return 1;
        auto update = program::updateStructureFromDescription(context.startup.folder);
        if (!update.isOk()) return context.fail(update.status().message());
        context.utilities.msgbox(store::structureUpdateMessage(*update),
                                 framework::msgtype::kSysInfo);
        // A skipped entry is not an error of the call: the message is shown either way, but the
        // exit status is 1 so that a script notices the incomplete update.
        return update->skipped.empty() ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<Command> makeUpdateStructureCommand() {
    return std::make_unique<UpdateStructureCommand>();
}

}  // namespace norvane::cli
