/*
 * Runs a whole scrub from the command line: it loads a call list into a workspace, ticks the
 * fields to export and to scrub, scrubs the list and shows the statistics report. Option parsing
 * fills the members, and run then works through the steps in a fixed order, ending at the first
 * one that fails. The workspace carries the call list and the field ticks from step to step, while
 * a settings object gathers the choices for the scrub itself. The report's rows can also be
 * written as JSON lines once the scrub has succeeded.
 */
#include <algorithm>
#include <cctype>
#include <fstream>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/load_options.h"
#include "framework/clock.h"
#include "framework/ports.h"
#include "hours/moment.h"
#include "platform/atomic_file.h"
#include "platform/text.h"
#include "program/startup.h"
#include "scrub/exemption_check.h"
#include "scrub/field_samples.h"
#include "scrub/file_types.h"
#include "scrub/scrub_call_list.h"
#include "scrub/scrub_run.h"
#include "scrub/scrub_statistics.h"
#include "scrub/statistics_report.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// NAME,NAME,...: the names without the blanks around them.
std::vector<std::string> nameList(std::string_view text) {
    // "PHONE, CELL,," gives PHONE and CELL: the blank before CELL is trimmed and the empty pieces
    // after it are dropped. The loop also runs with start equal to the size, which reads the empty
    // piece after a last comma and then ends.
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= text.size();) {
        // With no comma left, find returns npos, and min turns that into the end of the text.
        std::size_t comma = std::min(text.find(',', start), text.size());
        std::string_view name = platform::trim(text.substr(start, comma - start));
        if (!name.empty()) names.emplace_back(name);
        start = comma + 1;
    }
    return names;
}

// The position of the format that --format names: its extension, or the extension of the output
// file when --format is not given (CSV when that tells nothing).
std::optional<int> formatPosition(std::string_view word) {
    // Compares without regard to case, so "XLSX" and "xlsx" find the same entry. An unknown word
    // gives nullopt; falling back to CSV is left to outputPosition, while --format treats it as an
    // error.
    const std::string wanted = platform::upper(word);
    for (const scrub::OutputFormatEntry& entry : scrub::kOutputFormats)
        if (platform::upper(formats::outputExtension(entry.format)) == wanted)
            return entry.position;
    return std::nullopt;
}

class ScrubCommand final : public Command {
  public:
    std::string_view name() const override { return "scrub"; }
    std::string_view usage() const override {
        return "scrub a call list, write the output file and print the statistics report";
    }
    void declareOptions(CLI::App& app) override {
        declareLoadOptions(app, load_);
        // The list is optional so that an option not given (every field) stays distinct from one
        // that holds no names, such as "," alone, which ticks no field.
        app.add_option_function<std::string>(
               "--export", [this](const std::string& text) { exportNames_ = nameList(text); },
               "the fields to export (all when not given)")
            ->type_name("NAME,...");
        app.add_option_function<std::string>(
               "--scrub", [this](const std::string& text) { scrubNames_ = nameList(text); },
               "the phone number fields to scrub (found among the exported fields when not "
               "given)")
            ->type_name("NAME,...");
        app.add_option_function<std::string>(
               "--format",
               [this](const std::string& word) {
                   // An unknown word is refused during parsing, so a position_ that is set always
                   // belongs to an entry of the format table.
                   position_ = formatPosition(word);
                   if (!position_)
                       throw CLI::ValidationError(
                           "--format", "takes csv, xls, txt, wk1, dbf or xlsx, not " + word + ".");
               },
               "the output format (else told by the output file's extension; csv when that "
               "tells none)")
            ->type_name("csv|xls|txt|wk1|dbf|xlsx");
        app.add_option_function<std::string>(
               "--option",
               [this](const std::string& value) {
                   if (value != "1" && value != "2" && value != "3")
                       throw CLI::ValidationError(
                           "--option",
                           "takes 1 (Valid Only), 2 (Invalid w/Codes) or 3 (All "
                           "w/Codes), not " +
                               value + ".");
                   // The test above lets through just one of three single digits, so the
                   // subtraction gives 1 to 3: '2' - '0' is 2. The number is later cast straight
                   // to OutputOption.
                   option_ = value[0] - '0';
               },
               "1: the valid records only, 2: the invalid ones with their codes, 3: all with "
               "their codes (default 1)")
            ->type_name("1|2|3");
        app.add_option("--out", out_,
                       "the output file (default: NAME-scrubbed.EXTENSION beside the call list)")
            ->type_name("FILE");
        app.add_option("--report-json", reportJson_,
                       "also write the statistics report's rows to FILE as JSON lines")
            ->type_name("FILE");
        auto* hoursFlag = app.add_flag(
            "--calling-hours", callingHours_,
            "add calling hours: each scrubbed field gains FIELD_TZ, FIELD_OK (Y, N, ?) and "
            "FIELD_OPENS, and the report counts the records outside calling hours");
        app.add_option("--at", at_,
                       "the moment of the calling hours: MM/DD/YYYY hh:mm:ss AM in this "
                       "machine's zone, or ISO 8601 with an offset (default: now)")
            ->type_name("TIME")
            ->needs(hoursFlag)
            ->check(CLI::Validator(
                [](const std::string& text) -> std::string {
                    // Parsed here only to refuse a bad moment before any work starts; an empty
                    // string tells the parser that the value is good. The text itself is kept and
                    // handed to makeCallingHoursChoice later.
                    auto moment = hours::parseMoment(text, hours::userZone());
                    return moment.isOk() ? std::string() : moment.status().message();
                },
                ""));
        app.add_option("--state-field", stateField_,
                       "the call list field holding each record's state (a postal code or a "
                       "state's name): its rules (calling hours, exemption limits) apply besides "
                       "the area code's")
            ->type_name("NAME");
        app.add_option("FILE", file_, "the call list")->required();
    }

    int run(CliContext& context) override {
        const std::filesystem::path file = file_;
        // The position comes first because the default output name takes its extension from it.
        const int position = outputPosition();
        const std::filesystem::path outFile = outputFile(position);
        // Done before anything is loaded, so a badly chosen report name costs no scrub and no file
        // has been written yet.
        if (!reportJson_.empty()) {
            if (int status = checkReportFile(context, reportJson_, file, outFile); status != 0)
                return status;
        }

        const std::filesystem::path& workFolder = context.startup.folder.root;
        auto resources = scrub::readScrubResources(workFolder, program::programExecutable());
        if (!resources.isOk()) return context.fail(resources.status().message());

        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto workspace = scrub::ScrubWorkspace::open(**session);
        if (!workspace.isOk()) return context.fail(workspace.status().message());
        scrub::ScrubWorkspace& ws = **workspace;
        // The exemptions are read while the call list loads.
        const store::DateTime now = framework::clock().now();
        // The check and the scrub below both go by the one value of now, so a run that passes
        // midnight does not mix two dates. The shared handle is passed on in the settings, and the
        // loading that follows need not wait for it.
        const scrub::PendingExemptionCheck exemptions =
            scrub::ExemptionCheck::openInBackground(**session, workFolder, now.date).share();
        // A status other than zero is the exit code to return; the same holds for chooseFields
        // below.
        if (int status = loadCallList(context, ws, load_, file); status != 0) return status;
        // Asked for only after loading, and tested because the table can be missing even when
        // loadCallList reported success.
        const scrub::WorkTable* importfile = ws.table(scrub::kImportfile);
        if (!importfile)
            return context.fail("The call list did not load.", framework::msgtype::kProcessError);

        if (int status = chooseFields(context, ws, exportNames_, scrubNames_); status != 0)
            return status;

        scrub::ScrubSettings settings;
        settings.callListFile = file;
        std::error_code ec;
        // A bare name such as "out.csv" has no parent path, so it is made absolute first and the
        // folder becomes the current one. If that fails, the path is used as it was given.
        const std::filesystem::path full = std::filesystem::absolute(outFile, ec);
        settings.outputPath = (ec ? outFile : full).parent_path();
        settings.outputName = outFile.filename().string();
        settings.outputFormat = position;
        settings.outputOption = scrub::OutputOption(option_);
        settings.askAboutOldData = false;  // warned on standard error; the run goes on
        // Set with or without --calling-hours, because the state's exemption limits use the field
        // as well.
        settings.stateField = stateField_;
        // Without the flag the settings keep no calling hours choice. With it, a choice that
        // cannot be made ends the run before the scrub writes its output.
        if (callingHours_) {
            auto choice = scrub::makeCallingHoursChoice(at_, stateField_, workFolder,
                                                        program::programExecutable());
            if (!choice.isOk())
                return context.fail(choice.status().message(), framework::msgtype::kDataError);
            settings.callingHours = std::move(*choice);
        }
        settings.exemptions = exemptions;
        auto scrubbed = scrub::scrubCallList(**session, *importfile, *resources, settings, now,
                                             context.utilities);
        if (!scrubbed.isOk()) return 1;  // its message has been shown
        framework::ports().report->show(scrubbed->document);
        // The rows are written last, so the exit code can report a failure here although the scrub
        // is done and its report has been shown.
        return reportJson_.empty() ? 0 : writeReportRows(context, scrubbed->repttable, reportJson_);
    }

  private:
    LoadOptions load_;
    // Unset means the option was not given; chooseFields treats that differently from an empty
    // list.
    std::optional<std::vector<std::string>> exportNames_;
    std::optional<std::vector<std::string>> scrubNames_;
    std::optional<int> position_;  // of the format --format names
    int option_ = 1;
    std::string out_;
    std::string reportJson_;
    std::string file_;
    bool callingHours_ = false;
    std::string at_;
    std::string stateField_;

    // The position of the output format: --format's, else the one the output file's extension
    // names, else CSV.
    int outputPosition() const {
        if (position_) return *position_;
        // For "out.XLSX" the extension is ".XLSX", and dropping the dot leaves a word that
        // formatPosition finds. The test for an empty extension is needed because substr(1) on an
        // empty string throws.
        const std::string extension = std::filesystem::path(out_).extension().string();
        return extension.empty() ? 1 : formatPosition(extension.substr(1)).value_or(1);
    }

    // --out, else beside the call list: calls.csv gives calls-scrubbed.csv.
    std::filesystem::path outputFile(int position) const {
        if (!out_.empty()) return out_;
        const std::filesystem::path file = file_;
        // Positions count from 1 and the array from 0, so the entries must stay in the order of
        // their positions: position 1 reads element 0.
        const formats::OutputFormat format = scrub::kOutputFormats[position - 1].format;
        return file.parent_path() /
               (file.stem().string() + "-scrubbed." + formats::outputExtension(format));
    }

    // The report's rows as JSON lines, written the way the output file is: a new file of its own,
    // then renamed.
    static int writeReportRows(CliContext& context, const scrub::ReportTable& repttable,
                               const std::filesystem::path& file) {
        // The whole text is put together before the file is created, leaving only one write that
        // can fail.
        std::string json;
        for (const scrub::ReportRow* row : repttable.inReportOrder())
            json += jsonLine(Json{{"rectype", row->rectype},
                                  {"count", row->count},
                                  {"reptsort", row->reptsort},
                                  {"desc", row->desc}}) +
                    "\n";
        auto written = platform::AtomicFile::create(file);
        // Each step runs only if the one before it succeeded, so written is not dereferenced when
        // creating failed, and a failed write is not committed.
        Status status = written.isOk() ? (*written)->write(json) : written.status();
        if (status.isOk()) status = (*written)->commit();
        if (!status.isOk())
            return context.fail("Unable to write the report rows to " + file.string() + ": " +
                                status.message());
        return 0;
    }

    // The report rows' file may replace neither the call list nor the output file, and keeps out
    // of the data folder, as the output file does.
    static int checkReportFile(CliContext& context, const std::filesystem::path& report,
                               const std::filesystem::path& callList,
                               const std::filesystem::path& output) {
        std::error_code ec;
        // Compares the files themselves rather than their names, so a link or another spelling of
        // the call list is caught. A report file that does not exist yet is not equivalent; the
        // error code keeps that from throwing.
        if (std::filesystem::equivalent(report, callList, ec))
            return context.fail("The report file " + report.string() +
                                    " is the call list file itself; choose another name.",
                                framework::msgtype::kDataError);
        // The output file may not exist yet, so it is compared by path. weakly_canonical resolves
        // the part that exists and tidies the rest; the path is made absolute first so that a
        // relative and a full spelling of one file agree. On an error the path is compared as
        // given.
        auto canonical = [](const std::filesystem::path& path) {
            std::error_code error;
            auto full =
                std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
            return error ? path : full;
        };
        if (canonical(report) == canonical(output))
            return context.fail("The report file " + report.string() +
                                    " is the output file itself; choose another name.",
                                framework::msgtype::kDataError);
        const std::filesystem::path dataDir = context.startup.folder.dataDir();
        // The folder is written out in full in the message, so the user sees which one is meant
        // even when the work folder was given as a relative path.
        if (platform::isInsideFolder(report, dataDir))
            return context.fail(
                "The report file " + report.string() + " is inside the data folder " +
                    std::filesystem::absolute(dataDir, ec).lexically_normal().string() +
                    ", which holds the program's tables; choose another folder.",
                framework::msgtype::kDataError);
        return 0;
    }

    // Page 4 and page 5: the export ticks (every field unless named), then the scrub ticks (the
    // named fields, or those the phone-field test accepts among the export fields).
    static int chooseFields(CliContext& context, scrub::ScrubWorkspace& ws,
                            const std::optional<std::vector<std::string>>& exportNames,
                            const std::optional<std::vector<std::string>>& scrubNames) {
        auto rows = ws.fields().rows();
        if (!rows.isOk()) return context.fail(rows.status().message());
        // Case and the blanks around the stored field name do not count, so "phone" on the command
        // line matches a field stored as "PHONE  ".
        auto named = [](const std::vector<std::string>& names, const scrub::FieldRow& row) {
            return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return platform::upper(name) == platform::upper(platform::trim(row.fldname));
            });
        };
        // Gives the message for the first name that matches no field, or nullopt when all of them
        // match. Both lists are tested before the loop below writes any flag.
        auto unknown = [&](const std::vector<std::string>& names,
                           const char* option) -> std::optional<std::string> {
            for (const std::string& name : names)
                if (std::none_of(rows->begin(), rows->end(), [&](const scrub::FieldRow& row) {
                        return platform::upper(name) ==
                               platform::upper(platform::trim(row.fldname));
                    }))
                    return std::string(option) + " names " + name +
                           ", which is no field of the call list.";
            return std::nullopt;
        };
        if (exportNames)
            if (auto message = unknown(*exportNames, "--export"))
                return context.fail(*message, framework::msgtype::kDataError);
        if (scrubNames)
            if (auto message = unknown(*scrubNames, "--scrub"))
                return context.fail(*message, framework::msgtype::kDataError);
        for (scrub::FieldRow& row : *rows) {
            // With no --export list every field is ticked; otherwise only the named ones are.
            row.exportflag = !exportNames || named(*exportNames, row);
            // Without a --scrub list the scrub tick is left as it was read, for phoneident to
            // settle afterwards.
            if (scrubNames) {
                row.scrubflag = named(*scrubNames, row);
                // With --export NAME --scrub PHONE the PHONE row is ticked for scrubbing but not
                // for export, and the run ends here.
                if (row.scrubflag && !row.exportflag)
                    return context.fail("--scrub names " + row.fldname +
                                            ", which is not among the fields to export.",
                                        framework::msgtype::kDataError);
            }
            // Written back row by row, because phoneident is given the workspace and not this copy
            // of the rows.
            if (Status written = ws.fields().writeFlags(row); !written.isOk())
                return context.fail(written.message());
        }
        if (!scrubNames) {
            auto found = scrub::phoneident(ws);
            if (!found.isOk()) return context.fail(found.status().message());
        }
        // Read again, since the ticks phoneident sets are in the workspace and the earlier rows do
        // not show them.
        auto chosen = ws.fields().rows();
        if (!chosen.isOk()) return context.fail(chosen.status().message());
        // At least one field must carry both ticks, or there would be nothing to scrub. This also
        // catches lists that turned out to hold no names.
        if (std::none_of(chosen->begin(), chosen->end(), [](const scrub::FieldRow& row) {
                return row.exportflag && row.scrubflag;
            }))
            return context.fail(
                "None of the fields to export looks like a column of phone numbers; name the "
                "phone number fields with --scrub NAME,...",
                framework::msgtype::kDataError);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeScrubCommand() {
    return std::make_unique<ScrubCommand>();
}

}  // namespace norvane::cli
