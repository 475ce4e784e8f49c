#include "imports/national_import.h"

#include "framework/ports.h"
#include "imports/import_folder.h"

namespace norvane::imports {

NationalImport::NationalImport(store::WorkFolder folder, framework::utilities& utilities)
    : folder_(std::move(folder)), utilities_(utilities), batch_(folder_.dataDir(), utilities) {}

bool NationalImport::open() {
    framework::ports().status->clear();
    importbuffer_ = importBufferSetting(folder_);
    batch_.setImportbuffer(importbuffer_);
    auto folder = readImportFolder(folder_.dataDir());
    if (!folder.isOk()) {
        utilities_.msgbox("The import folder cannot be read:\r" + folder.status().message(),
                          framework::msgtype::kSysError);
        return false;
    }
    controls_.txtImportPath = *folder;
    return true;
}

void NationalImport::fullimportClick(bool checked) {
    controls_.fullimport = checked;
    if (checked) controls_.compresstable = false;
    controls_.compresstableEnabled = !checked;
}

void NationalImport::setCompresstable(bool checked) {
    if (controls_.compresstableEnabled) controls_.compresstable = checked;
}

std::filesystem::path NationalImport::pickerStartFolder() const {
    return imports::pickerStartFolder(controls_);
}

bool NationalImport::fileChosen(const std::filesystem::path& file) {
    return chooseImportFile(folder_.dataDir(), file, controls_, utilities_);
}

ImportButtonResult NationalImport::importbutton() {
    ImportButtonResult result;
    if (controls_.Stdtextbox1.empty()) {
        utilities_.msgbox("You must select a file before the translation process can continue!",
                          framework::msgtype::kDataError);
        result.focusFileName = true;
        return result;
    }
    {
        framework::StatusShown shown("Checking for valid filename...");
        framework::ports().status->pause(statusPause_);
    }
    NationalImportRequest request;
    request.file = inImportFolder(controls_.txtImportPath, controls_.Stdtextbox1);
    request.folder = controls_.txtImportPath;
    request.full = controls_.fullimport;
    request.compress = controls_.compresstable;
    request.allFiles = controls_.chkAllFiles;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(request.file, ec)) {
        utilities_.msgbox(notInImportFolderMessage(controls_.Stdtextbox1),
                          framework::msgtype::kDataError);
        result.focusFileName = true;
        return result;
    }
    if (!confirmNationalImport(request, utilities_)) {
        result.focusFileName = true;
        return result;
    }
    NationalImportOutcome outcome = batch_.importFiles(request);
    result.ran = outcome.ran;
    result.closeScreen = outcome.prepared && controls_.chkAllFiles;
    return result;
}

bool NationalImport::do_compress_zap(std::string_view action) {
    return batch_.do_compress_zap(action);
}

void NationalImport::do_batch_import(const std::filesystem::path& file) {
    batch_.importEach(file, controls_.txtImportPath, controls_.chkAllFiles, controls_.fullimport);
}

FormatWord NationalImport::doformatident(const std::filesystem::path& file) {
    return batch_.doformatident(file);
}

ReadOutcome NationalImport::doimport_flatfull(const std::filesystem::path& file, bool wholeList) {
    return batch_.doimport_flatfull(file, wholeList);
}

ReadOutcome NationalImport::doimport_flatchg(const std::filesystem::path& file) {
    return batch_.doimport_flatchg(file);
}

ReadOutcome NationalImport::doimport_xml(const std::filesystem::path& file) {
    return batch_.doimport_xml(file);
}

}  // namespace norvane::imports
