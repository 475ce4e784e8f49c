#include "scrub/scrub_run.h"

#include <future>
#include <memory>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "platform/atomic_file.h"
#include "platform/parallel.h"
#include "platform/sha256.h"
#include "platform/text.h"
#include "scrub/classification.h"
#include "scrub/exemption_check.h"
#include "scrub/scrub_audit.h"
#include "scrub/scrub_statistics.h"

namespace norvane::scrub {
namespace {

constexpr std::string_view kNotWritten = "The output file was not written.";

// The progress window of the run, closed however the run ends.
class RunProgress {
  public:
    explicit RunProgress(framework::ProgressWindow& window) : window_(window) {
        window_.open("Scrubbing Call List...");
    }
    ~RunProgress() { close(); }
    void pass(std::string caption, std::size_t total) {
        caption_ = std::move(caption);
        total_ = total;
        // A list of a few thousand records shows every one; a longer list a thousand steps.
        stride_ = std::max<std::size_t>(1, total / kSteps);
        sinceShown_ = 0;
    }
    // Record n of the pass's total.
    void at(std::size_t n) {
        if (++sinceShown_ < stride_ && n != total_) return;
        sinceShown_ = 0;
        window_.update(total_ == 0 ? 100.0 : double(n) * 100.0 / double(total_), caption_);
    }
    void complete() { window_.complete(); }
    void close() {
        if (open_) window_.close();
        open_ = false;
    }

  private:
    static constexpr std::size_t kSteps = 1000;
    framework::ProgressWindow& window_;
    std::string caption_;
    std::size_t total_ = 0;
    std::size_t stride_ = 1;
    std::size_t sinceShown_ = 0;
    bool open_ = true;
};

constexpr std::size_t kBlockRows = 16384;
constexpr std::size_t kWaveBlocks = 16;
constexpr unsigned kRunThreads = 8;

// Calls work(block, begin, end) for the records [begin, end) of each block of kBlockRows of
// `total`, on several threads, a wave of blocks at a time; after each wave this thread moves the
// progress window over the wave's records as a walk record by record would, counting from
// `first` (0 or 1). A block's records are its own: the passes write only those.
template <class Work>
void acrossRecords(RunProgress& progress, std::size_t total, std::size_t first, Work work) {
    const std::size_t blocks = (total + kBlockRows - 1) / kBlockRows;
    for (std::size_t wave = 0; wave < blocks; wave += kWaveBlocks) {
        const std::size_t count = std::min(kWaveBlocks, blocks - wave);
        platform::forEachIndex(count, kRunThreads, [&](std::size_t i) {
            const std::size_t block = wave + i;
            work(block, block * kBlockRows, std::min(total, (block + 1) * kBlockRows));
        });
        const std::size_t end = std::min(total, (wave + count) * kBlockRows);
        for (std::size_t row = wave * kBlockRows; row < end; ++row) progress.at(row + first);
    }
}

Status failed(Status status) {
    framework::utilities().msgbox(status.message(), framework::msgtype::kProcessError);
    return status;
}

// Characters the format's code page has no place for are written as "?": the one change of a
// plan that loses something.
bool replacesCharacters(const formats::OutputPlan& plan) {
    for (const std::string& change : plan.changes)
        if (change.find("written as \"?\"") != std::string::npos) return true;
    return false;
}

bool isPlainText(formats::OutputFormat format) {
    return format == formats::OutputFormat::Csv || format == formats::OutputFormat::FixedWidth;
}

std::string changesText(const std::filesystem::path& file,
                        const std::vector<std::string>& changes) {
    std::string text = "The output file " + file.string() + " is written with these changes:\r";
    for (const std::string& change : changes) text += "\r" + change;
    return text;
}

// Plans the output, choosing UTF-8 for plain text that Windows-1252 cannot hold, and has the
// person confirm a plan that would replace characters. Nothing is written here.
Result<formats::OutputPlan> planFor(formats::OutputFormat format,
                                    const std::vector<formats::OutputColumn>& columns,
                                    ScrubListRows& rows, const std::filesystem::path& file,
                                    bool& refused) {
    auto plan = formats::planOutput(format, columns, rows);
    if (!plan.isOk()) return plan.status();
    if (isPlainText(format) && replacesCharacters(*plan)) {
        auto utf8 = formats::planOutput(format, columns, rows,
                                        {.textEncoding = formats::TextEncoding::Utf8});
        if (utf8.isOk() && !replacesCharacters(*utf8)) {
            plan = std::move(utf8);
            plan->changes.push_back(
                "The file is written in UTF-8: Windows-1252 has no place for some of its "
                "characters.");
        }
    }
    if (plan->changes.empty()) return plan;
    framework::utilities utilities;
    const std::string text = changesText(file, plan->changes);
    if (replacesCharacters(*plan)) {
        const int answer = utilities.msgbox(
            text + "\r\rDo you wish to write the output file in this format anyway?",
            framework::msgtype::kBigQuestion);
        if (answer != framework::box::kAnswerYes) {
            refused = true;
            utilities.msgbox(std::string(kNotWritten), framework::msgtype::kSysInfo);
            return Status::error(std::string(kNotWritten));
        }
    } else {
        utilities.msgbox(text, framework::msgtype::kSysInfo);
    }
    return plan;
}

}  // namespace

std::string_view outputOptionCaption(OutputOption option) {
    switch (option) {
        case OutputOption::ValidOnly:
            return "Valid Only";
        case OutputOption::InvalidWithCodes:
            return "Invalid w/Codes";
        case OutputOption::AllWithCodes:
            return "All w/Codes";
    }
    return "";
}

std::filesystem::path outputFileName(const ScrubSettings& settings) {
    return settings.outputPath / std::string(platform::trim(settings.outputName));
}

// The run itself; doscrub below records it in the audit log around it.
static Result<ScrubOutcome> runScrub(store::DataSession& session, const WorkTable& importfile,
                                     ReportTable& repttable, const ScrubSettings& settings,
                                     const store::DateTime& now) {
    ScrubOutcome outcome;
    const OutputFormatEntry* format = nullptr;
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.position == settings.outputFormat) format = &entry;
    if (!format)
        return failed(Status::invalid("There is no output format number " +
                                      std::to_string(settings.outputFormat) + "."));
    if (settings.outputOption < OutputOption::ValidOnly ||
        settings.outputOption > OutputOption::AllWithCodes)
        return failed(Status::invalid("There is no output option number " +
                                      std::to_string(int(settings.outputOption)) + "."));
    // Step 1: the output file.
    if (platform::trim(settings.outputName).empty())
        return failed(Status::invalid("The output file needs a name."));
    std::error_code ec;
    outcome.outputFile = std::filesystem::absolute(outputFileName(settings), ec);
    if (ec) outcome.outputFile = outputFileName(settings);
    // The call list file is only ever read: an output of the same name would replace it.
    if (std::filesystem::equivalent(outcome.outputFile, settings.callListFile, ec))
        return failed(Status::invalid("The output file " + outcome.outputFile.string() +
                                      " is the call list file itself; choose another name."));
    // The data folder holds the program's tables: an output there could replace one of them.
    if (platform::isInsideFolder(outcome.outputFile, session.dataDir()))
        return failed(Status::invalid(
            "The output file " + outcome.outputFile.string() + " is inside the data folder " +
            std::filesystem::absolute(session.dataDir(), ec).lexically_normal().string() +
            ", which holds the program's tables; choose another "
            "folder."));

    RunProgress progress(*framework::ports().progress);

    // Every list is read as of one moment: an import beside the run gives it the lists from
    // before or from after, never a mix.
    auto snapshot = session.readSnapshot();
    if (!snapshot.isOk()) return failed(snapshot.status());

    // Step 3: the age of the national lists.
    auto days = readComplianceDays(session);
    if (!days.isOk()) return failed(days.status());
    auto upToDate = nationalListsUpToDate(session, *days, now);
    if (!upToDate.isOk()) return failed(upToDate.status());
    outcome.listsUpToDate = *upToDate;

    // Step 4: the lists, opened once for the run and closed with it.
    auto lists = ClassificationLists::open(session);
    if (!lists.isOk()) return failed(lists.status());
    // The exemptions are read beside the copy and the classification (or were, beside the call
    // list's load), and applied after them.
    PendingExemptionCheck pendingExempt = settings.exemptions;
    if (!pendingExempt.valid() ||
        (pendingExempt.get().isOk() && (*pendingExempt.get())->day() != now.date))
        pendingExempt =
            ExemptionCheck::openInBackground(session, session.dataDir().parent_path(), now.date)
                .share();
    int stateColumn = -1;
    if (!platform::trim(settings.stateField).empty()) {
        stateColumn = importfile.columnIndex(platform::trim(settings.stateField));
        if (stateColumn < 0)
            return failed(Status::invalid("The state field " +
                                          std::string(platform::trim(settings.stateField)) +
                                          " is not in the loaded list " + importfile.name() + "."));
    }

    // Step 5: the work table.
    auto fields = readFieldChoices(session);
    if (!fields.isOk()) return failed(fields.status());
    auto created = ScrubList::create(*fields, importfile, settings.callingHours.has_value());
    if (!created.isOk()) return failed(created.status());
    ScrubList& scrubList = *created;
    const std::size_t scrubbed = scrubList.scrubbedCount();
    // Without a field to scrub every record would count as blank and be dropped.
    if (scrubbed == 0)
        return failed(
            Status::invalid("No phone number field is marked both for export and for scrubbing."));

    // Step 6: the copy pass, counting records from 1.
    const std::size_t visible = importfile.visibleRowCount();
    progress.pass("Creating Temporary Scrub File...", visible);
    scrubList.reserve(visible);
    std::size_t n = 0;
    for (std::size_t row = 0; row < importfile.rowCount(); ++row) {
        if (importfile.isDeleted(row)) continue;
        scrubList.copyRecord(row);
        progress.at(++n);
    }
    progress.complete();

    // Step 7: the classification pass, a block of records on each of several threads, and within
    // a block the national probes of neighbouring values made together; from here on records
    // count from 0.
    const std::size_t total = scrubList.rowCount();
    progress.pass("Processing...", total);
    // The values the national or a state list flags, which an exemption may clear: by block, the
    // record and field of each.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> listed(
        (total + kBlockRows - 1) / kBlockRows);
    acrossRecords(progress, total, 0, [&](std::size_t block, std::size_t begin, std::size_t end) {
        std::vector<std::string_view> values((end - begin) * scrubbed);
        std::vector<PhoneResult> results(values.size());
        std::size_t count = 0;
        for (std::size_t row = begin; row < end; ++row)
            for (std::size_t field = 0; field < scrubbed; ++field)
                values[count++] = scrubList.scrubbedValue(row, field);
        classifyphones(values, results, **lists);
        count = 0;
        for (std::size_t row = begin; row < end; ++row)
            for (std::size_t field = 0; field < scrubbed; ++field) {
                const PhoneResult& result = results[count++];
                scrubList.setResult(row, field, result);
                if (result.code == code::kNational || result.code == code::kState)
                    listed[block].emplace_back(std::uint32_t(row), std::uint32_t(field));
            }
    });
    if (!(*lists)->failure().isOk()) return failed((*lists)->failure());
    // The exemptions, read meanwhile, applied to the listed values of each block.
    const auto& exempt = pendingExempt.get();
    if (!exempt.isOk()) return failed(exempt.status());
    if (!(*exempt)->empty())
        platform::forEachIndex(listed.size(), kRunThreads, [&](std::size_t block) {
            const auto& cells = listed[block];
            std::vector<std::string_view> values(cells.size());
            std::vector<PhoneResult> results(cells.size());
            std::vector<std::string_view> states(stateColumn >= 0 ? cells.size() : 0);
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const auto [row, field] = cells[k];
                values[k] = scrubList.scrubbedValue(row, field);
                results[k] = PhoneResult{scrubList.code(row, field), false};
                if (stateColumn >= 0)
                    states[k] = importfile.value(scrubList.sourceRow(row), stateColumn);
            }
            (*exempt)->apply(values, results, states, **lists);
            for (std::size_t k = 0; k < cells.size(); ++k)
                scrubList.setResult(cells[k].first, cells[k].second, results[k]);
        });
    progress.complete();

    // "Add calling hours": the cells of every value, before any is blanked for the output.
    std::optional<CallingHoursCells> hoursCells;
    if (settings.callingHours) {
        auto cells = CallingHoursCells::compute(scrubList, importfile, *settings.callingHours);
        if (!cells.isOk()) return failed(cells.status());
        hoursCells.emplace(std::move(*cells));
        scrubList.setHoursCells(&*hoursCells);
    }

    // Step 8: the report's text lines.
    if (ReportRow* row = repttable.find(rectype::kListDates))
        row->desc = std::string(outcome.listsUpToDate ? kListsUpToDate : kListsOutOfDate);
    if (ReportRow* row = repttable.find(rectype::kImportFile)) {
        std::filesystem::path full = std::filesystem::absolute(settings.callListFile, ec);
        row->desc = "Import File:" + (ec ? settings.callListFile : full).string();
    }
    if (ReportRow* row = repttable.find(rectype::kOutputFile))
        row->desc = "Output File:" + outcome.outputFile.string();

    // Step 9: the statistics pass, over every record before any is dropped: each block counted
    // apart, the counts added in block order.
    progress.pass("Gathering Statistics...", total);
    std::vector<ScrubStatistics> blockStatistics((total + kBlockRows - 1) / kBlockRows);
    acrossRecords(progress, total, 0, [&](std::size_t block, std::size_t begin, std::size_t end) {
        ScrubStatistics& statistics = blockStatistics[block];
        for (std::size_t row = begin; row < end; ++row) {
            statistics.countRecord();
            for (std::size_t field = 0; field < scrubbed; ++field)
                statistics.countValue(scrubList.scrubbedValue(row, field),
                                      scrubList.code(row, field));
        }
    });
    ScrubStatistics statistics;
    for (const ScrubStatistics& block : blockStatistics) statistics.add(block);
    statistics.addTo(repttable);
    if (hoursCells) hoursCells->addTo(repttable);

    // Step 10: the output pass.
    const OutputOption option = settings.outputOption;
    progress.pass(option == OutputOption::ValidOnly          ? "Removing Bad Phone Numbers..."
                  : option == OutputOption::InvalidWithCodes ? "Cleaning Output List..."
                                                             : "Removing Blank Records...",
                  total);
    acrossRecords(progress, total, 0, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row) {
            bool anything = false;
            for (std::size_t field = 0; field < scrubbed; ++field) {
                const bool flagged = scrubList.flagged(row, field);
                const bool drop = option == OutputOption::ValidOnly          ? flagged
                                  : option == OutputOption::InvalidWithCodes ? !flagged
                                                                             : false;
                if (drop)
                    scrubList.blank(row, field);
                else if (flagged || !isBlankText(scrubList.scrubbedValue(row, field)))
                    anything = true;
            }
            if (!anything) scrubList.markDeleted(row);
        }
    });
    // Step 11.
    progress.complete();
    progress.close();

    // Step 12: the output file, checked whole before it is written.
    ScrubListRows rows(scrubList, scrubList.outputColumns(option));
    bool refused = false;
    auto plan = planFor(format->format, rows.outputColumns(), rows, outcome.outputFile, refused);
    if (refused) return plan.status();
    if (!plan.isOk())
        return failed(Status::error(plan.status().message() + "\r\r" + std::string(kNotWritten)));
    platform::FileDigest digest;
    if (Status written = formats::writeOutput(*plan, outcome.outputFile, rows, &digest);
        !written.isOk())
        return failed(Status::error(written.message() + "\r\r" + std::string(kNotWritten)));
    outcome.outputSha256 = digest.sha256;
    outcome.outputSize = digest.size;
    outcome.recordsWritten = rows.rowCount();
    outcome.formatChanges = plan->changes;

    // Step 13: the missing-area-code rows follow the file's rows, the most frequent first.
    repttable.sortMissingAreas();
    return outcome;
}

Result<ScrubOutcome> doscrub(store::DataSession& session, const WorkTable& importfile,
                             ReportTable& repttable, const ScrubSettings& settings,
                             const store::DateTime& now) {
    auto relied = listsRelied(session);
    if (!relied.isOk()) return failed(relied.status());
    audit::Json fields = audit::Json::array();
    if (auto choices = readFieldChoices(session); choices.isOk())
        for (const FieldChoice& choice : *choices)
            fields.push_back({{"name", choice.fldname},
                              {"export", choice.exportflag},
                              {"scrub", choice.scrubflag}});
    std::string formatName;
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.position == settings.outputFormat) formatName = std::string(entry.shown);
    std::error_code ec;
    // The call list's SHA-256 is worked out beside the run (the file is only read) and recorded
    // with its completion; the started entry names the file and its size.
    const std::filesystem::path callListPath =
        std::filesystem::absolute(settings.callListFile, ec).lexically_normal();
    const auto callListSize = std::filesystem::file_size(settings.callListFile, ec);
    auto inputFacts = std::async(std::launch::async,
                                 [file = settings.callListFile] { return audit::fileFacts(file); });
    audit::Json details = {
        {"options",
         {{"fields", fields},
          {"output_option", std::string(outputOptionCaption(settings.outputOption))},
          {"output_format", formatName},
          {"output_file", std::filesystem::absolute(outputFileName(settings), ec).string()}}},
        {"inputs", audit::Json::array({{{"path", callListPath.string()}, {"size", callListSize}}})},
        {"relied", *relied}};
    // The area codes of the scrubbed fields whose national data is older than the Compliance Days.
    const std::int64_t complyDays = (*relied)["compliance_days"].get<std::int64_t>();
    AreaCodesMet listed;
    if (auto choices = readFieldChoices(session); choices.isOk()) {
        std::vector<std::size_t> columns;
        for (const FieldChoice& choice : *choices) {
            if (!choice.exportflag || !choice.scrubflag) continue;
            const int column = importfile.columnIndex(choice.fldname);
            if (column >= 0) columns.push_back(std::size_t(column));
        }
        constexpr std::size_t kRows = 1 << 16;
        const std::size_t rows = importfile.rowCount();
        std::vector<AreaCodesMet> parts((rows + kRows - 1) / kRows);
        platform::forEachIndex(parts.size(), 8, [&](std::size_t part) {
            const std::size_t end = std::min(rows, (part + 1) * kRows);
            for (std::size_t row = part * kRows; row < end; ++row)
                if (!importfile.isDeleted(row))
                    for (std::size_t column : columns)
                        noteAreaCode(parts[part], importfile.value(row, column));
        });
        for (const AreaCodesMet& part : parts) listed |= part;
    }
    std::vector<std::string> old;
    if (auto national = nationalRelied(session, listed, complyDays, now); national.isOk())
        for (const audit::Json& area : *national)
            if (area.value("older_than_compliance_days", false))
                old.push_back(area.value("areacode", ""));
    bool goOn = true;
    if (!old.empty()) {
        const std::string warning = oldDataWarning(old, complyDays, settings.askAboutOldData);
        if (settings.askAboutOldData) {
            goOn = framework::utilities().msgbox(warning, framework::msgtype::kBigQuestion) ==
                   framework::box::kAnswerYes;
            details["old_data_answer"] =
                goOn ? "asked; the person chose to go on" : "asked; the person chose not to go on";
        } else {
            framework::utilities().msgbox(warning, framework::msgtype::kSysInfo);
            details["old_data_answer"] = "warned; the command line goes on without asking";
        }
        details["old_data_area_codes"] = old;
    }
    auto entry = audit::Operation::begin(session.dataDir(), "scrub", std::move(details));
    if (!entry.isOk()) return failed(entry.status());
    if (!goOn) {
        const std::string why =
            "The scrub was not run: its area codes include national data older than the "
            "Compliance Days.";
        (void)entry->fail(why, {{"inputs", audit::Json::array({inputFacts.get()})}});
        return Status::invalid(why);
    }

    auto outcome = runScrub(session, importfile, repttable, settings, now);
    if (!outcome.isOk()) {
        (void)entry->fail(outcome.status().message(),
                          {{"inputs", audit::Json::array({inputFacts.get()})}});
        return outcome;
    }
    outcome->auditEntry = entry->number();
    // The output's hash was taken while it was written where its format allows; else the file is
    // read for it.
    audit::Json output =
        outcome->outputSha256.empty()
            ? audit::fileFacts(outcome->outputFile)
            : audit::Json{{"path", outcome->outputFile.lexically_normal().string()},
                          {"size", outcome->outputSize},
                          {"sha256", outcome->outputSha256}};
    outcome->outputSha256 = output.value("sha256", "");
    audit::Json counts = audit::Json::object();
    for (const ReportRow* row : repttable.inReportOrder())
        if (row->count != 0) counts[row->rectype] = row->count;
    audit::Json results = {{"inputs", audit::Json::array({inputFacts.get()})},
                           {"outputs", audit::Json::array({output})},
                           {"records_written", outcome->recordsWritten},
                           {"counts", counts}};
    if (auto national = nationalRelied(session, listed, complyDays, now); national.isOk())
        results["relied"] = {{"national", *national}};
    if (Status written = entry->finish(std::move(results)); !written.isOk()) return failed(written);
    return outcome;
}

std::string oldDataWarning(const std::vector<std::string>& areaCodes, std::int64_t complyDays,
                           bool asking) {
    std::string names;
    for (std::size_t i = 0; i < areaCodes.size() && i < 10; ++i)
        names += (i ? ", " : "") + areaCodes[i];
    if (areaCodes.size() > 10) names += " and " + std::to_string(areaCodes.size() - 10) + " more";
    std::string text = "The national data of " + std::to_string(areaCodes.size()) +
                       (areaCodes.size() == 1 ? " area code" : " area codes") +
                       " in this call list is older than the Compliance Days (" +
                       std::to_string(complyDays) + "):\r" + names;
    return text + (asking ? "\r\rScrub the list anyway?" : "\r\rThe scrub goes on.");
}

void addAuditLines(framework::report::Document& report, const ScrubOutcome& outcome) {
    report.footer.push_back("Audit entry: " + std::to_string(outcome.auditEntry));
    report.footer.push_back("Output SHA-256: " + outcome.outputSha256);
}

}  // namespace norvane::scrub
