/*
 * Builds the state statistics report as a document from the rows stateRows returns, formatting
 * each one with the text functions of the state list. It changes nothing in the session, and a
 * failed read returns its status without a document.
 */
#include "imports/state_statistics.h"

#include "imports/import_figures.h"
#include "imports/state_list.h"
#include "platform/number_text.h"

namespace norvane::imports {

Result<framework::report::Document> vyxstate_statistics(store::DataSession& session,
                                                        const store::DateTime& now) {
    namespace rep = framework::report;
    auto rows = stateRows(session);
    if (!rows.isOk()) return rows.status();
    rep::Document document;
    document.name = "vyxstate_statistics";
    document.title = "State DNC Statistics";
    document.printed = store::formatDateTime(now);
    document.heading = {"Numbers held per state list, as of " + document.printed};
    // Each row and the totals line must supply five cells in this order, as the cells carry no
    // column names.
    document.columns = {{"State", rep::Align::Left, 1},
                        {"Name", rep::Align::Left, 4},
                        {"Count", rep::Align::Right, 2},
                        {"Last Update", rep::Align::Center, 4},
                        {"Update Before", rep::Align::Center, 3}};
    std::int64_t total = 0;
    for (const StateRow& row : *rows) {
        document.rows.push_back({{row.state, row.name, countText(row.count), lastUpdateText(row),
                                  nextUpdateText(row)}});
        // Summed from the numbers, not the cell texts, which have separators and are blank at 0.
        total += row.count;
    }
    // The empty cells keep the label under Name and the sum under Count.
    document.totals.push_back({{"", "Total", platform::groupedNumber(total), "", ""}});
    document.footer = {platform::groupedNumber(static_cast<std::int64_t>(rows->size())) +
                       " state lists"};
    return document;
}

}  // namespace norvane::imports
