/*
 * Takes the exclusive hold and moves it into the caller's object, which is left untouched when any
 * failure ends in the not-exclusive message.
 */
#include "cli/database_hold.h"

#include "framework/ports.h"

namespace norvane::cli {

bool holdDatabase(CliContext& context, store::DatabaseHold& held) {
    auto acquired = store::DatabaseHold::acquire(context.startup.folder.dataDir());
    if (!acquired.isOk()) {
        context.utilities.msgbox(store::kNotExclusive, framework::msgtype::kSysInfo);
        return false;
    }
    held = std::move(*acquired);
    return true;
}

}  // namespace norvane::cli
