/*
 * Finds the description file, reads its rows and applies them to the data folder's tables,
 * stopping at the first step that fails.
 */
#include "program/maintenance.h"

#include "program/shipped_files.h"

namespace norvane::program {

std::filesystem::path descriptionFile(const std::filesystem::path& workDir) {
    std::error_code ec;
    auto here = workDir / store::kDescriptionFileName;
    // With the error code overload, a path that cannot be examined counts as absent instead of
    // throwing, and the shipped file is used.
    if (std::filesystem::is_regular_file(here, ec)) return here;
    return shippedFile(store::kDescriptionFileName, workDir);
}

Result<store::StructureUpdate> updateStructureFromDescription(const WorkFolder& folder) {
    auto file = descriptionFile(folder.root);
    if (file.empty())
        return Status::notFound(std::string("The description file ") + store::kDescriptionFileName +
                                " cannot be found.");
    auto rows = store::readDescription(file);
    if (!rows.isOk()) return rows.status();
    return store::updateStructure(folder.dataDir(), *rows);
}

}  // namespace norvane::program
