#pragma once
// FIELDLIST, the scrub's description of the call list's fields (name, size, and whether each is
// exported and scrubbed), held for exclusive use in its data session while a list is described.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::scrub {

// One FIELDLIST row.
struct FieldRow {
    std::int64_t recno = 0;  // the record number once written
    int fld = 0;
    std::string fldname;
    int fldsize = 0;
    bool exportflag = false;
    bool scrubflag = false;
    bool operator==(const FieldRow&) const = default;
};

class FieldList {
  public:
    // Opens the session's FIELDLIST for exclusive use; fails naming the table when another user
    // holds it. The session must outlive the list.
    static Result<std::unique_ptr<FieldList>> open(store::DataSession& session);

    // Removes every row for good.
    Status clear();
    // Appends rows in order, all of them or, on a failure, none.
    Status append(const std::vector<FieldRow>& rows);
    // The rows not marked deleted, in `fld` order, with their record numbers.
    Result<std::vector<FieldRow>> rows();
    // Writes the two flags of the row whose record number `row` carries.
    Status writeFlags(const FieldRow& row);

  private:
    FieldList(store::DataSession& session, store::SqlTable& table)
        : session_(session), table_(table) {}

    store::DataSession& session_;
    store::SqlTable& table_;
};

}  // namespace norvane::scrub
