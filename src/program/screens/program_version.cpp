/*
 * Reads the record anew from the executable's file on every call; no copy is kept between calls.
 */
#include "program/screens/program_version.h"

#include "program/startup.h"

namespace norvane::program {

std::optional<platform::VersionRecord> programVersionRecord() {
    const auto& executable = programExecutable();
    if (executable.empty()) return std::nullopt;
    return platform::readVersionRecord(executable);
}

}  // namespace norvane::program
