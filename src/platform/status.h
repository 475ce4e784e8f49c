#pragma once
// Status and Result: how the platform and store layers say what went wrong.
// Functions return a Status (or a Result<T> carrying a value) instead of throwing; the logic turns
// a failed status into the message the user sees. A failed Status always carries a human-readable
// text.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace norvane {

class [[nodiscard]] Status {
  public:
    enum class Code { Ok, Error, NotFound, Busy, Invalid, Io };

    static Status ok() { return Status(); }
    static Status error(std::string message) { return Status(Code::Error, std::move(message)); }
    static Status notFound(std::string message) {
        return Status(Code::NotFound, std::move(message));
    }
    // Another user or process holds what was asked for.
    static Status busy(std::string message) { return Status(Code::Busy, std::move(message)); }
    // The caller passed or the file held a value that is not acceptable.
    static Status invalid(std::string message) { return Status(Code::Invalid, std::move(message)); }
    static Status io(std::string message) { return Status(Code::Io, std::move(message)); }

    Status() = default;
    bool isOk() const { return code_ == Code::Ok; }
    Code code() const { return code_; }
    const std::string& message() const { return message_; }

  private:
    Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
    Code code_ = Code::Ok;
    std::string message_;
};

// A value, or the Status that explains why there is none.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
    // A result without a value carries what went wrong: an OK status here is a fault of the
    // caller, stopped in debug builds and otherwise turned into an error, so that no OK result is
    // ever without its value.
    Result(Status status) : status_(std::move(status)) {  // NOLINT: implicit on purpose
        assert(!status_.isOk() && "a Result made from a status needs a failed one");
        if (status_.isOk()) status_ = Status::error("Internal error: a result without a value.");
    }

    bool isOk() const { return value_.has_value(); }
    const Status& status() const { return status_; }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }

  private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace norvane

// Returns from the calling function when the expression yields a failed Status. Each use names
// its status apart, so that one inside a lambda within another's expression shadows nothing.
#define NORVANE_RETURN_IF_ERROR(expr) \
    NORVANE_RETURN_IF_ERROR_(expr, NORVANE_STATUS_NAME_(__COUNTER__))
#define NORVANE_STATUS_NAME_(n) NORVANE_STATUS_JOIN_(norvane_status_, n)
#define NORVANE_STATUS_JOIN_(a, b) a##b
#define NORVANE_RETURN_IF_ERROR_(expr, name) \
    do {                                     \
        ::norvane::Status name = (expr);     \
        if (!name.isOk()) return name;       \
    } while (0)
