// The compliance alerts: the three checks at their limits, the settings they correct for the
// moment, the reports' own filter, and the start-up step asking and showing in order.
#include "program/compliance_alerts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "alerts_fixture.h"
#include "framework/clock.h"

namespace norvane::program {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::kNow;
using Ages = std::vector<std::optional<double>>;
// Typed as an optional double so that it can stand beside plain numbers in the tables of ages.
constexpr std::optional<double> kNever = std::nullopt;

class ComplianceAlertsTest : public testing::AlertsTest {
  protected:
    void SetUp() override {
        testing::AlertsTest::SetUp();
        prompter_.clear();
        prompter_.answers().clear();
        // Released before the new ports are built. Assigning directly would construct the new
        // object while the old one still existed, and the two scopes would overlap.
        ports_.reset();
        ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{&prompter_});
    }
    // The titles and first lines of the boxes shown.
    std::vector<std::string> shown() const {
        // A text without a carriage return is taken whole, because find then returns npos and
        // substr accepts that as its length.
        std::vector<std::string> boxes;
        for (const auto& request : prompter_.requests())
            boxes.push_back(request.title + " " + request.text.substr(0, request.text.find('\r')));
        return boxes;
    }
    std::int64_t stored(std::string_view field) {
        // Reads through the data folder instead of the open session, so it shows what was really
        // saved. The field must hold an integer, or std::get throws.
        auto value = store::getanyfield(dataDir_, "SYSTEM", field);
        return std::get<std::int64_t>(**value);
    }

    framework::ScriptedPrompter prompter_;
    // Declared after prompter_, so the ports are destroyed while the prompter they point to still
    // exists.
    std::unique_ptr<framework::ScopedPorts> ports_;
    framework::utilities utilities_;
};

// Written in the form shown() returns: the box title, a space, then the first line of its text.
const std::string kComplianceBox =
    "Data Entry Error! Please check the System Settings screen and correct the Compliance Days "
    "setting!";
const std::string kNotifyBox =
    "Data Entry Error! Please check the System Settings screen and correct the Notify Days "
    "setting!";

// The check fires once a row's age reaches Compliance Days less Alert Days: with 31 and 7 that is
// 24 days, so 24.0 fires and 23.9 does not. Compliance Days outside 1 to 31 is taken as 31, and
// Alert Days above it as 30, each with an error box. With 0 and 40 both are corrected, which
// leaves a limit of 31 - 30 = 1 day, and 0.9 stays below it.
TEST_F(ComplianceAlertsTest, NationalCheckAtItsLimits) {
    const struct {
        const char* name;
        std::int64_t comply, notify;
        Ages ages;
        bool fires;
        std::vector<std::string> boxes;
    } cases[] = {
        {"24 days old with 31/7", 31, 7, {23.0, 24.0}, true, {}},
        {"23.9 days old with 31/7", 31, 7, {23.9}, false, {}},
        {"alert days equal compliance days: any row", 31, 31, {0.0}, true, {}},
        {"never downloaded", 31, 7, {5.0, kNever}, true, {}},
        {"no national rows", 31, 7, {}, false, {}},
        {"compliance days 0 counts as 31", 0, 7, {24.0}, true, {kComplianceBox}},
        {"compliance days 0, 23.9 days", 0, 7, {23.9}, false, {kComplianceBox}},
        {"compliance days 32 counts as 31", 32, 7, {23.9}, false, {kComplianceBox}},
        {"compliance days 1 is in range", 1, 0, {1.0}, true, {}},
        {"alert days 40: 30 days warning, 1 day", 31, 40, {1.0}, true, {kNotifyBox}},
        {"alert days 40: 0.9 days", 31, 40, {0.9}, false, {kNotifyBox}},
        {"both corrected, in order", 0, 40, {0.9}, false, {kComplianceBox, kNotifyBox}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case, so that rows and boxes from the case before do not count in
        // this one.
        SetUp();
        setDays(c.comply, c.notify);
        for (std::size_t i = 0; i < c.ages.size(); ++i)
            addAreaCode(std::to_string(201 + i), c.ages[i]);
        // Adding rows goes through the same session, so the table is closed here; the isOpen test
        // below then shows that the check leaves nothing open behind it.
        ASSERT_TRUE(session().close("ACSTATS").isOk());
        auto fired = downloadalert(session(), kNow, utilities_);
        ASSERT_TRUE(fired.isOk()) << fired.status().message();
        EXPECT_EQ(*fired, c.fires);
        EXPECT_EQ(shown(), c.boxes);
        // The corrections hold for the check alone.
        EXPECT_EQ(stored("complydays"), c.comply);
        EXPECT_EQ(stored("notifydays"), c.notify);
        EXPECT_FALSE(session().isOpen("ACSTATS"));
        prompter_.clear();
    }
}

TEST_F(ComplianceAlertsTest, NationalCheckSkipsDeletedAndOtherRows) {
    setDays(31, 7);
    addAreaCode("201", kNever, 1, /*deleted=*/true);
    addAreaCode("202", kNever, 1, false, "SDNC");
    addAreaCode("203", 2.0, 1, false, "  NDNC");
    // None of the three rows may fire. The first is deleted and the second has another type,
    // though both were never updated; the third is 2 days old, well under the limit of 24.
    auto fired = downloadalert(session(), kNow, utilities_);
    ASSERT_TRUE(fired.isOk());
    EXPECT_FALSE(*fired);
    // Trailing blanks in the type must not hide a national row, so this one does fire.
    addAreaCode("204", kNever, 1, false, "NDNC  ");
    EXPECT_TRUE(*downloadalert(session(), kNow, utilities_));
}

// Here Compliance Days 0 stands for 90, which puts the limit at 90 - 7 = 83 days. Alert Days 40
// over 31 is used as it is: the limit becomes -9, so even a list updated this moment fires. The
// state XX is passed over, whether stale or never imported.
TEST_F(ComplianceAlertsTest, StateCheckHasItsOwnRules) {
    const struct {
        const char* name;
        std::int64_t comply, notify;
        std::vector<std::pair<std::string, std::optional<double>>> states;
        bool fires;
    } cases[] = {
        {"compliance days 0 counts as 90", 0, 7, {{"CA", 83.0}}, true},
        {"compliance days 0, 82.9 days", 0, 7, {{"CA", 82.9}}, false},
        {"a state never imported", 31, 7, {{"CA", 1.0}, {"TX", kNever}}, true},
        {"only XX never imported", 31, 7, {{"CA", 1.0}, {"XX", kNever}}, false},
        {"only XX stale", 31, 7, {{"XX", 400.0}}, false},
        {"alert days above compliance days, no correction", 31, 40, {{"CA", 0.0}}, true},
        {"24 days with 31/7", 31, 7, {{"CA", 24.0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setDays(c.comply, c.notify);
        for (const auto& [state, age] : c.states) addState(state, age);
        ASSERT_TRUE(session().close("STATELIST").isOk());
        auto fired = statealert(session(), kNow);
        ASSERT_TRUE(fired.isOk()) << fired.status().message();
        EXPECT_EQ(*fired, c.fires);
        // Unlike the national check, this one takes odd settings without showing an error box.
        EXPECT_TRUE(prompter_.requests().empty());
        EXPECT_FALSE(session().isOpen("STATELIST"));
    }
    // A new folder removes the rows of the last case, leaving a deleted, never-imported state as
    // the only candidate.
    SetUp();
    setDays(31, 7);
    addState("CA", kNever, 1, /*deleted=*/true);
    EXPECT_FALSE(*statealert(session(), kNow));
}

// The answer is the number of days left when that lies from 1 to Alert Days, and 0 when expiry is
// today, further off or has no date. A date already past gives a negative number, so callers must
// test for more than zero, not merely for nonzero.
TEST_F(ComplianceAlertsTest, SubscriptionCountsWholeDaysUpToAlertDays) {
    const struct {
        const char* name;
        std::optional<int> expiresIn;  // days after today; nullopt: no date
        std::int64_t answer;
    } cases[] = {
        {"expires in exactly A days", 7, 7},
        {"expires tomorrow", 1, 1},
        {"expires in A + 1 days", 8, 0},
        {"expires today", 0, 0},
        {"has expired", -3, -3},
        {"no expiry date", std::nullopt, 0},
    };
    setDays(31, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same field of the same row, so no new folder is needed between
        // cases.
        setSystem("sanexpires",
                  c.expiresIn ? testing::dateAfter(kNow.date, *c.expiresIn) : store::Date{});
        auto days = subscriptionalert(session(), kNow.date);
        ASSERT_TRUE(days.isOk()) << days.status().message();
        EXPECT_EQ(*days, c.answer);
    }
    auto system = session().useTable("SYSTEM");
    // With SYSTEM emptied there is no settings row to read, and the answer must be 0, not an
    // error.
    ASSERT_TRUE((*system)->zap().isOk());
    EXPECT_EQ(*subscriptionalert(session(), kNow.date), 0);
}

TEST_F(ComplianceAlertsTest, NationalReportListsRowsAtLeastAlertDaysOld) {
    // Alert Days 40 above Compliance Days 31: the check warns from 1 day, the report lists from
    // 40 days, the stored setting.
    setDays(31, 40);
    addAreaCode("415", 39.9);
    addAreaCode("212", 40.0, 1234567);
    addAreaCode("213", kNever, 5);
    addAreaCode("999", kNever, 5, /*deleted=*/true);
    // Alert Days 40 is corrected to 30 for the check, so the limit is 1 day and the 39.9-day row
    // is enough to fire, although the report below leaves that row out.
    EXPECT_TRUE(*downloadalert(session(), kNow, utilities_));
    auto report = vyxdnc_alerts(session(), kNow);
    ASSERT_TRUE(report.isOk()) << report.status().message();
    EXPECT_EQ(report->name, "vyxdnc_alerts");
    EXPECT_EQ(report->printed, "03/05/2026 02:07:09 PM");
    EXPECT_THAT(report->heading, ElementsAre("Area codes last updated 40 days or more ago",
                                             "Alert Days: 40    Compliance Days: 31"));
    // Asserted before the rows are indexed, since a shorter list would be read out of bounds.
    ASSERT_EQ(report->rows.size(), 2u);
    EXPECT_THAT(report->rows[0].cells, ElementsAre("212", "1,234,567", "01/24/2026 02:07:09 PM",
                                                   "40.0", "Out of compliance"));
    EXPECT_THAT(report->rows[1].cells, ElementsAre("213", "5", "Never", "", "Out of compliance"));
    ASSERT_EQ(report->totals.size(), 1u);
    // The deleted row adds nothing: 1,234,567 + 5 = 1,234,572. A row that was never updated counts
    // as out of compliance.
    EXPECT_THAT(report->totals[0].cells,
                ElementsAre("Total", "1,234,572", "2 area codes", "", "2 out of compliance"));

    setDays(31, 7);
    auto weekly = vyxdnc_alerts(session(), kNow);
    // At 7 days the 39.9-day row qualifies too. It was added first but comes last, because rows
    // are listed by area code. Its stamp is 39 days, 21 hours and 36 minutes before the fixed
    // moment, hence 04:31:09 PM on 01/24.
    ASSERT_EQ(weekly->rows.size(), 3u);
    EXPECT_THAT(weekly->rows[2].cells,
                ElementsAre("415", "100", "01/24/2026 04:31:09 PM", "39.9", "Out of compliance"));
}

TEST_F(ComplianceAlertsTest, StateReportFiltersByAlertDaysAndMeasuresAgainstItsLimit) {
    setDays(0, 7);
    addState("TX", 6.9);
    addState("CA", 7.0, 1500);
    addState("XX", kNever);
    auto report = vyxstate_alerts(session(), kNow);
    ASSERT_TRUE(report.isOk()) << report.status().message();
    // TX at 6.9 days falls short of Alert Days 7, while CA at exactly 7.0 is listed. CA still has
    // 90 - 7 = 83 days before its limit.
    ASSERT_EQ(report->rows.size(), 2u);
    // 90 days when Compliance Days is 0.
    EXPECT_THAT(report->rows[0].cells,
                ElementsAre("CA", "State CA", "1,500", "02/26/2026 02:07:09 PM", "7.0",
                            "Due within 83.0 days"));
    // The report does list XX, although the state check ignores it.
    EXPECT_EQ(report->rows[1].cells[0], "XX");
    EXPECT_THAT(report->heading[1], HasSubstr("Compliance Days: 90"));
    // A list due within its limit is counted, but not as out of compliance.
    ASSERT_EQ(report->totals.size(), 1u);
    // 1,500 for CA and the default 10 for XX make 1,510; only XX, never imported, is out of
    // compliance.
    EXPECT_THAT(report->totals[0].cells,
                ElementsAre("Total", "", "1,510", "2 state lists", "", "1 out of compliance"));

    // A new folder without state rows: the report still succeeds, but carries a sentence in place
    // of rows and totals.
    SetUp();
    setDays(31, 7);
    auto empty = vyxstate_alerts(session(), kNow);
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_TRUE(empty->totals.empty());
    EXPECT_EQ(empty->emptyText, "No state list was last updated 7 days or more ago.");
}

class StartupAlertsTest : public ComplianceAlertsTest {
  protected:
    void SetUp() override {
        ComplianceAlertsTest::SetUp();
        // The base SetUp has just installed ports that hold the prompter alone, so on a repeated
        // call the old recorder can be replaced without the current ports pointing at it.
        reports_ = std::make_unique<framework::RecordingReport>();
        ports_.reset();
        // The ports are positional, and the null entries fill the places before the report port.
        ports_ = std::make_unique<framework::ScopedPorts>(
            framework::Ports{&prompter_, nullptr, nullptr, nullptr, reports_.get()});
    }
    // Takes the folder, not the session, so the start-up step has to open the data for itself.
    void raise() { raiseComplianceAlerts(dataDir_, kNow, utilities_, "https://registry.test/"); }
    std::vector<std::string> reportNames() const {
        std::vector<std::string> names;
        for (const auto& document : reports_->documents()) names.push_back(document.name);
        return names;
    }
    std::unique_ptr<framework::RecordingReport> reports_;
};

TEST_F(StartupAlertsTest, AsksInOrderNationalSubscriptionStateAndShowsEachReportOnYes) {
    setDays(31, 7);
    setSystem("sanexpires", testing::dateAfter(kNow.date, 5));
    addAreaCode("212", 30.0);
    addState("CA", kNever);
    // Answers are consumed in the order the boxes appear: the national question, the subscription
    // notice, which has nothing to decide, and the state question.
    prompter_.answers() = {framework::box::kAnswerYes, framework::box::kAnswerOk,
                           framework::box::kAnswerYes};
    raise();
    ASSERT_EQ(prompter_.requests().size(), 3u);
    const auto& national = prompter_.requests()[0];
    EXPECT_EQ(national.title, "Procedure Request...");
    EXPECT_EQ(national.buttons, framework::box::kYesNo);
    EXPECT_EQ(national.text,
              "At least one area code in your Nation Do Not Call List\rhas not been downloaded "
              "recently.\r\rDo you wish to print a list of the Area Codes that may be out of "
              "compliance?");
    const auto& subscription = prompter_.requests()[1];
    EXPECT_EQ(subscription.title, "System Message...");
    EXPECT_EQ(subscription.text,
              "Your FTC Download Subscription will expire in 5 days.\rPlease visit the Do Not "
              "Call Registry website to renew your subscription!\r\rhttps://registry.test/");
    EXPECT_EQ(prompter_.requests()[2].text,
              "At least one state in your State Do Not Call List\rhas not been downloaded "
              "recently.\r\rDo you wish to print a list of the States that may be out of "
              "compliance?");
    EXPECT_THAT(reportNames(), ElementsAre("vyxdnc_alerts", "vyxstate_alerts"));
    // The 30-day area code passes both tests: it is over the 24-day limit that raises the question
    // and over the 7 days that put it on the list.
    EXPECT_EQ(reports_->documents()[0].rows.size(), 1u);
}

TEST_F(StartupAlertsTest, NoPrintsNothingAndTheNextCheckRuns) {
    setDays(31, 7);
    addAreaCode("212", 30.0);
    addState("CA", kNever);
    // Two answers are enough, because no expiry date is set and so no subscription box comes
    // between the questions.
    prompter_.answers() = {framework::box::kAnswerNo, framework::box::kAnswerYes};
    raise();
    EXPECT_EQ(prompter_.requests().size(), 2u);
    EXPECT_THAT(reportNames(), ElementsAre("vyxstate_alerts"));

    // The second half starts from a new folder and an empty recorder, so the report shown above
    // cannot count here.
    SetUp();
    setDays(31, 7);
    addAreaCode("212", 30.0);
    addState("CA", kNever);
    prompter_.answers() = {framework::box::kAnswerNo, framework::box::kAnswerNo};
    raise();
    EXPECT_EQ(prompter_.requests().size(), 2u);
    EXPECT_TRUE(reports_->documents().empty());
}

// A subscription that expires today or has expired raises no "will expire in -N days".
TEST_F(StartupAlertsTest, NothingStaleShowsNothing) {
    const struct {
        const char* name;
        std::optional<int> expiresIn;
    } cases[] = {{"expires today", 0},
                 {"expired yesterday", -1},
                 {"expired long ago", -400},
                 {"no expiry date", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        setDays(31, 7);
        addAreaCode("212", 1.0);
        addState("CA", 1.0);
        // A never-imported XX must raise no question, while the other two rows, at 1 day, are far
        // below the limit of 24.
        addState("XX", kNever);
        setSystem("sanexpires",
                  c.expiresIn ? testing::dateAfter(kNow.date, *c.expiresIn) : store::Date{});
        // Expired dates make the subscription check return a negative number, and that must not
        // open a box.
        raise();
        EXPECT_TRUE(prompter_.requests().empty());
        EXPECT_TRUE(reports_->documents().empty());
    }
}

TEST(Clock, DaysBetweenDatesAndMoments) {
    using framework::clock;
    using framework::daysBetween;
    using framework::FixedClock;
    using framework::ScopedClock;
    // February 2026 has 28 days and February 2024 has 29, so the same pair of dates is 1 day apart
    // in one year and 2 in the other. The result is negative when the second date is the earlier
    // one.
    EXPECT_EQ(daysBetween(store::Date{2026, 2, 28}, store::Date{2026, 3, 1}), 1);
    EXPECT_EQ(daysBetween(store::Date{2024, 2, 28}, store::Date{2024, 3, 1}), 2);
    EXPECT_EQ(daysBetween(store::Date{2026, 1, 1}, store::Date{2025, 12, 31}), -1);
    EXPECT_DOUBLE_EQ(daysBetween(store::DateTime{{2026, 3, 4}, 14, 7, 9}, kNow), 1.0);
    // Moments keep the fraction that dates lack: 12 hours give 0.5.
    EXPECT_DOUBLE_EQ(daysBetween(store::DateTime{{2026, 3, 5}, 2, 7, 9}, kNow), 0.5);
    const FixedClock fixed(kNow);
    {
        // The fixed clock is in force until this scope ends. The address comparison after it shows
        // that clock() no longer returns it.
        ScopedClock scoped(fixed);
        EXPECT_EQ(clock().now(), kNow);
    }
    EXPECT_NE(&clock(), &fixed);
}

}  // namespace
}  // namespace norvane::program
