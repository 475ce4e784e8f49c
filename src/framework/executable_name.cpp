/*
 * Scans one folder, without descending into subfolders, for an executable whose version record
 * carries the wanted description, and returns its bare file name. A folder that cannot be found or
 * opened gives the same empty result as no match.
 */
#include "framework/executable_name.h"

#include <string_view>
#include <system_error>

#include "platform/text.h"
#include "platform/version_record.h"

namespace norvane::framework {
namespace {

std::string trimmedUpper(std::string_view s) {
    return platform::upper(platform::trim(s, " \t\r\n"));
}

bool hasExecuteBit(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    // The error_code forms make an entry that cannot be examined count as not executable instead
    // of throwing.
    if (!entry.is_regular_file(ec)) return false;
    auto perms = entry.status(ec).permissions();
    using std::filesystem::perms;
    // Any one of the three execute bits is enough, whether or not this process may run the file.
    return !ec &&
           (perms & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
}

}  // namespace

std::optional<std::string> getexename(const std::string& description,
                                      const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path where = folder.empty() ? std::filesystem::current_path(ec) : folder;
    if (ec) return std::nullopt;
    std::string wanted = trimmedUpper(description);
    std::filesystem::directory_iterator it(where, ec);
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        // Tested first, so version records are read only from executables.
        if (!hasExecuteBit(entry)) continue;
        auto record = platform::readVersionRecord(entry.path());
        if (record && trimmedUpper(record->fileDescription) == wanted)
            return entry.path().filename().string();
    }
    return std::nullopt;
}

}  // namespace norvane::framework
