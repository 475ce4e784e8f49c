#pragma once

#include <memory>

#include "cli/command.h"

namespace norvane::cli {

std::unique_ptr<Command> makeInitCommand();
std::unique_ptr<Command> makeAuditCommand();
std::unique_ptr<Command> makeClassifyCommand();
std::unique_ptr<Command> makeExportTablesCommand();
std::unique_ptr<Command> makeImportTableCommand();
std::unique_ptr<Command> makeImportNationalCommand();
std::unique_ptr<Command> makeLoadCommand();
std::unique_ptr<Command> makeScrubCommand();
std::unique_ptr<Command> makeAlertsCommand();
std::unique_ptr<Command> makeReportCommand();
std::unique_ptr<Command> makeLookUpCommand();
std::unique_ptr<Command> makeStatsCommand();
std::unique_ptr<Command> makeSettingsCommand();
std::unique_ptr<Command> makeMoveStoreCommand();
std::unique_ptr<Command> makeImportCompanyCommand();
std::unique_ptr<Command> makeNosellCommand();
std::unique_ptr<Command> makeRebuildIndexesCommand();
std::unique_ptr<Command> makeValidateCommand();
std::unique_ptr<Command> makeUpdateStructureCommand();
std::unique_ptr<Command> makeRecreateCommand();
std::unique_ptr<Command> makeUpgradeCommand();
std::unique_ptr<Command> makeImportStateCommand();
std::unique_ptr<Command> makeStateStatsCommand();
std::unique_ptr<Command> makeCallableCommand();
std::unique_ptr<Command> makeImportExemptionsCommand();
std::unique_ptr<Command> makeExemptionsCommand();

}  // namespace norvane::cli
