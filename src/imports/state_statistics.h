#pragma once
// The report vyxstate_statistics: every state of STATELIST in name order with its code, count,
// last update and update-before date as the import screen's grid shows them, and the total of
// the counts.

#include "framework/report_document.h"
#include "platform/status.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::imports {

// The report over the visible STATELIST rows of `session`, printed at `now`.
Result<framework::report::Document> vyxstate_statistics(store::DataSession& session,
                                                        const store::DateTime& now);

}  // namespace norvane::imports
