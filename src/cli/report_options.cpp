/*
 * Reads the --now moment for the commands that measure ages, and finds the registry address
 * through the resources.
 */
#include "cli/report_options.h"

#include <CLI/CLI.hpp>

#include "program/compliance_alerts.h"
#include "program/startup.h"
#include "scrub/file_types.h"

namespace norvane::cli {

std::optional<store::DateTime> parseNow(const std::string& text) {
    auto moment = store::parseDateTime(text);
    // A text can parse and still be blank or carry a date that is not valid; both count as no
    // moment at all.
    if (!moment || moment->isBlank() || !store::isValidDate(moment->date)) return std::nullopt;
    return moment;
}

void declareNow(CLI::App& app, std::optional<store::DateTime>& now) {
    app.add_option_function<std::string>(
           "--now",
           [&now](const std::string& text) {
               // The callback holds a reference to the caller's variable, which must therefore
               // outlive the parsing.
               auto given = parseNow(text);
               if (!given)
                   throw CLI::ValidationError(
                       "--now",
                       "takes a date and time as MM/DD/YYYY hh:mm:ss AM, not " + text + ".");
               now = given;
           },
           "the moment the ages are measured at (default: now)")
        ->type_name("\"MM/DD/YYYY hh:mm:ss AM\"");
}

std::string registryAddressFor(const std::filesystem::path& workFolder) {
    // A file that is not found becomes an empty path, for which registryAddress is still asked.
    auto file = scrub::findResource("maker.ini", workFolder, program::programExecutable());
    return program::registryAddress(file.isOk() ? *file : std::filesystem::path());
}

}  // namespace norvane::cli
