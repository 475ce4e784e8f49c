#include "cli/report_options.h"

#include "scrub/file_types.h"
#include "shell/compliance_alerts.h"
#include "shell/startup.h"

namespace norvane::cli {

std::optional<store::DateTime> parseNow(const std::string& text) {
    auto moment = store::parseDateTime(text);
    if (!moment || moment->isBlank() || !store::isValidDate(moment->date)) return std::nullopt;
    return moment;
}

std::string registryAddressFor(const std::filesystem::path& workFolder) {
    auto file = scrub::findResource("maker.ini", workFolder, shell::programExecutable());
    return shell::registryAddress(file.isOk() ? *file : std::filesystem::path());
}

}  // namespace norvane::cli
