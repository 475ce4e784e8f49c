#include "framework/resource_files.h"

#include <system_error>

namespace norvane::framework {
namespace {

std::filesystem::path& chosenFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path canonicalOrSelf(const std::filesystem::path& path) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

bool isWithin(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto rel = canonicalOrSelf(file).lexically_relative(canonicalOrSelf(folder));
    return !rel.empty() && *rel.begin() != "..";
}

// The shipped files of a program that was installed: bin/../share/norvane/resources.
std::filesystem::path installedFolder(const std::filesystem::path& executable) {
    return canonicalOrSelf(executable).parent_path().parent_path() / "share" / "norvane" /
           "resources";
}

}  // namespace

std::filesystem::path runningExecutable() {
    std::error_code ec;
    auto file = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : file;
}

void setResourceFolder(const std::filesystem::path& folder) {
    chosenFolder() = folder;
}

std::vector<std::filesystem::path> resourceFolders(const std::filesystem::path& workFolder,
                                                   const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> folders;
    if (!chosenFolder().empty()) folders.push_back(chosenFolder());
    folders.push_back(workFolder);
    folders.push_back(workFolder / "resources");
    const std::filesystem::path program = executable.empty() ? runningExecutable() : executable;
    if (program.empty()) return folders;
    // A program run where it was built reads the files it was built with, even when an older
    // install lies beside it; an installed copy never reads the source tree.
    if (isWithin(program, NORVANE_BUILD_TREE)) folders.push_back(NORVANE_SOURCE_RESOURCES);
    folders.push_back(installedFolder(program));
    return folders;
}

Result<std::filesystem::path> findResource(std::string_view name,
                                           const std::filesystem::path& workFolder,
                                           const std::filesystem::path& executable) {
    const auto folders = resourceFolders(workFolder, executable);
    std::error_code ec;
    for (const auto& folder : folders) {
        auto file = folder / name;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    std::string places;
    for (const auto& folder : folders) places += (places.empty() ? "" : ", ") + folder.string();
    return Status::notFound(std::string(name) + " is in none of the folders " + places + ".");
}

std::filesystem::path resourceFile(std::string_view name) {
    std::error_code ec;
    auto found = findResource(name, std::filesystem::current_path(ec), {});
    return found.isOk() ? *found : std::filesystem::path();
}

}  // namespace norvane::framework
