/*
 * Builds a new data folder for a test, opens a session on it and offers helpers that write
 * settings and list rows directly into its tables. Ages are given in days and turned into
 * timestamps relative to one constant moment, so results do not depend on the real clock. SetUp
 * has to succeed before the helpers are used, since they work through the session it opens.
 */
#pragma once
// A data folder whose settings and list stamps a test sets, measured against a fixed moment.

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "framework/recording_ports.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

namespace norvane::testing {

inline const store::DateTime kNow{{2026, 3, 5}, 14, 7, 9};

// The moment `days` (with fractions, to the second) before `now`.
inline store::DateTime daysBefore(const store::DateTime& now, double days) {
    // The fields are read and written back as UTC, so neither the machine's time zone nor daylight
    // saving shifts the result.
    std::tm tm{};
    tm.tm_year = now.date.year - 1900;
    tm.tm_mon = now.date.month - 1;
    tm.tm_mday = now.date.day;
    tm.tm_hour = now.hour;
    tm.tm_min = now.minute;
    tm.tm_sec = now.second;
    // Adding 0.5 before the cast rounds a positive span to the nearest second: 39.9 days is
    // 3,447,360 seconds, even if the product falls a hair short.
    const std::time_t then = timegm(&tm) - static_cast<std::time_t>(days * 86400 + 0.5);
    std::tm out{};
    gmtime_r(&then, &out);
    return {{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday}, out.tm_hour, out.tm_min, out.tm_sec};
}

inline store::Date dateAfter(const store::Date& date, int days) {
    // Starting at noon absorbs the rounding of negative spans. For 5 days ahead the cast turns
    // -431999.5 into -431999, giving 11:59:59 on the right date; from midnight it would give the
    // day before.
    return daysBefore({date, 12, 0, 0}, -days).date;
}

class AlertsTest : public ::testing::Test {
  protected:
    // A fresh data folder each time (a table of cases calls it again for each case).
    void SetUp() override {
        // The old session is closed before dataDir_ moves on to the next numbered folder.
        session_.reset();
        dataDir_ = dir_.path() / ("data" + std::to_string(++folders_));
        ASSERT_TRUE(store::dbcbuilder(store::kCreateAll, "norvane", dataDir_).isOk());
        ASSERT_TRUE(store::checksys(dataDir_).isOk());
        auto opened = store::DataSession::open(dataDir_, store::screenEnvironment());
        ASSERT_TRUE(opened.isOk()) << opened.status().message();
        session_ = std::move(*opened);
    }

    store::DataSession& session() { return *session_; }

    void setSystem(std::string_view field, const store::Value& value) {
        auto system = session_->useTable("SYSTEM");
        ASSERT_TRUE(system.isOk());
        // Stays 0 when SYSTEM has no row, which the assertion below reports. The callback returns
        // false to stop at the first record.
        std::int64_t recno = 0;
        ASSERT_TRUE((*system)
                        ->scan({},
                               [&](const store::Record& record) {
                                   recno = record.recno;
                                   return false;
                               })
                        .isOk());
        ASSERT_NE(recno, 0);
        ASSERT_TRUE((*system)->update(recno, field, value).isOk());
    }
    void setDays(std::int64_t comply, std::int64_t notify) {
        setSystem("complydays", comply);
        setSystem("notifydays", notify);
    }

    // An area code of the national list, `age` days old (nullopt: never updated).
    void addAreaCode(const std::string& areacode, std::optional<double> age,
                     std::int64_t count = 100, bool deleted = false,
                     const std::string& type = "NDNC") {
        // Values are positional and must follow the table's column order. An absent age is stored
        // as an empty DateTime.
        append("ACSTATS",
               {type, areacode, count, false, age ? daysBefore(kNow, *age) : store::DateTime{}},
               deleted);
    }
    void addState(const std::string& state, std::optional<double> age, std::int64_t count = 10,
                  bool deleted = false) {
        append("STATELIST",
               {state, "State " + state, count, age ? daysBefore(kNow, *age) : store::DateTime{},
                store::Date{}},
               deleted);
    }

    void append(std::string_view table, const std::vector<store::Value>& values, bool deleted) {
        auto handle = session_->useTable(table);
        ASSERT_TRUE(handle.isOk());
        auto recno = (*handle)->appendRecord(values);
        ASSERT_TRUE(recno.isOk());
        // A deleted row is appended first and then marked, so it is still in the table for the
        // checks to skip.
        if (deleted) {
            ASSERT_TRUE((*handle)->markDeleted(*recno).isOk());
        }
    }

    TempDir dir_;
    std::filesystem::path dataDir_;
    // Declared after dir_, so the session is destroyed before the folder object it depends on.
    std::unique_ptr<store::DataSession> session_;
    int folders_ = 0;
};

}  // namespace norvane::testing
