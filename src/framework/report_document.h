#pragma once
// A report as a document: what the program prints (the alert reports, the statistics reports,
// the scrub's statistics report). The logic builds a Document from its rows; the front ends
// render it: a print preview with a printer choice and Save as PDF on the desktop, plain text or
// a PDF file from norvane-cli. A report is laid out once, here, and every renderer draws the
// same document.

#include <string>
#include <vector>

namespace norvane::framework::report {

enum class Align { Left, Right, Center };

struct Column {
    std::string caption;
    Align align = Align::Left;
    // The column's share of the line, relative to the other columns' weights.
    int weight = 1;
};

struct Row {
    std::vector<std::string> cells;  // one per column; missing cells are blank
    bool emphasis = false;           // drawn bold: a group heading or a total inside the rows
};

struct Document {
    std::string name;  // the report's own name ("vyxdnc_alerts"); the PDF's title
    std::string title;
    // Where a copy saved from the preview goes by default (the scrub's output folder); empty:
    // the working folder.
    std::string folder;
    std::vector<std::string> heading;  // lines under the title (the filter, the run's moment)
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::vector<Row> totals;          // after a rule below the rows, bold
    std::vector<std::string> footer;  // lines after the totals
    std::string printed;  // the date and time shown on every page ("MM/DD/YYYY hh:mm:ss AM")
    std::string emptyText = "No records to print.";  // shown when there are no rows
};

}  // namespace norvane::framework::report
