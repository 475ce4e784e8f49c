#pragma once
// The scrub of a loaded call list as one operation, after its fields are chosen: the scrub
// wizard's Finish and norvane-cli scrub both call it. The shipped files it needs are found and
// checked first (readScrubResources), when the wizard opens and before the command loads its
// list, so that a missing file stops the work before anything is done.

#include <filesystem>

#include "framework/report_document.h"
#include "framework/utilities.h"
#include "platform/status.h"
#include "scrub/report_table.h"
#include "scrub/scrub_run.h"
#include "scrub/statistics_report.h"
#include "scrub/work_table.h"
#include "store/data_session.h"
#include "store/value.h"

namespace norvane::scrub {

// The statistics table's file and the report's layout, found in the working folder, then its
// resources, then the program's (`executable`'s) shipped files.
struct ScrubResources {
    std::filesystem::path repttableFile;  // read afresh for every run
    ReportLayout layout;
};

// Finds both files and reads them (the statistics table only to check it); fails with the
// message of the first that is missing or cannot be read.
Result<ScrubResources> readScrubResources(const std::filesystem::path& workFolder,
                                          const std::filesystem::path& executable);

// What one scrub gives: its outcome, the statistics table it counted into, and the statistics
// report with the run's audit lines, its saved copy going beside the output file.
struct ScrubReport {
    ScrubOutcome outcome;
    ReportTable repttable;
    framework::report::Document document;
};

// Reads the statistics table afresh (so that a run tried again after a failure starts from the
// file's counts), runs doscrub over `importfile` at `now` and builds the statistics report. A
// statistics table that cannot be read is shown as a system error; doscrub shows its own
// failures. The failed status is returned after its message has been shown.
Result<ScrubReport> scrubCallList(store::DataSession& session, const WorkTable& importfile,
                                  const ScrubResources& resources, const ScrubSettings& settings,
                                  const store::DateTime& now, framework::utilities& utilities);

}  // namespace norvane::scrub
