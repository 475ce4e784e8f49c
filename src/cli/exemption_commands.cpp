/*
 * Two commands over the exemptions: one appends a file of them, the other lists them as JSON
 * lines. Both bind their options to fields, which the parser fills before run reads them, and both
 * open a data session on the working folder's data folder first, ending through context.fail if
 * that does not succeed. Both take today's date from framework::clock, so import and listing go by
 * the same notion of the day. The classes are private to this source file and reached through the
 * factories at its end.
 */
#include <filesystem>
#include <optional>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "exemptions/exemption_set.h"
#include "framework/clock.h"
#include "imports/exemption_import.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// Exit status of an import that stored the good lines and listed the others.
constexpr int kLinesNotStored = 3;

// A file of exemptions appended to EXEMPTS, as the screen "Maintain Exemptions" appends it.
class ImportExemptionsCommand final : public Command {
  public:
    std::string_view name() const override { return "import-exemptions"; }
    std::string_view usage() const override {
        return "append a comma-separated file of exemptions (area code, phone, kind P|I|C, date "
               "MM/DD/YYYY[, end date, note]) to EXEMPTS and list every line not stored and why "
               "(exit 3 when any was not); --clear: delete the exemptions first (asks; --yes "
               "answers)";
    }
    // FILE is required, so the parser refuses a command line without it and run can count on file_
    // being given.
    void declareOptions(CLI::App& app) override {
        app.add_option("FILE", file_, "the exemptions file")->required();
        app.add_flag("--clear", clear_, "delete every exemption first (asks; --yes answers)");
    }
    int run(CliContext& context) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto outcome = imports::importExemptionList(
            **session, file_, clear_, framework::clock().now().date, context.utilities);
        // No outcome means that the import did not go through; status 1 is returned without a
        // further message from here.
        if (!outcome) return 1;
        context.out << outcome->added << " exemptions added, " << outcome->refused.size()
                    << " lines not stored.\n";
        // With 8 lines stored and 2 refused, the output says "8 exemptions added, 2 lines not
        // stored." and the status is 3. A script can so tell a partial import from a failed one,
        // which gives 1; the stored lines are not taken back.
        return outcome->refused.empty() ? 0 : kLinesNotStored;
    }

  private:
    std::string file_;
    bool clear_ = false;
};

// The exemptions as JSON lines: number, kind, date, end date, note and the last day in force
// under the federal limits and those of the area code's state.
class ExemptionsCommand final : public Command {
  public:
    std::string_view name() const override { return "exemptions"; }
    std::string_view usage() const override {
        return "list the exemptions, one JSON line each (number, kind, date, end date, note, in "
               "force until: the last day in force, null when nothing ends it); --expiring DAYS: "
               "only those in force today whose last day comes within DAYS days";
    }
    void declareOptions(CLI::App& app) override {
        // The check lets 0 through and refuses negative numbers while parsing, before any data is
        // opened.
        app.add_option("--expiring", expiring_, "only those ending within DAYS days")
            ->type_name("DAYS")
            ->check(CLI::NonNegativeNumber);
    }
    int run(CliContext& context) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        // The limits are looked for from the working folder, the parent of the data folder.
        auto limits = exemptions::readLimits((*session)->dataDir().parent_path(), {});
        if (!limits.isOk()) return context.fail(limits.status().message());
        auto list = exemptions::listExemptions(**session, *limits, framework::clock().now().date,
                                               expiring_);
        if (!list.isOk()) return context.fail(list.status().message());
        for (const exemptions::ListedExemption& item : *list) {
            // A blank end date is written as null, not as an empty string, so a reader can tell
            // "no end" from a date. The kind, a single character, becomes a string of length one.
            Json line{{"areacode", item.areacode},
                      {"phone", item.phone},
                      {"kind", std::string(1, item.kind)},
                      {"date", store::formatDate(item.date)},
                      {"end", item.end.isBlank() ? Json() : Json(store::formatDate(item.end))},
                      {"note", item.note}};
            const store::Date last = item.reach.lastDay();
            // The order of the tests matters: an exemption that is not recognised gets that text
            // whatever its last day holds, and only a recognised one with a blank last day gets
            // null, meaning that nothing ends it.
            line["in_force_until"] = !item.reach.recognised ? Json("not recognised")
                                     : last.isBlank()       ? Json()
                                                            : Json(store::formatDate(last));
            context.out << jsonLine(line) << "\n";
        }
        return 0;
    }

  private:
    // Empty when --expiring is not given, which differs from 0, a limit of no days ahead.
    std::optional<int> expiring_;
};

}  // namespace

// The caller gets the command as a plain Command and owns it.
std::unique_ptr<Command> makeImportExemptionsCommand() {
    return std::make_unique<ImportExemptionsCommand>();
}
std::unique_ptr<Command> makeExemptionsCommand() {
    return std::make_unique<ExemptionsCommand>();
}

}  // namespace norvane::cli
