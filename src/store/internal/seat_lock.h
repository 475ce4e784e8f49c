#pragma once
// The seats of a PostgreSQL store (seat_lock.cpp), for the store's own files.

#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace norvane::store::internal {

inline constexpr std::string_view kHeldByAnother =
    "The database is held for repair or update by another user.\rPlease try again when that "
    "work has finished.";
inline constexpr std::string_view kNotExclusiveReason = "Another user has the database open.";

// Takes this program's seat on the database (a shared hold for the program's life) when it has
// none yet. Busy while another seat holds the database for exclusive use.
Status holdSeat(const std::string& conninfo);
// Holds the database for exclusive use until the returned token ends. Busy while another seat
// has it open.
Result<std::shared_ptr<void>> holdDatabaseExclusively(const std::string& conninfo);

}  // namespace norvane::store::internal
