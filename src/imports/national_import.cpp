#include "imports/national_import.h"

#include "audit/audit_log.h"

#include <cmath>
#include <new>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "framework/ports.h"
#include "framework/settings_file.h"
#include "imports/import_figures.h"
#include "imports/import_folder.h"
#include "imports/zip_archive.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "store/data_session.h"

namespace norvane::imports {
namespace {

bool isZipName(const std::filesystem::path& file) {
    return platform::upper(file.extension().string()) == ".ZIP";
}

// The emptying itself runs in the transaction of the first file imported (see
// ReaderContext::emptyFirst); here the tables only have to be free for it.
Status checkEmptying(const std::filesystem::path& dataDir) {
    auto session = store::DataSession::open(dataDir);
    if (!session.isOk()) return session.status();
    store::DataSession& tables = **session;
    auto acstats = tables.useTable("ACSTATS", store::OpenMode::Exclusive);
    if (!acstats.isOk()) return acstats.status();
    auto national = tables.useNational(store::OpenMode::Exclusive);
    if (!national.isOk()) return national.status();
    return tables.closeAll();
}

Status compress(const std::filesystem::path& dataDir) {
    auto session = store::DataSession::open(dataDir);
    if (!session.isOk()) return session.status();
    store::DataSession& tables = **session;
    auto national = tables.useNational(store::OpenMode::Exclusive);
    if (!national.isOk()) return national.status();
    // The message stands until the file has given its space back, after the commit.
    framework::StatusShown shown("Compressing National DNC table...");
    NORVANE_RETURN_IF_ERROR(tables.begin());
    NORVANE_RETURN_IF_ERROR((*national)->pack());
    NORVANE_RETURN_IF_ERROR(tables.commit());
    // Compressing is done only once the file is smaller.
    NORVANE_RETURN_IF_ERROR(tables.spaceRelease());
    return tables.closeAll();
}

}  // namespace

NationalImport::NationalImport(store::WorkFolder folder, framework::utilities& utilities)
    : folder_(std::move(folder)), utilities_(utilities) {}

bool NationalImport::open() {
    framework::ports().status->clear();
    std::int64_t buffer = store::settingNumber(framework::ini_read(
        store::kConfigSection, store::kImportBufferKey, folder_.settingsFile()));
    importbuffer_ = buffer > 0 ? buffer : kDefaultImportBuffer;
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
    std::error_code ec;
    if (!controls_.txtImportPath.empty() &&
        std::filesystem::is_directory(controls_.txtImportPath, ec))
        return controls_.txtImportPath;
    return std::filesystem::current_path(ec);
}

namespace {

std::filesystem::path absoluteFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec).lexically_normal();
    return ec ? file : absolute;
}

}  // namespace

bool NationalImport::fileChosen(const std::filesystem::path& file) {
    std::filesystem::path absolute = absoluteFile(file);
    std::string folderText = importFolderText(absolute.parent_path());
    if (Status stored = storeImportFolder(folder_.dataDir(), folderText); !stored.isOk()) {
        utilities_.msgbox("The import folder cannot be stored:\r" + stored.message(),
                          framework::msgtype::kSysError);
        return false;
    }
    controls_.txtImportPath = folderText;
    controls_.Stdtextbox1 = absolute.filename().string();
    folderPending_ = false;
    return true;
}

void NationalImport::fileNamed(const std::filesystem::path& file) {
    std::filesystem::path absolute = absoluteFile(file);
    controls_.txtImportPath = importFolderText(absolute.parent_path());
    controls_.Stdtextbox1 = absolute.filename().string();
    folderPending_ = true;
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
    std::filesystem::path fullPath = inImportFolder(controls_.txtImportPath, controls_.Stdtextbox1);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) {
        utilities_.msgbox(platform::upper(controls_.Stdtextbox1) +
                              " does not exist in the default NDNC path!\r\rPlease select "
                              "another file...",
                          framework::msgtype::kDataError);
        result.focusFileName = true;
        return result;
    }
    if (folderPending_) {
        if (Status stored = storeImportFolder(folder_.dataDir(), controls_.txtImportPath);
            !stored.isOk()) {
            utilities_.msgbox("The import folder cannot be stored:\r" + stored.message(),
                              framework::msgtype::kSysError);
            return result;
        }
        folderPending_ = false;
    }
    if (controls_.compresstable) {
        int answer = utilities_.msgbox(
            "You have indicated that you want to compress the National DNC table.\rThis process "
            "add a significant amount of time to the import process.\r\rAre you sure you want to "
            "continue?",
            framework::msgtype::kBigQuestion);
        if (answer != framework::box::kAnswerYes) {
            utilities_.msgbox("Please revise your selections and try again.",
                              framework::msgtype::kSysInfo);
            result.focusFileName = true;
            return result;
        }
    }

    audit::Json inputs = audit::Json::array();
    if (controls_.chkAllFiles) {
        if (auto listed = folderFiles(controls_.txtImportPath); listed.isOk())
            for (const auto& file : *listed) inputs.push_back(audit::fileFacts(file));
    } else {
        inputs.push_back(audit::fileFacts(fullPath));
    }
    auto entry = audit::Operation::begin(folder_.dataDir(), "national import",
                                         {{"options",
                                           {{"full", controls_.fullimport},
                                            {"compress", controls_.compresstable},
                                            {"all_files", controls_.chkAllFiles}}},
                                          {"inputs", inputs}});
    if (!entry.isOk()) {
        utilities_.msgbox(entry.status().message(), framework::msgtype::kSysError);
        return result;
    }
    batchImported_ = batchFailed_ = 0;
    framework::ports().busy->setBusy(true);
    bool prepared = true;
    std::string failure;
    try {
        if (controls_.fullimport)
            prepared = do_compress_zap("CLEAR");
        else if (controls_.compresstable)
            prepared = do_compress_zap("COMPRESS");
        if (prepared) {
            do_batch_import(fullPath);
            result.ran = true;
        } else {
            failure = "The national table could not be emptied or compressed first.";
        }
    } catch (const std::bad_alloc&) {
        // The file's transaction has been rolled back on the way out.
        utilities_.msgbox(
            "There is not enough memory to import the file.\r\rThe national list is as it was "
            "before the file.",
            framework::msgtype::kSysError);
        failure = "There is not enough memory to import the file.";
    }
    if (failure.empty() && batchFailed_ > 0)
        failure = fmt::format("{} of {} files were not imported.", batchFailed_,
                              batchFailed_ + batchImported_);
    const audit::Json counts = {{"files_imported", batchImported_}, {"files_failed", batchFailed_}};
    (void)(failure.empty() ? entry->finish({{"counts", counts}})
                           : entry->fail(failure, {{"counts", counts}}));
    // A batch that imported no file leaves the list as it was.
    emptyPending_ = false;
    framework::ports().busy->setBusy(false);
    result.closeScreen = prepared && controls_.chkAllFiles;
    return result;
}

bool NationalImport::do_compress_zap(std::string_view action) {
    const bool clear = action == "CLEAR";
    if (!clear && action != "COMPRESS") return false;
    Status done = clear ? checkEmptying(folder_.dataDir()) : compress(folder_.dataDir());
    if (done.isOk() && clear) emptyPending_ = true;
    if (!done.isOk()) {
        utilities_.msgbox(fmt::format("The National DNC table could not be {}:\r{}",
                                      clear ? "emptied" : "compressed", done.message()),
                          framework::msgtype::kSysError);
        return false;
    }
    return true;
}

void NationalImport::do_batch_import(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> files;
    if (controls_.chkAllFiles) {
        auto listed = folderFiles(controls_.txtImportPath);
        if (!listed.isOk()) {
            utilities_.msgbox(listed.status().message(), framework::msgtype::kSysError);
            return;
        }
        files = std::move(*listed);
    } else {
        files.push_back(file);
    }
    const auto start = std::chrono::steady_clock::now();
    framework::ports().busy->setBusy(true);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bool wholeList = i == 0 && controls_.fullimport;
        const std::filesystem::path& path = files[i];
        std::unique_ptr<ZipArchive> archive;
        if (isZipName(path)) {
            auto opened = ZipArchive::open(path);
            if (opened.isOk()) archive = std::move(*opened);
        }
        if (!archive) {
            importPath(path, wholeList);
            continue;
        }
        const std::filesystem::path extractTo =
            path.parent_path().empty() ? "." : path.parent_path();
        for (std::int64_t entry = 0; entry < archive->entryCount(); ++entry) {
            if (archive->isFolder(entry)) continue;
            framework::ports().status->show("Extracting file...");
            auto extracted = archive->extract(entry, extractTo);
            framework::ports().status->clear();
            if (!extracted.isOk()) {
                utilities_.msgbox(
                    extracted.status().message() + "\r\rThis entry will not be imported....",
                    framework::msgtype::kSysError);
                ++batchFailed_;
                continue;
            }
            importPath(*extracted, wholeList);
            std::error_code ec;
            std::filesystem::remove(*extracted, ec);
        }
    }
    if (!files.empty()) {
        double minutes =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
        utilities_.msgbox(fmt::format("Import procedure complete!\r\rTotal Process Time: {} mins",
                                      platform::groupedNumber(std::llround(minutes))),
                          framework::msgtype::kSysInfo);
    }
    framework::ports().busy->setBusy(false);
}

ReadOutcome NationalImport::importPath(const std::filesystem::path& path, bool wholeList) {
    ReadOutcome outcome = ReadOutcome::Failed;
    switch (doformatident(path)) {
        case FormatWord::Xml:
            outcome = doimport_xml(path);
            break;
        case FormatWord::FlatFull:
            outcome = doimport_flatfull(path, wholeList);
            break;
        case FormatWord::FlatChg:
            outcome = doimport_flatchg(path);
            break;
        case FormatWord::Unknown:
        case FormatWord::Failed:
            utilities_.msgbox(path.string() +
                                  "\ris not in a recognizable format.\r\rThis file will not be "
                                  "imported....",
                              framework::msgtype::kSysError);
            break;
    }
    ++(outcome == ReadOutcome::Imported ? batchImported_ : batchFailed_);
    return outcome;
}

ReaderContext NationalImport::readerContext() const {
    return ReaderContext{folder_.dataDir(), &utilities_, importbuffer_, emptyPending_};
}

ReadOutcome NationalImport::imported(ReadOutcome outcome) {
    if (outcome == ReadOutcome::Imported) emptyPending_ = false;
    return outcome;
}

FormatWord NationalImport::doformatident(const std::filesystem::path& file) {
    return imports::doformatident(file, utilities_);
}

ReadOutcome NationalImport::doimport_flatfull(const std::filesystem::path& file, bool wholeList) {
    return imported(imports::doimport_flatfull(readerContext(), file, wholeList));
}

ReadOutcome NationalImport::doimport_flatchg(const std::filesystem::path& file) {
    return imported(imports::doimport_flatchg(readerContext(), file));
}

ReadOutcome NationalImport::doimport_xml(const std::filesystem::path& file) {
    return imported(imports::doimport_xml(readerContext(), file));
}

}  // namespace norvane::imports
