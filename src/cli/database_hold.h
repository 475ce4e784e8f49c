#pragma once
// The hold on the whole database that the maintenance commands take, as the repair screen does.

#include "cli/command.h"
#include "store/repair.h"

namespace norvane::cli {

// Holds the database for exclusive use in `held`, or says that another process uses it and
// returns false.
bool holdDatabase(CliContext& context, store::DatabaseHold& held);

}  // namespace norvane::cli
