#include "cli/commands.h"

namespace norvane::cli {

std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeInitCommand());
    commands.push_back(makeClassifyCommand());
    commands.push_back(makeExportTablesCommand());
    commands.push_back(makeImportTableCommand());
    commands.push_back(makeImportNationalCommand());
    commands.push_back(makeLoadCommand());
    commands.push_back(makeScrubCommand());
    commands.push_back(makeAlertsCommand());
    commands.push_back(makeReportCommand());
    commands.push_back(makeLookUpCommand());
    commands.push_back(makeStatsCommand());
    commands.push_back(makeSettingsCommand());
    commands.push_back(makeMoveStoreCommand());
    commands.push_back(makeImportCompanyCommand());
    commands.push_back(makeNosellCommand());
    commands.push_back(makeRebuildIndexesCommand());
    commands.push_back(makeValidateCommand());
    commands.push_back(makeUpdateStructureCommand());
    commands.push_back(makeRecreateCommand());
    commands.push_back(makeUpgradeCommand());
    commands.push_back(makeImportStateCommand());
    commands.push_back(makeStateStatsCommand());
    commands.push_back(makeCallableCommand());
    commands.push_back(makeAuditCommand());
    commands.push_back(makeImportExemptionsCommand());
    commands.push_back(makeExemptionsCommand());
    return commands;
}

}  // namespace norvane::cli
