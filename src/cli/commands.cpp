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
    commands.push_back(makeImportStateCommand());
    commands.push_back(makeStateStatsCommand());
    return commands;
}

}  // namespace norvane::cli
