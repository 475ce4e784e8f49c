#pragma once

#include <memory>

#include "cli/command.h"

namespace norvane::cli {

std::unique_ptr<Command> makeInitCommand();
std::unique_ptr<Command> makeClassifyCommand();
std::unique_ptr<Command> makeExportTablesCommand();
std::unique_ptr<Command> makeImportTableCommand();
std::unique_ptr<Command> makeImportNationalCommand();
std::unique_ptr<Command> makeLoadCommand();
std::unique_ptr<Command> makeScrubCommand();
std::unique_ptr<Command> makeImportStateCommand();
std::unique_ptr<Command> makeStateStatsCommand();

}  // namespace norvane::cli
