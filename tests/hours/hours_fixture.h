#pragma once
// The shipped tables, and the shipped rules with rows of a made-up state added, for the hours
// tests.

#include <gtest/gtest.h>

#include <string>

#include "hours/calling_hours.h"
#include "hours/csv_lines.h"
#include "hours/moment.h"
#include "temp_dir.h"

namespace norvane::hours::testing {

inline std::filesystem::path shipped(std::string_view name) {
    return norvane::testing::sourceDir() / "resources" / name;
}

inline CallingHours shippedHours(std::string extraRules = {}) {
    auto zones = ZoneTable::read(shipped(kTimeZonesFile));
    EXPECT_TRUE(zones.isOk()) << zones.status().message();
    auto text = readTextFile(shipped(kCallingRulesFile));
    EXPECT_TRUE(text.isOk());
    auto rules = CallingRules::parse(*text + extraRules, "calling_rules.csv");
    EXPECT_TRUE(rules.isOk()) << rules.status().message();
    return CallingHours(std::move(*zones), std::move(*rules));
}

inline Instant utc(std::string_view iso) {
    auto moment = parseMoment(iso, nullptr);
    EXPECT_TRUE(moment.isOk()) << iso;
    return moment.isOk() ? *moment : Instant{};
}

}  // namespace norvane::hours::testing
