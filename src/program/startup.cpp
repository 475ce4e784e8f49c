/*
 * Brings the process to a usable store and keeps hold of it. runStartupCore() goes from the
 * settings file through the store's address, recovery and, where needed, creation to the shared
 * hold and the system record; runStartupChecks() then works on the StartupState it returned. The
 * executable's path and the lock live in function-local statics for the whole process, so the path
 * must be set before a version is read from it, and taking the hold anew first lets go of the old
 * one.
 */
#include "program/startup.h"

#include <fmt/format.h>

#include "framework/clock.h"
#include "framework/resource_files.h"
#include "framework/settings_file.h"
#include "imports/state_list.h"
#include "platform/private_folder.h"
#include "platform/table_lock.h"
#include "platform/version_record.h"
#include "program/compliance_alerts.h"
#include "program/shipped_files.h"
#include "program/status_messages.h"
#include "program/store_settings.h"
#include "program/structure_check.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"

namespace norvane::program {
namespace {

std::filesystem::path& executable() {
    static std::filesystem::path file;
    return file;
}

// On Linux /proc/self/exe is a link to the running program's file; when it cannot be read the bare
// name norvane stands in, so the result is not empty.
std::filesystem::path runningExecutable() {
    std::error_code ec;
    auto file = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("norvane") : file;
}

platform::TableLock& presence() {
    static platform::TableLock lock;
    return lock;
}

}  // namespace

Status holdPresence(const std::filesystem::path& dataDir) {
    // The old lock may belong to a container that has been replaced, so it goes first; if the new
    // one cannot be had, the program is left without a hold.
    releasePresence();
    // On a server the store takes the program's seat with its first session, for the program's
    // life.
    if (store::storeAddress().engine == store::Engine::PostgreSql) {
        auto session = store::DataSession::open(dataDir);
        return session.isOk() ? Status::ok() : session.status();
    }
    // A shared lock lets several programs hold the container side by side, while another user's
    // exclusive lock makes this one Busy.
    auto lock = platform::TableLock::acquire(store::containerFile(dataDir),
                                             std::string(store::kContainerName),
                                             platform::LockMode::Shared);
    if (!lock.isOk())
        return lock.status().code() == Status::Code::Busy
                   ? Status::busy(
                         "The database is held for repair or update by another "
                         "user.\rPlease try again when that work has finished.")
                   : lock.status();
    presence() = std::move(*lock);
    return Status::ok();
}

void releasePresence() {
    presence().release();
}

std::string programFileVersion() {
    // The record read from the executable's file is preferred; with no path set, or no record in
    // the file, the current version record answers.
    const auto& executable = programExecutable();
    if (!executable.empty())
        if (auto record = platform::readVersionRecord(executable)) return record->fileVersion;
    return platform::currentVersionRecord().fileVersion;
}

bool runStructureCheck(StartupState& state, framework::utilities& utilities,
                       const store::UpgradeOptions& options) {
    ConvertSettings settings;
    settings.workDir = state.folder.root;
    settings.programVersion = programFileVersion();
    settings.supportPhone = supportPhone(state.folder.root);
    settings.upgrade = options;
    // Cleared before each check, since dbc_convert gets a pointer to this flag and state may still
    // carry an earlier answer.
    state.upgradeDeclined = false;
    settings.declined = &state.upgradeDeclined;
    bool usable = dbc_convert(settings, utilities);
    // An upgrade put a new container in place: hold that one.
    if (usable) (void)holdPresence(state.folder.dataDir());
    return usable;
}

bool runStartupChecks(StartupState& state, framework::utilities& utilities,
                      const StartupChecks& checks) {
    if (checks.structure && !runStructureCheck(state, utilities)) return false;
    if (Status seeded = imports::stateupdate(state.folder.dataDir()); !seeded.isOk())
        utilities.msgbox("The state list cannot be completed:\r" + seeded.message(),
                         framework::msgtype::kSysError);
    if (checks.alerts)
        raiseComplianceAlerts(state.folder.dataDir(), checks.now.value_or(framework::clock().now()),
                              *checks.alerts,
                              registryAddress(framework::resourceFile("maker.ini")));
    return true;
}

const std::filesystem::path& programExecutable() {
    return executable();
}
void setProgramExecutable(const std::filesystem::path& file) {
    executable() = file;
}

Result<StartupState> runStartupCore(const std::filesystem::path& workDir,
                                    framework::utilities& utilities, std::string_view database) {
    StartupState state;
    state.folder.root = workDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(workDir, ec))
        return Status::notFound(
            fmt::format("The working folder {} does not exist.", workDir.string()));

    auto settings = state.folder.settingsFile();
    if (!std::filesystem::exists(settings, ec))
        framework::ini_write(kConfigSection, kMemBufferKey, kDefaultMemBuffer, settings);
    state.limits = store::capMemory(
        settingNumber(framework::ini_read(kConfigSection, kMemBufferKey, settings)));
    auto address = database.empty() ? storeFromSettings(settings) : storeFromOption(database);
    if (!address.isOk()) return address.status();
    // From here on the store functions that are given only a folder work on this address, so it
    // has to be set before recovery and creation.
    store::setStoreAddress(*address);

    // Needed before programFileVersion() below, which looks for the version record in this file.
    setProgramExecutable(runningExecutable());

    // Recovery has to precede the look at the data folder: a folder missing because an upgrade was
    // cut short would count as new, and an empty database would be made in its place.
    auto recovered = store::recoverUpgrade(workDir);
    if (!recovered.isOk()) return recovered.status();
    if (!recovered->empty()) utilities.msgbox(*recovered, framework::msgtype::kSysInfo);

    auto dataDir = state.folder.dataDir();
    bool create = false;
    if (address->engine == store::Engine::PostgreSql) {
        // The server's database is shared by every seat: its tables are made only where it has
        // none yet, never because this seat's data folder is new.
        auto session = store::DataSession::open(dataDir);
        // NotFound alone is taken to mean a database without tables. Any other failure ends the
        // start here, so create below can become true for NotFound only.
        if (!session.isOk() && session.status().code() != Status::Code::NotFound)
            return Status::io(fmt::format("The store ({}) cannot be opened: {}",
                                          describeStore(*address, dataDir),
                                          session.status().message()));
        create = !session.isOk();
        // The data folder still holds this seat's own files (the audit log).
        if (Status made = platform::createPrivateFolder(dataDir); !made.isOk()) return made;
    } else {
        // A directory iterator equal to the end iterator has no entry, so an existing but empty
        // folder counts as new; a folder with even one file in it does not.
        bool empty = std::filesystem::is_directory(dataDir, ec) &&
                     std::filesystem::directory_iterator(dataDir, ec) ==
                         std::filesystem::directory_iterator();
        create = !std::filesystem::exists(dataDir, ec) || empty;
    }
    if (create) {
        NORVANE_RETURN_IF_ERROR(store::dbcbuilder(store::kCreateAll, store::kContainerName, dataDir,
                                                  "TABLE", statusMessages()));
        // New data has the structure of this version: the first structure check asks nothing.
        Status written = store::writeVersionFile(workDir, programFileVersion());
        if (!written.isOk())
            return Status::io(fmt::format("The version file cannot be written in {}: {}",
                                          workDir.string(), written.message()));
    }
    // The lock is taken on the container, so this comes after the creation that may just have made
    // it.
    NORVANE_RETURN_IF_ERROR(holdPresence(dataDir));

    auto existed = store::checksys(dataDir, statusMessages());
    if (!existed.isOk()) return existed.status();
    state.systemRecordExisted = *existed;
    state.environment = store::startupEnvironment();
    return state;
}

}  // namespace norvane::program
