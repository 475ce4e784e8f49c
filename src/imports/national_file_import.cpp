#include "imports/national_file_import.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include <fmt/format.h>

#include "audit/audit_log.h"
#include "framework/ports.h"
#include "framework/settings_file.h"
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

std::int64_t importBufferSetting(const store::WorkFolder& folder) {
    std::int64_t buffer = store::settingNumber(
        framework::ini_read(store::kConfigSection, store::kImportBufferKey, folder.settingsFile()));
    return buffer > 0 ? buffer : kDefaultImportBuffer;
}

bool confirmNationalImport(const NationalImportRequest& request, framework::utilities& utilities) {
    if (!request.compress) return true;
    int answer = utilities.msgbox(
        "You have indicated that you want to compress the National DNC table.\rThis process "
        "add a significant amount of time to the import process.\r\rAre you sure you want to "
        "continue?",
        framework::msgtype::kBigQuestion);
    if (answer == framework::box::kAnswerYes) return true;
    utilities.msgbox("Please revise your selections and try again.", framework::msgtype::kSysInfo);
    return false;
}

NationalBatch::NationalBatch(std::filesystem::path dataDir, framework::utilities& utilities,
                             std::int64_t importbuffer)
    : dataDir_(std::move(dataDir)), utilities_(utilities), importbuffer_(importbuffer) {}

NationalImportOutcome NationalBatch::importFiles(const NationalImportRequest& request) {
    NationalImportOutcome outcome;
    audit::Json inputs = audit::Json::array();
    if (request.allFiles) {
        if (auto listed = folderFiles(request.folder); listed.isOk())
            for (const auto& file : *listed) inputs.push_back(audit::fileFacts(file));
    } else {
        inputs.push_back(audit::fileFacts(request.file));
    }
    auto entry = audit::Operation::begin(dataDir_, "national import",
                                         {{"options",
                                           {{"full", request.full},
                                            {"compress", request.compress},
                                            {"all_files", request.allFiles}}},
                                          {"inputs", inputs}});
    if (!entry.isOk()) {
        utilities_.msgbox(entry.status().message(), framework::msgtype::kSysError);
        return outcome;
    }
    imported_ = failed_ = 0;
    framework::ports().busy->setBusy(true);
    std::string failure;
    try {
        bool& prepared = outcome.prepared;
        prepared = true;
        if (request.full)
            prepared = do_compress_zap("CLEAR");
        else if (request.compress)
            prepared = do_compress_zap("COMPRESS");
        if (prepared) {
            importEach(request.file, request.folder, request.allFiles, request.full);
            outcome.ran = true;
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
    if (failure.empty() && failed_ > 0)
        failure = fmt::format("{} of {} files were not imported.", failed_, failed_ + imported_);
    const audit::Json counts = {{"files_imported", imported_}, {"files_failed", failed_}};
    (void)(failure.empty() ? entry->finish({{"counts", counts}})
                           : entry->fail(failure, {{"counts", counts}}));
    forgetEmptying();
    framework::ports().busy->setBusy(false);
    outcome.imported = imported_;
    outcome.failed = failed_;
    return outcome;
}

bool NationalBatch::do_compress_zap(std::string_view action) {
    const bool clear = action == "CLEAR";
    if (!clear && action != "COMPRESS") return false;
    Status done = clear ? checkEmptying(dataDir_) : compress(dataDir_);
    if (done.isOk() && clear) emptyPending_ = true;
    if (!done.isOk()) {
        utilities_.msgbox(fmt::format("The National DNC table could not be {}:\r{}",
                                      clear ? "emptied" : "compressed", done.message()),
                          framework::msgtype::kSysError);
        return false;
    }
    return true;
}

void NationalBatch::importEach(const std::filesystem::path& file, const std::string& folder,
                               bool allFiles, bool full) {
    std::vector<std::filesystem::path> files;
    if (allFiles) {
        auto listed = folderFiles(folder);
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
        const bool wholeList = i == 0 && full;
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
                ++failed_;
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

ReadOutcome NationalBatch::importPath(const std::filesystem::path& path, bool wholeList) {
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
    ++(outcome == ReadOutcome::Imported ? imported_ : failed_);
    return outcome;
}

ReaderContext NationalBatch::readerContext() const {
    return ReaderContext{dataDir_, &utilities_, importbuffer_, emptyPending_};
}

ReadOutcome NationalBatch::imported(ReadOutcome outcome) {
    if (outcome == ReadOutcome::Imported) emptyPending_ = false;
    return outcome;
}

FormatWord NationalBatch::doformatident(const std::filesystem::path& file) {
    return imports::doformatident(file, utilities_);
}

ReadOutcome NationalBatch::doimport_flatfull(const std::filesystem::path& file, bool wholeList) {
    return imported(imports::doimport_flatfull(readerContext(), file, wholeList));
}

ReadOutcome NationalBatch::doimport_flatchg(const std::filesystem::path& file) {
    return imported(imports::doimport_flatchg(readerContext(), file));
}

ReadOutcome NationalBatch::doimport_xml(const std::filesystem::path& file) {
    return imported(imports::doimport_xml(readerContext(), file));
}

}  // namespace norvane::imports
