// The PostgreSQL engine of the store, over libpq. A table of the data folder is a schema of the
// database; statements are prepared once and run with their values bound as parameters.

#include <libpq-fe.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "store/internal/connection.h"
#include "store/internal/postgres.h"

namespace norvane::store {
namespace {

// Runs the store's SQL on a PostgreSQL server and hands rows back as plain integers, text and
// bytes. prepare() turns `?` marks into `$N`, has the server prepare the text under a fresh name
// and wraps that name in a PostgresStatement, which takes bound values, executes on its first
// step() and then walks the fetched rows. A statement works through its connection's PGconn, even
// in its destructor, so it has to be destroyed before the connection. Failed results become status
// kinds in failure(). VACUUM, which the server refuses inside a transaction, waits in a list until
// commit(), and bulkLoad() bypasses prepared statements with a binary COPY.
constexpr Oid kByteaOid = 17;
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;

// Reads libpq's own note of the connection without asking the server, so a break shows only after
// some call has run into it.
bool connectionLost(PGconn* conn) {
    return PQstatus(conn) == CONNECTION_BAD;
}

// A failed result as a status: lost connections are I/O errors, conflicts and locks Busy,
// constraint violations Invalid.
Status failure(PGconn* conn, const PGresult* result, std::string_view what) {
    // Copied here because the result owns its message and the callers clear it right after.
    // Without a result, the connection holds the message.
    std::string text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Tested before the SQLSTATE, since an error that libpq raises itself on a broken connection
    // carries no code to sort by.
    if (connectionLost(conn))
        return Status::io(fmt::format("The connection to the database server was lost: {}", text));
    std::string message = fmt::format("{}: {}", what, text);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // An error without a SQLSTATE gives an empty code, which matches none of the tests below and
    // ends as a plain error.
    std::string_view code = state ? state : "";
    if (code.starts_with("23")) return Status::invalid(message);
    // Serialization failures, deadlocks and locks not available: the same work may succeed when
    // tried again. Class 57 covers an operator's intervention, such as a cancelled query or a
    // server shutting down.
    if (code == "40001" || code == "40P01" || code == "55P03" || code.starts_with("57"))
        return Status::busy(message);
    if (code.starts_with("08") || code.starts_with("53") || code.starts_with("58"))
        return Status::io(message);
    return Status::error(message);
}

// `?` and `?N` parameters as `$N`; quoted text and names are left as they are. Sets the number
// of parameters.
std::string numberParameters(std::string_view sql, int& count) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 0;
    count = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        // A doubled quote needs no case of its own: in 'it''s ?' the second quote closes the text
        // and the third opens it again, so the `?` is still copied as text.
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        std::size_t j = i + 1;
        int number = 0;
        while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
            number = number * 10 + (sql[j++] - '0');
        // A bare `?` takes the number after the highest one used so far. "a = ?2 AND b = ?"
        // becomes "a = $2 AND b = $3" with a count of 3, while "?1 ... ?1" keeps one shared
        // parameter and a count of 1.
        if (j == i + 1)
            number = ++next;
        else
            next = std::max(next, number);
        count = std::max(count, number);
        out += fmt::format("${}", number);
        // The loop's own ++i then lands on the first character after the digits.
        i = j - 1;
    }
    return out;
}

// sum() over a bigint column comes back as numeric, so whole-number queries meet this type too.
constexpr Oid kNumericOid = 1700;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat8Oid = 701;

// Each byte goes through unsigned char: where plain char is signed, a byte of 0x80 or more would
// otherwise be sign-extended and overwrite the higher bytes with ones. The caller must make sure
// that `bytes` bytes are there.
std::uint64_t bigEndian(const char* data, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(data[i]);
    return value;
}

// The types whose binary form columnText() has to turn into decimal digits; columns of other types
// are handed out as the bytes they arrive in.
bool isNumber(Oid type) {
    return type == kInt2Oid || type == kInt4Oid || type == kInt8Oid || type == kBoolOid ||
           type == kOidOid || type == kNumericOid || type == kFloat8Oid;
}

// A number in PostgreSQL's binary form; a numeric is taken to its whole part.
std::int64_t binaryInt(Oid type, const char* data, int length) {
    switch (type) {
        case kBoolOid:
            return length > 0 && data[0] != 0 ? 1 : 0;
        case kInt2Oid:
            // The cast to 16 bits brings the sign back: the bytes FF FE read as 65534 and become
            // -2. The 32-bit case below works the same way, but an oid is unsigned and stays as
            // read.
            return static_cast<std::int16_t>(bigEndian(data, 2));
        case kInt4Oid:
        case kOidOid:
            return type == kOidOid ? static_cast<std::int64_t>(bigEndian(data, 4))
                                   : static_cast<std::int32_t>(bigEndian(data, 4));
        case kInt8Oid:
            return static_cast<std::int64_t>(bigEndian(data, 8));
        case kFloat8Oid: {
            std::uint64_t bits = bigEndian(data, 8);
            double value;
            // The eight bytes are the double's bit pattern, so they are copied, not converted. The
            // cast that follows cuts the fraction off towards zero.
            std::memcpy(&value, &bits, sizeof value);
            return static_cast<std::int64_t>(value);
        }
        case kNumericOid: {
            // ndigits, weight, sign, dscale, then base-10000 digits.
            if (length < 8) return 0;
            const int digits = static_cast<std::int16_t>(bigEndian(data, 2));
            const int weight = static_cast<std::int16_t>(bigEndian(data + 2, 2));
            const auto sign = static_cast<std::uint16_t>(bigEndian(data + 4, 2));
            std::int64_t value = 0;
            // The weight is the power of 10000 of the first digit, so weight + 1 digits stand
            // before the decimal point. 12345678 arrives as digits 1234 and 5678 with weight 1:
            // 1234 * 10000 + 5678. Trailing zero digits are not sent, so 10000 is the single digit
            // 1 with weight 1, and the missing one counts as 0. A value below one has a negative
            // weight and gives 0.
            for (int i = 0; i <= weight; ++i) {
                std::int64_t digit =
                    i < digits ? static_cast<std::int16_t>(bigEndian(data + 8 + 2 * i, 2)) : 0;
                value = value * 10000 + digit;
            }
            return sign == 0x4000 ? -value : value;
        }
        default:
            // Copied into a string first, because strtoll needs a terminating zero and the length
            // given is what bounds the value.
            return std::strtoll(std::string(data, static_cast<std::size_t>(length)).c_str(),
                                nullptr, 10);
    }
}

// One prepared statement with its bound values and, once executed, its whole result in memory.
// row_ is -1 before the first row and equals the row count after the last. Views and pointers from
// the column methods point into the result or into decoded_, so they hold only until the next
// step(), bind, run() or reset().
class PostgresStatement final : public StatementEngine {
  public:
    PostgresStatement(PostgresConnection& owner, std::string name, int parameters)
        : owner_(owner),
          name_(std::move(name)),
          values_(parameters),
          formats_(parameters, 0),
          isNull_(parameters, true) {}
    // Asks the connection to drop the server's copy as well, so owner_ must still be alive here.
    ~PostgresStatement() override {
        clear();
        owner_.deallocate(name_);
    }

    // Sent as decimal text; the server converts it to the type it inferred for the parameter. An
    // index out of range is ignored.
    void bind(int index, std::int64_t value) override {
        if (!slot(index)) return;
        values_[index - 1] = std::to_string(value);
        formats_[index - 1] = 0;
        isNull_[index - 1] = false;
        // A new value makes the fetched rows stale, so they are dropped and the next step()
        // executes again. The other parameters keep their values.
        clear();
    }
    void bind(int index, std::string_view text) override {
        if (!slot(index)) return;
        values_[index - 1].assign(text);
        formats_[index - 1] = 0;
        isNull_[index - 1] = false;
        clear();
    }
    void bindBlob(int index, const void* data, std::size_t size) override {
        if (!slot(index)) return;
        values_[index - 1].assign(static_cast<const char*>(data), size);
        // Format 1 marks the value as binary, so the server takes its bytes by length and zero
        // bytes inside survive.
        formats_[index - 1] = 1;
        isNull_[index - 1] = false;
        clear();
    }

    Result<bool> step() override {
        // Only the first step() after a bind, reset() or failure executes; later ones move through
        // the rows already fetched.
        if (!result_) NORVANE_RETURN_IF_ERROR(execute());
        // With two rows, row_ goes -1, 0, 1 and then 2, where hasValue() refuses it. Further calls
        // keep answering false without running the statement again until it is reset or bound
        // anew.
        if (row_ + 1 >= PQntuples(result_)) {
            row_ = PQntuples(result_);
            return false;
        }
        ++row_;
        // The cached texts are keyed by column alone, so they must go when the row changes.
        decoded_.clear();
        return true;
    }
    // Executes afresh even if rows are still held, and keeps none of the rows it gets. The bound
    // values stay, so a loop need only rebind what differs.
    Status run() override {
        clear();
        Status status = execute();
        clear();
        return status;
    }
    void reset() override { clear(); }

    std::int64_t columnInt(int column) const override {
        if (!hasValue(column)) return 0;
        return binaryInt(PQftype(result_, column), raw(column), length(column));
    }
    std::string_view columnText(int column) const override {
        if (!hasValue(column)) return {};
        const Oid type = PQftype(result_, column);
        if (isNumber(type)) {
            // The number's digits need storage that outlives this call, so they are kept per
            // column. A std::map does not move its entries, so a view of one column stays valid
            // while another is decoded. A boolean reads as "1" or "0".
            auto it = decoded_.find(column);
            if (it == decoded_.end())
                it = decoded_
                         .emplace(column,
                                  std::to_string(binaryInt(type, raw(column), length(column))))
                         .first;
            return it->second;
        }
        return {raw(column), static_cast<std::size_t>(length(column))};
    }
    // Null and a column out of range give nullptr, while an empty value gives a pointer with
    // columnBytes() of 0. A number column would give its big-endian bytes.
    const void* columnBlob(int column) const override {
        return hasValue(column) ? raw(column) : nullptr;
    }
    int columnBytes(int column) const override { return hasValue(column) ? length(column) : 0; }

  private:
    const char* raw(int column) const { return PQgetvalue(result_, row_, column); }
    int length(int column) const { return PQgetlength(result_, row_, column); }
    bool slot(int index) const { return index >= 1 && index <= static_cast<int>(values_.size()); }
    // Guards the column readers: before the first row, past the last, for a column out of range or
    // for SQL NULL they answer 0, empty or nullptr instead of calling libpq.
    bool hasValue(int column) const {
        return result_ && row_ >= 0 && row_ < PQntuples(result_) && column >= 0 &&
               column < PQnfields(result_) && !PQgetisnull(result_, row_, column);
    }
    void clear() {
        if (result_) PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        decoded_.clear();
    }
    // Expects result_ to be empty, as it overwrites the pointer; step() tests for that and run()
    // clears first.
    Status execute() {
        const int n = static_cast<int>(values_.size());
        std::vector<const char*> values(n);
        std::vector<int> lengths(n);
        for (int i = 0; i < n; ++i) {
            // A parameter that was not bound goes as SQL NULL. The pointers refer to values_,
            // which stays untouched during the call.
            values[i] = isNull_[i] ? nullptr : values_[i].c_str();
            lengths[i] = static_cast<int>(values_[i].size());
        }
        PGconn* conn = owner_.handle();
        // Results come in binary form: a block's bytes as they are, numbers without parsing.
        result_ = PQexecPrepared(conn, name_.c_str(), n, values.data(), lengths.data(),
                                 formats_.data(), 1);
        ExecStatusType status = PQresultStatus(result_);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            Status failed = failure(conn, result_, "A statement failed");
            clear();
            return failed;
        }
        const char* tuples = PQcmdTuples(result_);
        // PQcmdTuples also counts the rows of a SELECT, so a query replaces the connection's
        // change count; read the count before running anything else.
        owner_.setChanges(tuples && *tuples ? std::atoi(tuples) : 0);
        row_ = -1;
        return Status::ok();
    }

    PostgresConnection& owner_;
    std::string name_;
    std::vector<std::string> values_;
    std::vector<int> formats_;
    std::vector<bool> isNull_;
    PGresult* result_ = nullptr;
    int row_ = -1;
    mutable std::map<int, std::string> decoded_;
};

// The three put functions append in network byte order, which COPY's binary form demands, by
// shifting an unsigned copy, so the host's own byte order does not matter.
void putInt16(std::string& out, std::int16_t value) {
    auto v = static_cast<std::uint16_t>(value);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xff);
}

void putInt32(std::string& out, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void putInt64(std::string& out, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

}  // namespace

PostgresConnection::PostgresConnection(PGconn* conn) : conn_(conn) {}

PostgresConnection::~PostgresConnection() {
    if (conn_) PQfinish(conn_);
}

Result<std::unique_ptr<PostgresConnection>> PostgresConnection::open(const std::string& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string text = PQerrorMessage(conn);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        // libpq wants a failed connection finished too; its message is copied above because it
        // goes with the connection.
        PQfinish(conn);
        return Status::io(fmt::format("The database server cannot be reached: {}", text));
    }
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(conn));
    // Messages of the server's notices are not the program's to show.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    // With standard_conforming_strings on, a backslash inside '...' is an ordinary character,
    // which is what the quote scan in numberParameters() takes for granted.
    NORVANE_RETURN_IF_ERROR(
        connection->exec("SET client_encoding = 'UTF8'; SET standard_conforming_strings = on; "
                         "SET client_min_messages = warning"));
    return connection;
}

Status PostgresConnection::exec(std::string_view sql) {
    // PQexec needs a terminated string, which a string_view does not promise.
    std::string text(sql);
    PGresult* result = PQexec(conn_, text.c_str());
    ExecStatusType status = PQresultStatus(result);
    Status outcome = Status::ok();
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        outcome = failure(conn_, result, "A statement failed");
    else if (const char* tuples = PQcmdTuples(result); tuples && *tuples)
        changes_ = std::atoi(tuples);
    PQclear(result);
    return outcome;
}

Status PostgresConnection::execAtomically(std::string_view sql) {
    // Several statements sent at once outside a transaction run as one already.
    if (!inTransaction()) return exec(sql);
    // A failing statement spoils the whole surrounding transaction on PostgreSQL. Going back to
    // the savepoint undoes just this unit and leaves the caller's earlier work usable.
    NORVANE_RETURN_IF_ERROR(exec("SAVEPOINT norvane_unit"));
    Status status = exec(sql);
    if (!status.isOk()) {
        (void)exec("ROLLBACK TO SAVEPOINT norvane_unit");
        (void)exec("RELEASE SAVEPOINT norvane_unit");
        return status;
    }
    return exec("RELEASE SAVEPOINT norvane_unit");
}

Status PostgresConnection::vacuumNow(std::string_view schema) {
    auto tables = prepare("SELECT tablename FROM pg_tables WHERE schemaname = ? ORDER BY 1");
    if (!tables.isOk()) return tables.status();
    tables->bind(1, schema);
    std::vector<std::string> names;
    for (;;) {
        auto row = tables->step();
        if (!row.isOk()) return row.status();
        if (!*row) break;
        names.emplace_back(tables->columnText(0));
    }
    // One VACUUM per exec(): several statements sent together run as one transaction, in which the
    // server refuses VACUUM. The first failure ends the loop.
    for (const std::string& name : names)
        NORVANE_RETURN_IF_ERROR(exec(fmt::format("VACUUM \"{}\".\"{}\"", schema, name)));
    return Status::ok();
}

Status PostgresConnection::vacuum(std::string_view schema) {
    // Inside a transaction the schema is only noted, once however often it is asked for, and an ok
    // here does not mean that the space is back yet; commit() does the work.
    if (inTransaction()) {
        if (std::find(pendingVacuums_.begin(), pendingVacuums_.end(), schema) ==
            pendingVacuums_.end())
            pendingVacuums_.emplace_back(schema);
        return Status::ok();
    }
    return vacuumNow(schema);
}

Status PostgresConnection::begin() {
    return exec("BEGIN");
}

Status PostgresConnection::commit() {
    // Cleared first so that the status speaks of this commit's vacuums alone.
    vacuumStatus_ = Status::ok();
    Status committed = exec("COMMIT");
    if (committed.isOk() && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        committed = Status::error("The transaction could not be committed.");
    if (!committed.isOk()) {
        rollback();
        return committed;
    }
    std::vector<std::string> schemas;
    // Swapped out before the work, so a schema whose vacuum fails is not tried again at the next
    // commit.
    schemas.swap(pendingVacuums_);
    for (const std::string& schema : schemas) {
        Status vacuumed = vacuumNow(schema);
        // The data is already committed, so a failed vacuum must not turn the commit into an
        // error. The first failure is kept in vacuumStatus_ and the remaining schemas still get
        // their turn.
        if (!vacuumed.isOk() && vacuumStatus_.isOk())
            vacuumStatus_ = Status::io(fmt::format("The space of {} could not be given back: {}",
                                                   schema, vacuumed.message()));
    }
    return committed;
}

void PostgresConnection::rollback() {
    // The changes that called for these vacuums are being undone, so the list goes even when no
    // transaction is open any more.
    pendingVacuums_.clear();
    if (inTransaction()) (void)exec("ROLLBACK");
}

Result<Statement> PostgresConnection::prepare(std::string_view sql) {
    int parameters = 0;
    std::string text = numberParameters(sql, parameters);
    // The counter only goes up, so a name is not reused on this connection, even while an old one
    // still waits in leaked_.
    std::string name = fmt::format("s{}", ++statementCount_);
    // No parameter types are given, so the server infers each from its place in the statement;
    // that is why bind() can send integers as text.
    PGresult* result = PQprepare(conn_, name.c_str(), text.c_str(), parameters, nullptr);
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        Status failed = failure(conn_, result, "Cannot prepare a statement");
        PQclear(result);
        return failed;
    }
    PQclear(result);
    return Statement(std::make_unique<PostgresStatement>(*this, std::move(name), parameters));
}

void PostgresConnection::deallocate(const std::string& name) {
    if (!conn_ || connectionLost(conn_)) return;
    // In a failed transaction the server refuses everything until its end; the statement then
    // goes with the connection.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        leaked_.push_back(name);
        return;
    }
    // Prepared statements outlive a rollback, so names put aside during a failed transaction are
    // still held by the server and are dropped at the first chance.
    for (const std::string& old : leaked_) PQclear(PQexec(conn_, ("DEALLOCATE " + old).c_str()));
    leaked_.clear();
    PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
}

// The path plays no part here: the schema must already exist in the connected database, and it is
// looked up, not created.
Status PostgresConnection::attach(const std::filesystem::path&, std::string_view schema) {
    auto stmt = prepare("SELECT 1 FROM pg_namespace WHERE nspname = ?");
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, schema);
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    if (!*row) return Status::notFound(fmt::format("The database holds no table {}.", schema));
    return Status::ok();
}

Status PostgresConnection::detach(std::string_view) {
    return Status::ok();
}

Result<bool> PostgresConnection::hasTable(std::string_view schema, std::string_view table) {
    auto stmt = prepare("SELECT 1 FROM pg_tables WHERE schemaname = ? AND tablename = ?");
    if (!stmt.isOk()) return stmt.status();
    stmt->bind(1, schema).bind(2, table);
    return stmt->step();
}

Result<std::int64_t> PostgresConnection::lastInsertRowid() {
    // lastval() gives the value last drawn from any sequence in this session, so call it straight
    // after the insert. Before a first draw the server raises an error, which comes back as the
    // status.
    auto stmt = prepare("SELECT lastval()");
    if (!stmt.isOk()) return stmt.status();
    auto row = stmt->step();
    if (!row.isOk()) return row.status();
    return stmt->columnInt(0);
}

bool PostgresConnection::inTransaction() const {
    // Anything but idle counts, including a failed transaction that still waits for its ROLLBACK
    // and a connection whose state is unknown.
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

// Takes the values row by row, columns.size() to a row, in the order of `columns`. COPY is one
// statement, so a failure leaves none of its rows behind. The change count is not touched.
Status PostgresConnection::bulkLoad(std::string_view schema, std::string_view table,
                                    std::span<const std::string_view> columns,
                                    std::span<const BulkValue> values) {
    if (columns.empty() || values.empty()) return Status::ok();
    std::string names;
    for (std::string_view column : columns)
        names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", column);
    // The binary form needs each column's width: the table says.
    std::vector<Oid> types;
    {
        // LIMIT 0 fetches no rows but still describes the columns, in the order in which the
        // values come.
        PGresult* shape = PQexec(
            conn_,
            fmt::format("SELECT {} FROM \"{}\".\"{}\" LIMIT 0", names, schema, table).c_str());
        if (PQresultStatus(shape) != PGRES_TUPLES_OK) {
            Status failed = failure(conn_, shape, "A table cannot be loaded");
            PQclear(shape);
            return failed;
        }
        for (int i = 0; i < PQnfields(shape); ++i) types.push_back(PQftype(shape, i));
        PQclear(shape);
    }
    PGresult* started = PQexec(
        conn_,
        fmt::format("COPY \"{}\".\"{}\" ({}) FROM STDIN (FORMAT binary)", schema, table, names)
            .c_str());
    if (PQresultStatus(started) != PGRES_COPY_IN) {
        Status failed = failure(conn_, started, "A table cannot be loaded");
        PQclear(started);
        return failed;
    }
    PQclear(started);
    // The length is given because the signature ends in a zero byte, which a plain literal would
    // lose. The two zeros after it are the flags and the length of the header extension.
    std::string buffer("PGCOPY\n\377\r\n\0", 11);
    putInt32(buffer, 0);
    putInt32(buffer, 0);
    const std::size_t width = columns.size();
    auto flush = [&]() -> bool {
        if (buffer.empty()) return true;
        bool sent = PQputCopyData(conn_, buffer.data(), static_cast<int>(buffer.size())) == 1;
        buffer.clear();
        return sent;
    };
    bool sent = true;
    // Only whole rows are sent: with 3 columns and 7 values, two rows go out and the last value is
    // left over.
    for (std::size_t row = 0; sent && row + width <= values.size(); row += width) {
        putInt16(buffer, static_cast<std::int16_t>(width));
        for (std::size_t i = 0; i < width; ++i) {
            const BulkValue& value = values[row + i];
            // Each field is its byte length followed by its bytes. Bytes go unchanged whatever the
            // column's type is.
            if (value.isBlob) {
                putInt32(buffer, static_cast<std::int32_t>(value.bytes.size()));
                buffer.append(value.bytes);
            } else if (types[i] == kInt8Oid) {
                putInt32(buffer, 8);
                putInt64(buffer, value.number);
            } else if (types[i] == kInt2Oid) {
                putInt32(buffer, 2);
                putInt16(buffer, static_cast<std::int16_t>(value.number));
            } else {
                putInt32(buffer, 4);
                putInt32(buffer, static_cast<std::int32_t>(value.number));
            }
        }
        // Sending about a megabyte at a time bounds the memory used and avoids a libpq call per
        // row.
        if (buffer.size() >= (1u << 20)) sent = flush();
    }
    // A field count of -1 is the end mark of the binary form.
    putInt16(buffer, -1);
    if (sent) sent = flush();
    // A non-null message makes the server fail the COPY, so a load broken off halfway is not kept.
    PQputCopyEnd(conn_, sent ? nullptr : "The load was broken off.");
    Status outcome = Status::ok();
    // Results must be read until there are none, or the connection stays busy and refuses the next
    // command. The first error is the one reported.
    while (PGresult* result = PQgetResult(conn_)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && outcome.isOk())
            outcome = failure(conn_, result, "A table cannot be loaded");
        PQclear(result);
    }
    return outcome;
}

Result<std::unique_ptr<Connection>> internal::openPostgres(const std::string& conninfo) {
    auto connection = PostgresConnection::open(conninfo);
    if (!connection.isOk()) return connection.status();
    return std::unique_ptr<Connection>(std::move(*connection));
}

}  // namespace norvane::store
