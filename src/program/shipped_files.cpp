/*
 * Finds a resource file by trying the possible folders in order of precedence, and reads the
 * support telephone number out of one such file.
 */
#include "program/shipped_files.h"

#include "platform/ini_file.h"
#include "program/startup.h"

namespace norvane::program {

std::filesystem::path shippedFile(std::string_view name, const std::filesystem::path& workDir) {
    std::error_code ec;
    std::vector<std::filesystem::path> places{workDir / "resources" / name};
    const auto& executable = programExecutable();
    // With the executable /opt/n/bin/norvane this adds the folder /opt/n/share/norvane/resources.
    if (!executable.empty())
        places.push_back(executable.parent_path().parent_path() / "share" / "norvane" /
                         "resources" / name);
    places.push_back(std::filesystem::path(NORVANE_SOURCE_RESOURCES) / name);
    // The first regular file wins; with ec a place that is missing or unreadable counts as a miss
    // and does not throw.
    for (const auto& place : places)
        if (std::filesystem::is_regular_file(place, ec)) return place;
    return {};
}

std::string supportPhone(const std::filesystem::path& workDir) {
    auto file = shippedFile("maker.ini", workDir);
    if (file.empty()) return {};
    std::string line = platform::iniRead(file, "MAKER", "TechSupport");
    constexpr std::string_view kLead = "Tech Support: ";
    if (line.rfind(kLead, 0) == 0) line.erase(0, kLead.size());
    return line;
}

}  // namespace norvane::program
