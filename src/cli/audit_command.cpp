/*
 * Lists, shows, verifies and prunes the audit log of the working folder's data directory, and
 * writes an entry's certificate as a PDF. `run` picks the action from the first argument, and each
 * action reads the log itself, so nothing is kept between them. Dates given on the command line
 * pass through `logDay` first, which brings both accepted spellings to the one storage form.
 * Failures go through `context.fail` and end with status 1, the same status that a broken chain
 * and a declined prune return.
 */
#include <optional>

#include "audit/audit_log.h"
#include "audit/certificate.h"
#include "cli/command_options.h"
#include "cli/commands.h"
#include "framework/clock.h"
#include "framework/report_render/report_pdf.h"
#include "store/value.h"

namespace norvane::cli {
namespace {

// A DATE of the command line (MM/DD/YYYY or YYYY-MM-DD) as the day the log compares with.
std::optional<std::string> logDay(const std::string& text) {
    // The slashed form is tried first. A blank date counts as no date, so empty text falls through
    // both forms to nullopt, and a prune without --before is refused.
    if (auto date = store::parseDate(text); date && !date->isBlank())
        return store::storageDate(*date);
    // The length is tested first, which keeps the indexes 4 and 7 in range. For 2024-03-05 both
    // hold a dash; 2024-3-5 has only eight characters and is refused.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        store::Date date = store::dateFromStorage(text);
        if (!date.isBlank() && store::isValidDate(date)) return store::storageDate(date);
    }
    return std::nullopt;
}

class AuditCommand final : public Command {
  public:
    std::string_view name() const override { return "audit"; }
    std::string_view usage() const override {
        return "the audit log: list the entries as JSON lines (newest last), show one, verify "
               "the chain (exit 1 naming the first bad entry), prune old entries (asks), or "
               "write an entry's Scrub Certificate";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("ACTION", action_, "show N, verify, prune or certificate N; none: list")
            ->type_name("show|verify|prune|certificate");
        app.add_option("N", number_, "the entry's number (show, certificate)");
        app.add_option("--since", since_, "list only the entries from that day on")
            ->type_name("DATE");
        app.add_option("--before", before_, "prune: remove the entries before that day")
            ->type_name("DATE");
        app.add_option("--pdf", pdf_, "certificate: the PDF file to write")->type_name("FILE");
    }

    int run(CliContext& context) override {
        const auto dataDir = context.startup.folder.dataDir();
        // No action at all means the list; any word not matched below reaches the error at the
        // end.
        if (action_.empty()) return list(context, dataDir);
        if (action_ == "verify") return verify(context, dataDir);
        if (action_ == "prune") return prune(context, dataDir);
        // Both actions need one entry, so they share the checks for a number, a readable log and
        // an entry that exists.
        if (action_ == "show" || action_ == "certificate") {
            if (!number_)
                return context.fail("audit " + action_ + " needs the number of an entry.",
                                    framework::msgtype::kDataError);
            auto entries = audit::readEntries(dataDir);
            if (!entries.isOk()) return context.fail(entries.status().message());
            // The pointer comes from a search of `entries`, so keep that list alive and unchanged
            // while `entry` is in use.
            const audit::Entry* entry = audit::findEntry(*entries, *number_);
            if (!entry)
                return context.fail(
                    "The audit log holds no entry " + std::to_string(*number_) + ".",
                    framework::msgtype::kDataError);
            if (action_ == "show") {
                for (const std::string& line : audit::entryLines(*entry))
                    context.out << line << "\n";
                return 0;
            }
            // Tested after the look-up, so a wrong entry number is reported before a missing
            // --pdf.
            if (pdf_.empty())
                return context.fail("audit certificate needs --pdf FILE.",
                                    framework::msgtype::kDataError);
            auto document =
                audit::scrubCertificate(*entry, store::formatDateTime(framework::clock().now()));
            Status written = framework::writeReportPdf(document, pdf_, framework::Paper::Letter);
            if (!written.isOk()) return context.fail(written.message());
            return 0;
        }
        return context.fail(
            "audit takes show N, verify, prune --before DATE or certificate N "
            "--pdf FILE, not " +
                action_ + ".",
            framework::msgtype::kDataError);
    }

  private:
    int list(CliContext& context, const std::filesystem::path& dataDir) {
        // Left empty without --since. No string sorts before the empty one, so the comparison
        // below then lets every entry through.
        std::string from;
        if (!since_.empty()) {
            auto day = logDay(since_);
            if (!day)
                return context.fail(
                    "--since takes a date (MM/DD/YYYY or YYYY-MM-DD), not " + since_ + ".",
                    framework::msgtype::kDataError);
            // The bound is the start of the day in UTC, not local time: --since 03/05/2024 gives
            // 2024-03-05T00:00:00Z.
            from = *day + "T00:00:00Z";
        }
        auto entries = audit::readEntries(dataDir);
        if (!entries.isOk()) return context.fail(entries.status().message());
        // Times are compared as text, which matches time order only while both sides have the same
        // year-first layout and the Z ending. An entry exactly at the bound is listed.
        for (const audit::Entry& entry : *entries)
            if (entry.record.at >= from) context.out << audit::entryJson(entry).dump() << "\n";
        return 0;
    }

    int verify(CliContext& context, const std::filesystem::path& dataDir) {
        auto broken = audit::verifyLog(dataDir);
        if (!broken.isOk()) return context.fail(broken.status().message());
        // A broken chain is a finding, not a failure to read: it goes to the normal output with no
        // message box, and the 1 is returned directly.
        if (*broken) {
            context.out << "Entry " << (*broken)->seq << " breaks the chain: " << (*broken)->reason
                        << "\n";
            return 1;
        }
        auto records = store::readAuditLog(dataDir);
        std::size_t count = records.isOk() ? records->size() : 0;
        // The last hash is added only when the count is above zero, because `back()` on an empty
        // list is undefined.
        context.out << "The audit log holds " << count << " records; the chain holds"
                    << (count ? " through " + records->back().hash : std::string()) << ".\n";
        return 0;
    }

    int prune(CliContext& context, const std::filesystem::path& dataDir) {
        // The date is checked before the question is put, so nobody is asked to confirm a prune
        // that cannot run.
        auto day = logDay(before_);
        if (!day)
            return context.fail("audit prune needs --before DATE (MM/DD/YYYY or YYYY-MM-DD).",
                                framework::msgtype::kDataError);
        // Any answer but Yes leaves the log as it is and returns 1, so a script can tell a
        // declined prune from one that had nothing to remove, which returns 0.
        if (context.utilities.msgbox("Remove the audit entries before " + *day +
                                         " for good?\rA closing entry keeps their count and "
                                         "hash.",
                                     framework::msgtype::kBiggerQuestion) !=
            framework::box::kAnswerYes)
            return 1;
        auto closing = audit::pruneLog(dataDir, *day);
        if (!closing.isOk()) return context.fail(closing.status().message());
        // An empty result means that no entry was old enough; that is a success, and there is no
        // closing entry to name.
        if (!*closing) {
            context.out << "No entry is before " << *day << ".\n";
            return 0;
        }
        context.out << "Removed the entries through " << (*closing)->ref << "; closing entry "
                    << (*closing)->seq << ".\n";
        return 0;
    }

    std::string action_;
    // Optional, so that a number left out differs from a 0 that was typed.
    std::optional<std::int64_t> number_;
    std::string since_;
    std::string before_;
    std::string pdf_;
};

}  // namespace

std::unique_ptr<Command> makeAuditCommand() {
    return std::make_unique<AuditCommand>();
}

}  // namespace norvane::cli
