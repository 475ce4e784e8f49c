/*
 * Checks the store's look-up helpers, which take the data folder's path and reach the tables by
 * themselves. A test either calls the helper on a fresh store or first seeds records through a
 * session in an inner block, so that the session variable is gone before the helper runs. Answers
 * come back as results that can fail, so a test dereferences one to read the answer and uses
 * isOk() where failure itself is the point. Each test is parameterised and must hold unchanged for
 * every engine it is run with.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/status_report.h"
#include "store_fixture.h"

namespace norvane::store {
namespace {

using testing::EngineTest;
using testing::StoreTest;

TEST_P(EngineTest, ChecksysAddsTheSystemRecordOnceWithItsDefaults) {
    auto first = checksys(dataDir_);
    ASSERT_TRUE(first.isOk()) << first.status().message();
    // The answer tells whether the record was there already: false on the call that adds it, true
    // on the next.
    EXPECT_FALSE(*first);
    EXPECT_TRUE(*checksys(dataDir_));

    auto s = session();
    auto system = s->useTable("SYSTEM");
    std::vector<Record> all;
    // The callback returns true for each record so that the scan goes on to the end and a second
    // SYSTEM record would show in the count.
    ASSERT_TRUE((*system)
                    ->scan({true, ""},
                           [&](const Record& r) {
                               all.push_back(r);
                               return true;
                           })
                    .isOk());
    ASSERT_EQ(all.size(), 1u);
    const TableDef& def = systemTable();
    // Values stand in the order of the definition's fields. A field added to SYSTEM with a default
    // other than blank needs a branch here.
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        std::string_view name = def.fields[i].name;
        if (name == "sysid")
            EXPECT_EQ(all[0].values[i], Value{std::int64_t{1}});
        else if (name == "registered")
            EXPECT_EQ(all[0].values[i], Value{std::string("YOUR COMPANY NAME")});
        else if (name == "complydays")
            EXPECT_EQ(all[0].values[i], Value{std::int64_t{31}});
        else if (name == "notifydays")
            EXPECT_EQ(all[0].values[i], Value{std::int64_t{7}});
        else
            EXPECT_TRUE(isBlank(all[0].values[i])) << name;
    }
}

TEST_P(EngineTest, GetanyfieldReadsByTheFirstIndexAndAnswersNothingForAMissingKey) {
    ASSERT_TRUE(checksys(dataDir_).isOk());
    auto name = getanyfield(dataDir_, "SYSTEM", "registered");
    ASSERT_TRUE(name.isOk());
    ASSERT_TRUE(name->has_value());
    EXPECT_EQ(**name, Value{std::string("YOUR COMPANY NAME")});
    // Table and field names are found whatever their case.
    EXPECT_EQ(**getanyfield(dataDir_, "system", "COMPLYDAYS"), Value{std::int64_t{31}});
    // A key without a record is a success holding nothing; an unknown field is an error.
    EXPECT_FALSE(
        getanyfield(dataDir_, "SYSTEM", "registered", Value{std::int64_t{2}})->has_value());
    EXPECT_FALSE(getanyfield(dataDir_, "SYSTEM", "nosuchfield").isOk());
}

TEST_P(EngineTest, IsdataComparesOnlyAsFarAsTheRightHandTextUnlessExact) {
    {
        auto s = session();
        ASSERT_TRUE((*s->useTable("STATELIST"))
                        ->append({std::string("NY"), std::string("New York")})
                        .isOk());
    }
    struct Case {
        const char* value;
        bool exact;
        bool expected;
    };
    // With "New York" stored, "New" compares three characters and "" none, so both match. "New
    // Yorker" is longer than the stored text and fails, while trailing blanks do no harm.
    for (const Case& c :
         {Case{"New York", false, true}, Case{"New", false, true}, Case{"", false, true},
          Case{"New York  ", false, true}, Case{"New Yorker", false, false},
          Case{"New", true, false}, Case{"New York", true, true}}) {
        Environment env = startupEnvironment();
        env.exactCompare = c.exact;
        auto found =
            isdata(dataDir_, "STATELIST", "name", "name", Value{std::string(c.value)}, env);
        ASSERT_TRUE(found.isOk());
        EXPECT_EQ(*found, c.expected) << '"' << c.value << "\" exact " << c.exact;
    }
}

TEST_P(EngineTest, IsdataSeesDeletedRecordsOnlyWhenTheEnvironmentShowsThem) {
    {
        auto s = session();
        auto states = s->useTable("STATELIST");
        ASSERT_TRUE((*states)->append({std::string("TX")}).isOk());
        // Marking leaves the record in the table, so the environment alone decides the two answers
        // below.
        ASSERT_TRUE((*states)->markDeleted(1).isOk());
    }
    EXPECT_TRUE(*isdata(dataDir_, "STATELIST", "state", "state", Value{std::string("TX")},
                        startupEnvironment()));
    EXPECT_FALSE(*isdata(dataDir_, "STATELIST", "state", "state", Value{std::string("TX")},
                         screenEnvironment()));
}

TEST_P(EngineTest, LongWorkShowsItsStepsThroughTheCallersReportAndClearsLookUps) {
    std::vector<std::string> shown;
    // Clearing is logged as an entry of its own, so one list proves both the texts and their
    // order.
    StatusReport report{[&](const std::string& text) { shown.push_back(text); },
                        [&] { shown.push_back("(cleared)"); }};
    struct Case {
        const char* name;
        std::function<bool()> work;  // true when the work succeeded
        bool succeeds;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"re-creating one table",
         [&] { return dbcbuilder("compdata", "norvane", dataDir_, "file", report).isOk(); },
         true,
         {"Re-Creating Database Files...", "Re-Creating FILE - compdata...", "Finished."}},
        {"the system record's look-up",
         [&] { return checksys(dataDir_, report).isOk(); },
         true,
         {"Verifying stored data...", "(cleared)"}},
        {"a look-up that fails still clears its text",
         [&] {
             return isdata(dataDir_, "PHONEBOOK", "name", "name", Value{std::string("x")},
                           startupEnvironment(), report)
                 .isOk();
         },
         false,
         {"Verifying stored data...", "(cleared)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared by the cases, so it is emptied before each one runs.
        shown.clear();
        EXPECT_EQ(c.work(), c.succeeds);
        EXPECT_EQ(shown, c.steps);
    }
    // Without a report the same work shows nothing and still succeeds.
    EXPECT_TRUE(dbcbuilder("compdata", "norvane", dataDir_).isOk());
}

TEST_P(EngineTest, IsdnclistCountsNationalRecordsMarkedDeleted) {
    EXPECT_FALSE(*isdnclist(dataDir_));
    {
        auto s = session();
        auto national = s->useNational(OpenMode::Exclusive);
        ASSERT_TRUE((*national)->appendNumber(212, 5551234).isOk());
        // No live number is left in the area, yet the list still counts as present.
        ASSERT_TRUE((*national)->deleteArea(212).isOk());
    }
    EXPECT_TRUE(*isdnclist(dataDir_));
}

}  // namespace
}  // namespace norvane::store
