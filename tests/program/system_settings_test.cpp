#include "program/system_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "program/table_exchange.h"
#include "settings_fixture.h"

namespace norvane::program {
namespace {

using testing::SettingsTest;

TEST(SettingEntry, EachFieldTakesWhatItsRuleAllowsAndRefusesTheRest) {
    struct Case {
        std::string_view field;
        std::string text;
        bool accepted;
        std::string stored;  // the value as text, when accepted
    };
    const Case cases[] = {
        {"organization", std::string(20, 'o'), true, std::string(20, 'o')},
        {"organization", std::string(21, 'o'), false, ""},
        {"organization", "ORG1   ", true, "ORG1"},  // trailing blanks are not kept
        {"san", std::string(15, '9'), true, std::string(15, '9')},
        {"san", std::string(16, '9'), false, ""},
        {"rpassword", std::string(15, 'p'), true, std::string(15, 'p')},
        {"dpassword", std::string(16, 'p'), false, ""},
        // Characters, not bytes: fifteen two-byte letters fit.
        {"rpassword",
         [] {
             std::string s;
             for (int i = 0; i < 15; ++i) s += "\xc3\xa9";
             return s;
         }(),
         true,
         [] {
             std::string s;
             for (int i = 0; i < 15; ++i) s += "\xc3\xa9";
             return s;
         }()},
        {"registered", std::string(60, 'c'), true, std::string(60, 'c')},
        {"registered", std::string(61, 'c'), false, ""},
        {"sanexpires", "02/29/2028", true, "02/29/2028"},
        {"sanexpires", "02/29/2027", false, ""},
        {"sanexpires", "", true, ""},
        {"sanexpires", "2028-02-29", false, ""},
        {"notifydays", "1", true, "1"},
        {"complydays", "31", true, "31"},
        {"complydays", " 7 ", true, "7"},
        {"notifydays", "0", false, ""},
        {"complydays", "32", false, ""},
        {"notifydays", "-1", false, ""},
        {"notifydays", "7x", false, ""},
        {"notifydays", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = '" + c.text + "'");
        const SettingField* field = settingField(c.field);
        ASSERT_NE(field, nullptr);
        auto value = parseSetting(*field, c.text);
        ASSERT_EQ(value.isOk(), c.accepted) << value.status().message();
        if (c.accepted) {
            EXPECT_EQ(store::toText(*value), c.stored);
        } else {
            EXPECT_NE(value.status().message().find(field->label), std::string::npos);
        }
    }
}

TEST(SettingEntry, AlertDaysMayEqualButNotExceedComplianceDays) {
    struct Case {
        int alert, comply;
        bool accepted;
    };
    for (Case c : {Case{31, 31, true}, Case{8, 7, false}, Case{7, 8, true}, Case{1, 31, true},
                   Case{31, 1, false}}) {
        Status status = checkAlertDays(c.alert, c.comply);
        EXPECT_EQ(status.isOk(), c.accepted) << c.alert << " " << c.comply;
        if (!c.accepted) {
            EXPECT_EQ(status.message(), kAlertDaysMessage);
        }
    }
}

TEST_F(SettingsTest, APasswordKeptInTheClearIsStoredProtectedAtTheNextSaveAndNeverInTheFile) {
    const std::string clear = "Clear-Pass-77";
    storeSystemField("rpassword", clear);
    {
        auto s = session();
        auto record = readSystemRecord(*s);
        ASSERT_TRUE(record.isOk() && *record);
        EXPECT_EQ(std::get<std::string>((*record)->get("rpassword")), clear);
        // The next save, of another field.
        const std::vector<std::string> set{"organization=ORG-1"};
        ASSERT_TRUE(applySettings(*s, set).isOk());
    }
    const std::string stored = std::get<std::string>(systemField("rpassword"));
    EXPECT_TRUE(platform::isProtected(stored)) << stored;
    auto box = platform::SecretBox::open();
    ASSERT_TRUE(box.isOk());
    EXPECT_EQ(*box->unprotect(stored), clear);
    EXPECT_EQ(std::get<std::string>(systemField("organization")), "ORG-1");

    // A new password set the ordinary way; the table file's bytes never hold either in clear.
    {
        auto s = session();
        ASSERT_TRUE(setPassword(*s, "dpassword", "Download#Pw").isOk());
    }
    EXPECT_EQ(*box->unprotect(std::get<std::string>(systemField("dpassword"))), "Download#Pw");
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_)) {
        const std::string bytes = testing::readFile(entry.path());
        EXPECT_EQ(bytes.find(clear), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("Download#Pw"), std::string::npos) << entry.path();
    }
    // The exchange export writes the protected form as stored.
    {
        auto s = session();
        ASSERT_TRUE(exportTable(*s, "SYSTEM", dir_ / "System.csv").isOk());
    }
    const std::string exported = testing::readFile(dir_ / "System.csv");
    EXPECT_NE(exported.find(stored), std::string::npos);
    EXPECT_EQ(exported.find(clear), std::string::npos);
}

TEST_F(SettingsTest, SettingsAreAppliedAllOrNothingAndTheDayCountsCheckedAfterAll) {
    auto s = session();
    struct Case {
        std::vector<std::string> set;
        std::string refusal;  // empty: accepted
    };
    // The Company Name's 60 characters are characters, however many bytes each takes.
    std::string accented;
    for (int i = 0; i < 60; ++i) accented += "\xC3\xA9";
    const Case cases[] = {
        {{"registered=" + accented + "\xC3\xA9"}, "\"Company Name\" holds at most 60"},
        {{"san=123456789012345", "complydays=40"}, "\"Compliance Days\""},
        {{"notifydays=8", "complydays=7"}, std::string(kAlertDaysMessage)},
        {{"rpassword=abc"}, "--password"},
        {{"nosuch=1"}, "nosuch"},
        {{"organization"}, "FIELD=VALUE"},
        // Alert Days above the old Compliance Days passes when both move together.
        {{"complydays=10", "notifydays=10", "SAN=A-1", "sanexpires=12/31/2027",
          "registered=" + accented},
         ""},
    };
    for (const Case& c : cases) {
        Status status = applySettings(*s, c.set);
        ASSERT_EQ(status.isOk(), c.refusal.empty()) << status.message();
        if (!c.refusal.empty()) {
            EXPECT_NE(status.message().find(c.refusal), std::string::npos) << status.message();
            EXPECT_EQ(std::get<std::string>(systemField("san")), "");  // nothing written
        }
    }
    EXPECT_EQ(std::get<std::int64_t>(systemField("complydays")), 10);
    EXPECT_EQ(std::get<std::int64_t>(systemField("notifydays")), 10);
    EXPECT_EQ(std::get<std::string>(systemField("san")), "A-1");
    EXPECT_EQ(store::toText(systemField("sanexpires")), "12/31/2027");
    EXPECT_EQ(std::get<std::string>(systemField("registered")), accented);
}

TEST_F(SettingsTest, TheRecordIsDescribedWithThePasswordsAsSetOrNotSet) {
    auto s = session();
    ASSERT_TRUE(setPassword(*s, "rpassword", "Secret-1").isOk());
    auto lines = describeSystemRecord(*s);
    ASSERT_TRUE(lines.isOk());
    const std::vector<std::string> expected{"sysid=1",           "registered=YOUR COMPANY NAME",
                                            "organization=",     "rpassword=set",
                                            "dpassword=not set", "san=",
                                            "sanexpires=",       "dncpath=",
                                            "scrubpath=",        "scruboutput=",
                                            "complydays=31",     "notifydays=7"};
    EXPECT_EQ(*lines, expected);
    EXPECT_FALSE(setPassword(*s, "san", "x").isOk());
    EXPECT_FALSE(setPassword(*s, "dpassword", std::string(16, 'x')).isOk());
}

TEST_F(SettingsTest, TheDataFolderTheProgramMakesIsTheUsersAlone) {
    struct stat info {};
    ASSERT_EQ(::stat(dataDir_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace norvane::program
