/*
 * Carries a scrub from its shipped files to the finished report. readScrubResources() keeps the
 * layout but just the path of the statistics table; scrubCallList() reads that table again, lets
 * doscrub() fill it and builds the document from the result.
 */
#include "scrub/scrub_call_list.h"

#include "scrub/file_types.h"

namespace norvane::scrub {

Result<ScrubResources> readScrubResources(const std::filesystem::path& workFolder,
                                          const std::filesystem::path& executable) {
    ScrubResources resources;
    auto repttableFile = findResource("repttable.txt", workFolder, executable);
    if (!repttableFile.isOk()) return repttableFile.status();
    // The table read here is dropped on return; reading it now brings a damaged file to light
    // before a run starts.
    auto repttable = ReportTable::read(*repttableFile);
    if (!repttable.isOk()) return repttable.status();
    resources.repttableFile = *repttableFile;
    auto layoutFile = findResource("statistics_report.layout", workFolder, executable);
    if (!layoutFile.isOk()) return layoutFile.status();
    auto layout = readReportLayout(*layoutFile);
    if (!layout.isOk()) return layout.status();
    resources.layout = std::move(*layout);
    return resources;
}

Result<ScrubReport> scrubCallList(store::DataSession& session, const WorkTable& importfile,
                                  const ScrubResources& resources, const ScrubSettings& settings,
                                  const store::DateTime& now, framework::utilities& utilities) {
    auto repttable = ReportTable::read(resources.repttableFile);
    if (!repttable.isOk()) {
        utilities.msgbox(repttable.status().message(), framework::msgtype::kSysError);
        return repttable.status();
    }
    auto outcome = doscrub(session, importfile, *repttable, settings, now);
    if (!outcome.isOk()) return outcome.status();  // its message has been shown
    // Must follow doscrub(), whose counts are in repttable by then, and come before the return,
    // which moves both repttable and outcome away.
    framework::report::Document document =
        statisticsDocument(statistics_report(*repttable, resources.layout, now));
    document.folder = outcome->outputFile.parent_path().string();  // a saved copy goes beside it
    addAuditLines(document, *outcome);
    return ScrubReport{std::move(*outcome), std::move(*repttable), std::move(document)};
}

}  // namespace norvane::scrub
