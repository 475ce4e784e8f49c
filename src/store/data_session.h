#pragma once
// A data session: the tables one screen or one piece of work has open, over one connection.
//
// The data folder holds the container `norvane.dbc`, which registers the tables, and one file per
// table, `<NAME>.db`. A session attaches the files of the tables it opens, holds each table for
// shared or exclusive use across processes (see platform/table_lock.h), and runs each bulk
// operation as one transaction over all of them, so a failure or a crash part-way leaves every
// table as it was before that operation.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/table_lock.h"
#include "store/buffered_table.h"
#include "store/environment.h"
#include "store/national_table.h"
#include "store/state_table.h"
#include "store/store_address.h"
#include "store/table.h"

namespace norvane::store {

class DataSession;
namespace internal {
// The session's connection, for the store's own files (store/internal/connection.h).
Connection& connectionOf(DataSession& session);
}  // namespace internal

enum class OpenMode { Shared, Exclusive };

// Every table of a session read as of one moment, until the snapshot ends (see
// DataSession::readSnapshot).
class ReadSnapshot {
  public:
    ReadSnapshot() = default;
    ReadSnapshot(ReadSnapshot&& other) noexcept : session_(other.session_) {
        other.session_ = nullptr;
    }
    ReadSnapshot& operator=(ReadSnapshot&& other) noexcept;
    ~ReadSnapshot() { end(); }
    void end();

  private:
    friend class DataSession;
    explicit ReadSnapshot(DataSession* session) : session_(session) {}
    DataSession* session_ = nullptr;
};

inline constexpr std::string_view kContainerName = "norvane";

// The file of a table, and of the container, in a data folder.
std::filesystem::path tableFile(const std::filesystem::path& dataDir, std::string_view table);
std::filesystem::path containerFile(const std::filesystem::path& dataDir);

class DataSession {
  public:
    // Opens a session on the store of the process's address (see store_address.h).
    static Result<std::unique_ptr<DataSession>> open(const std::filesystem::path& dataDir,
                                                     Environment environment = screenEnvironment());
    // Opens a session on the store at an explicit address (a move between two stores has both
    // open); for SQLite the tables are the files of `dataDir`.
    static Result<std::unique_ptr<DataSession>> openAt(
        const StoreAddress& address, const std::filesystem::path& dataDir,
        Environment environment = screenEnvironment());
    const StoreAddress& address() const { return address_; }
    ~DataSession();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    Environment& environment() { return environment_; }

    // Opens a table of the data folder (or returns it when already open; asking for exclusive
    // use of a table held shared upgrades the hold). A name that is no table of the database, a
    // missing table file and a table that another process holds are errors naming the table.
    Result<TableAccess*> use(std::string_view table, OpenMode mode = OpenMode::Shared);
    Result<SqlTable*> useTable(std::string_view table, OpenMode mode = OpenMode::Shared);
    Result<NationalTable*> useNational(OpenMode mode = OpenMode::Shared);
    Result<StateTable*> useStates(OpenMode mode = OpenMode::Shared);
    bool isOpen(std::string_view table) const;
    // Exclusive use of a table of this session (opened shared when not yet open) for one bulk
    // operation on a table that its screens keep shared: held until the returned lock ends, when
    // the table goes back to shared use. Fails as use(table, Exclusive) does, naming the table.
    Result<platform::TableLock> holdExclusive(std::string_view table);
    // The table buffered for editing (opened shared when not yet open), kept by the session until
    // the table closes, so that the screens of one session share it under the table's name. The
    // buffering is set when the table is first buffered; table buffering needs the session's
    // multi-record locking on. Pending changes are dropped when the table closes.
    Result<BufferedTable*> buffered(std::string_view table, Buffering buffering = Buffering::Row);
    // The buffered table of that name, or nullptr when the session buffers no such table.
    BufferedTable* bufferedTable(std::string_view table) const;
    // Writes what the table holds in memory and closes it.
    Status close(std::string_view table);
    Status closeAll();

    // One transaction for one bulk operation. commit() writes the tables' pending changes
    // (national, state) first; rollback() forgets them. A pack inside the transaction gives its
    // space back once the transaction has committed; spaceRelease() says whether that went well
    // (a failure there leaves the committed records as they are).
    Status begin();
    Status commit();
    // Reads every table of the session as of this moment until the returned snapshot ends: what
    // other seats of a database server commit meanwhile is not seen, so that work reading several
    // lists (a scrub) gets them all from before an import beside it, or all from after. The
    // data folder's files need none: a table there is written only while no one else uses it.
    // Not for writing; inside a transaction it adds nothing.
    Result<ReadSnapshot> readSnapshot();
    void rollback();
    const Status& spaceRelease() const;
    bool inTransaction() const;

  private:
    struct OpenTable {
        const TableDef* def = nullptr;
        platform::TableLock lock;
        std::unique_ptr<TableAccess> access;
        std::unique_ptr<BufferedTable> buffered;
    };

    friend Connection& internal::connectionOf(DataSession& session);
    friend class ReadSnapshot;

    DataSession(std::filesystem::path dataDir, StoreAddress address,
                std::unique_ptr<Connection> connection, Environment environment);
    Result<OpenTable*> openTable(std::string_view table, OpenMode mode);

    std::filesystem::path dataDir_;
    StoreAddress address_;
    std::unique_ptr<Connection> connection_;
    Environment environment_;
    std::map<std::string, OpenTable, std::less<>> tables_;
};

}  // namespace norvane::store
