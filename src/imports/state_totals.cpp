/*
 * Runs the state recount for the user in layers: the check compares totals and, if they differ,
 * calls the recount that owns the transaction, which in turn calls the one that drives the
 * progress window.
 */
#include "imports/state_totals.h"

#include "framework/ports.h"
#include "imports/import_figures.h"
#include "imports/state_list.h"

namespace norvane::imports {

Status recountStatesShown(store::DataSession& session) {
    framework::ProgressWindow& window = *framework::ports().progress;
    window.open("Calculating State DNC totals...");
    // The status is kept instead of returned at once, so the window is closed after a failure too.
    Status done = recountStates(
        session, [&](const std::string& state, std::int64_t rowsDone, std::int64_t total) {
            window.update(percentOf(rowsDone, total), "Processing State: " + state);
        });
    if (done.isOk()) window.complete();
    window.close();
    return done;
}

Status recountStateTotals(store::DataSession& session) {
    Status done = session.begin();
    if (done.isOk()) done = recountStatesShown(session);
    // Each step runs only if the one before succeeded; the first failure leads to the rollback.
    if (done.isOk()) done = session.commit();
    if (done.isOk()) return done;
    session.rollback();
    return Status::error("The state totals cannot be calculated:\r" + done.message());
}

Result<bool> checkStateTotals(store::DataSession& session) {
    // The lambda ends the life of `shown` before a recount opens its own window.
    Result<bool> agree = [&] {
        framework::StatusShown shown("Checking Statistic Totals...");
        return totalsAgree(session);
    }();
    if (!agree.isOk())
        return Status::error("The state totals cannot be checked:\r" + agree.status().message());
    if (*agree) return false;
    NORVANE_RETURN_IF_ERROR(recountStateTotals(session));
    return true;
}

}  // namespace norvane::imports
