#pragma once
// The version record the screens show: the one in the program-wide executable's file.

#include <optional>

#include "platform/version_record.h"

namespace norvane::program {

// nullopt when the program-wide executable is not set (a screen run without the start-up) or its
// file carries no record.
std::optional<platform::VersionRecord> programVersionRecord();

}  // namespace norvane::program
