// upgrade: backs the data up and rebuilds it in this version's tables.
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "framework/ports.h"
#include "program/maintenance.h"
#include "program/status_messages.h"
#include "program/structure_check.h"
#include "store/upgrade.h"

namespace norvane::cli {
namespace {

class UpgradeCommand final : public Command {
  public:
    std::string_view name() const override { return "upgrade"; }
    std::string_view usage() const override {
        return "back up the data into bkup and rebuild it in this version's tables now";
    }
    // This command rebuilds the tables itself, so it has to be able to start on a folder whose
    // structure is not current.
    bool checksStructure() const override { return false; }
    void declareOptions(CLI::App&) override {}
    int run(CliContext& context) override {
        program::releasePresence();  // the upgrade holds the database itself
        store::UpgradeOptions options;
        // The options carry the status messages into the upgrade, which reports its progress
        // through them.
        options.report = program::statusMessages();
        // Takes the root of the folder, not its data directory, because the backup and the version
        // file are part of the work.
        Status upgraded = program::upgradeRecorded(context.startup.folder.root, options);
        if (!upgraded.isOk())
            return context.fail("The data structures could not be updated:\r" + upgraded.message() +
                                "\r\rThe data folder is as it was before the update.");
        // Written after the rebuild has succeeded; done earlier, a failed upgrade would leave a
        // version file that names tables which were not built.
        Status written =
            store::writeVersionFile(context.startup.folder.root, program::programFileVersion());
        // At this point the data is already rebuilt, so the failure concerns the version file
        // alone and gets its own message.
        if (!written.isOk())
            return context.fail("Unable to update Version File!\r\rError: " + written.message(),
                                framework::msgtype::kFatalError);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeUpgradeCommand() {
    return std::make_unique<UpgradeCommand>();
}

}  // namespace norvane::cli
