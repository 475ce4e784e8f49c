#pragma once

#include <string_view>

#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::store {

// Packs one table of the session (removes the records marked for deletion for good) and builds
// its indexes anew in their listed order. For DNCDATA the keys are its per-area-code counts and
// blocks: change runs are folded in, every count is counted again from the numbers, and empty
// blocks go. The table is opened for exclusive use when the session does not hold it so yet;
// it stays open. An empty name is an error; a name that is none of the eight tables does
// nothing. Runs in its own transaction when the session has none.
Status cdxbuilder(DataSession& session, std::string_view table);

}  // namespace norvane::store
