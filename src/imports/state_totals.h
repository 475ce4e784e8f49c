#pragma once
// The state totals as the state screen keeps them: STATELIST's counts recounted from STATEDNC
// with the progress window "Calculating State DNC totals...", and the check its opening makes.
// The screen's presenter, the state import and the commands that show the counts call them.

#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::imports {

// The recount of every state inside the caller's transaction, with its progress window (one step
// per state, "Processing State: CODE").
Status recountStatesShown(store::DataSession& session);

// dototals: the recount in a transaction of its own. A failure's message is the one to show
// ("The state totals cannot be calculated: ..."); the tables are then as they were.
Status recountStateTotals(store::DataSession& session);

// chkcounts: with the status message "Checking Statistic Totals..." up, compares the records
// stored with the sum of the counts and recounts when they disagree. True when it recounted. A
// failure's message is the one to show.
Result<bool> checkStateTotals(store::DataSession& session);

}  // namespace norvane::imports
