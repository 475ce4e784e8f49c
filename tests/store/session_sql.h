#pragma once
// For tests that look into, or damage, the table files of a data session with SQL: the engine's
// connection under the session, which the store's public headers keep to themselves.

#include "store/data_session.h"
#include "store/internal/connection.h"

namespace norvane::testing {

inline store::Connection& sessionSql(store::DataSession& session) {
    return store::internal::connectionOf(session);
}

}  // namespace norvane::testing
