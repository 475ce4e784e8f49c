#pragma once
// What the alerts and report commands share: the --now option of the commands that measure ages
// ("MM/DD/YYYY hh:mm:ss AM" or PM), and the registry address the subscription message names.

#include <filesystem>
#include <optional>
#include <string>

#include "store/value.h"

namespace CLI {
class App;
}

namespace norvane::cli {

// The moment `text` names; nullopt when it is not a date and time in the shown form.
std::optional<store::DateTime> parseNow(const std::string& text);

// Declares --now "MM/DD/YYYY hh:mm:ss AM" on `app`, setting `now` (left empty when the option is
// not given: the clock's moment); another form is a usage error.
void declareNow(CLI::App& app, std::optional<store::DateTime>& now);

// The registry address of the resources' maker.ini as the working folder finds it (the default
// address when there is none).
std::string registryAddressFor(const std::filesystem::path& workFolder);

}  // namespace norvane::cli
