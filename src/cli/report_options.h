#pragma once
// What the alerts and report commands share: the --now option of the commands that measure ages
// ("MM/DD/YYYY hh:mm:ss AM" or PM), and the registry address the subscription message names.

#include <filesystem>
#include <optional>
#include <string>

#include "store/value.h"

namespace norvane::cli {

// The moment `text` names; nullopt when it is not a date and time in the shown form.
std::optional<store::DateTime> parseNow(const std::string& text);

// The registry address of the resources' maker.ini as the working folder finds it (the default
// address when there is none).
std::string registryAddressFor(const std::filesystem::path& workFolder);

}  // namespace norvane::cli
