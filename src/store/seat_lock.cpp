// The seats of a PostgreSQL store: each running program holds one session-level advisory lock
// of the database shared for its life, on a connection of its own; the work that needs the
// database to itself takes that lock exclusively on the same connection, so that only the other
// seats count, as the data folder's file locks count only the other processes.

#include <fmt/format.h>

#include <map>
#include <mutex>

#include <unistd.h>

#include "store/internal/connection.h"
#include "store/internal/postgres.h"
#include "store/internal/seat_lock.h"

namespace norvane::store {
namespace {

// The advisory lock's key: "NORVANE" in the first seven bytes, one per database.
constexpr std::int64_t kSeatKey = 0x4E4F5256414E45;

struct Seat {
    std::unique_ptr<Connection> connection;
    pid_t owner = 0;    // a child process forked from the owner has a seat of its own
    int exclusive = 0;  // holds of the database for exclusive use
};

std::mutex& seatMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Seat>& seats() {
    static auto* held = new std::map<std::string, Seat>();  // for the program's life
    return *held;
}

Result<bool> tryLock(Connection& connection, std::string_view function) {
    auto stmt = connection.prepare(fmt::format("SELECT {}(?)", function));
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, kSeatKey);
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    return *row && stmt->columnInt(0) != 0;
}

// The seat of this program on the database, taken when missing (or lost with its connection).
Result<Seat*> seatOn(const std::string& conninfo) {
    auto& all = seats();
    auto it = all.find(conninfo);
    if (it != all.end() && it->second.owner != ::getpid()) {
        // The connection is the parent's: this process must neither use nor close it.
        (void)it->second.connection.release();
        all.erase(it);
        it = all.end();
    }
    if (it != all.end()) {
        auto alive = it->second.connection->prepare("SELECT 1");
        if (alive.isOk() && alive->step().isOk()) return &it->second;
        all.erase(it);
    }
    auto connection = internal::openPostgres(conninfo);
    if (!connection.isOk()) return connection.status();
    auto taken = tryLock(**connection, "pg_try_advisory_lock_shared");
    if (!taken.isOk()) return taken.status();
    if (!*taken) return Status::busy(std::string(internal::kHeldByAnother));
    Seat seat;
    seat.connection = std::move(*connection);
    seat.owner = ::getpid();
    return &all.emplace(conninfo, std::move(seat)).first->second;
}

}  // namespace

Status internal::holdSeat(const std::string& conninfo) {
    std::lock_guard lock(seatMutex());
    auto seat = seatOn(conninfo);
    return seat.isOk() ? Status::ok() : seat.status();
}

Result<std::shared_ptr<void>> internal::holdDatabaseExclusively(const std::string& conninfo) {
    std::lock_guard lock(seatMutex());
    auto seat = seatOn(conninfo);
    if (!seat.isOk()) return seat.status();
    auto taken = tryLock(*(*seat)->connection, "pg_try_advisory_lock");
    if (!taken.isOk()) return taken.status();
    if (!*taken) return Status::busy(std::string(internal::kNotExclusiveReason));
    ++(*seat)->exclusive;
    return std::shared_ptr<void>(nullptr, [conninfo](void*) {
        std::lock_guard unlock(seatMutex());
        auto it = seats().find(conninfo);
        if (it == seats().end()) return;
        (void)tryLock(*it->second.connection, "pg_advisory_unlock");
        --it->second.exclusive;
    });
}

}  // namespace norvane::store
