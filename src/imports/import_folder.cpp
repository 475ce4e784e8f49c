#include "imports/import_folder.h"

#include <algorithm>

#include <fmt/format.h>

#include "imports/zip_archive.h"
#include "platform/text.h"
#include "store/data_session.h"
#include "store/record_helpers.h"

namespace norvane::imports {

std::string importFolderText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != std::filesystem::path::preferred_separator)
        text.push_back(std::filesystem::path::preferred_separator);
    return text;
}

std::filesystem::path pickerStartFolder(const ImportFileBoxes& boxes) {
    std::error_code ec;
    if (!boxes.txtImportPath.empty() && std::filesystem::is_directory(boxes.txtImportPath, ec))
        return boxes.txtImportPath;
    return std::filesystem::current_path(ec);
}

bool chooseImportFile(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                      ImportFileBoxes& boxes, framework::utilities& utilities) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) absolute = file;
    std::string folderText = importFolderText(absolute.parent_path());
    if (Status stored = storeImportFolder(dataDir, folderText); !stored.isOk()) {
        utilities.msgbox("The import folder cannot be stored:\r" + stored.message(),
                         framework::msgtype::kSysError);
        return false;
    }
    boxes.txtImportPath = std::move(folderText);
    boxes.Stdtextbox1 = absolute.filename().string();
    return true;
}

std::string notInImportFolderMessage(std::string_view fileName) {
    return platform::upper(fileName) +
           " does not exist in the default NDNC path!\r\rPlease select another file...";
}

Result<std::string> readImportFolder(const std::filesystem::path& dataDir) {
    auto value = store::getanyfield(dataDir, "SYSTEM", "dncpath");
    if (!value.isOk()) return value.status();
    if (!*value) return std::string();
    const auto* text = std::get_if<std::string>(&**value);
    return text ? *text : std::string();
}

Status storeImportFolder(const std::filesystem::path& dataDir, const std::string& folderText) {
    auto session = store::DataSession::open(dataDir);
    if (!session.isOk()) return session.status();
    auto system = (*session)->useTable("SYSTEM");
    if (!system.isOk()) return system.status();
    auto recno = (*system)->seek("sysid", "1", false);
    if (!recno.isOk()) return recno.status();
    if (!*recno) return Status::notFound("The system record is missing.");
    NORVANE_RETURN_IF_ERROR((*session)->begin());
    NORVANE_RETURN_IF_ERROR((*system)->update(**recno, "dncpath", folderText));
    return (*session)->commit();
}

std::filesystem::path inImportFolder(const std::string& folderText, const std::string& name) {
    if (folderText.empty()) return std::filesystem::path(name);
    return std::filesystem::path(folderText) / name;
}

Result<std::vector<std::filesystem::path>> folderFiles(const std::string& folderText) {
    std::filesystem::path folder =
        folderText.empty() ? std::filesystem::path(".") : std::filesystem::path(folderText);
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return Status::io(
            fmt::format("The folder {} cannot be read: {}", folder.string(), ec.message()));
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        std::string name = it->path().filename().string();
        // An extraction's temporary file is no file of the folder's own.
        if (it->is_regular_file(typeError) && !isExtractionLeftover(name))
            files.push_back(inImportFolder(folderText, name));
    }
    if (ec)
        return Status::io(
            fmt::format("The folder {} cannot be read: {}", folder.string(), ec.message()));
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

}  // namespace norvane::imports
