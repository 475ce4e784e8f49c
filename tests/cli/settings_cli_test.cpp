// norvane-cli stats and settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "cli_run.h"
#include "cli_store.h"
#include "platform/secret_box.h"
#include "program/store_settings.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

// The working folder on the store of each engine.
class SettingsCliTest : public ::testing::TestWithParam<store::Engine> {
  protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        testing::pointAtStore(dir_.path(), store_);
    }
    testing::CliRun cli(const std::vector<std::string>& args) {
        return testing::runCliIn(dir_.path(), args);
    }
    // Runs with `input` as standard input.
    testing::CliRun cliWithInput(const std::vector<std::string>& args, const std::string& input) {
        std::istringstream in(input);
        std::streambuf* saved = std::cin.rdbuf(in.rdbuf());
        testing::CliRun run = cli(args);
        std::cin.rdbuf(saved);
        return run;
    }
    testing::TempDir dir_;
    testing::TestStore store_{GetParam()};
};

TEST_P(SettingsCliTest, StatsPrintsTheListsLinesWithTheRecordsComplianceDays) {
    EXPECT_EQ(cli({"stats"}).out, "<No NDNC Data Available>\n");
    testing::writeFile(dir_ / "ac.csv",
                       "type,areacode,count,exclude,lastupdate\n"
                       "\"NDNC\",\"212\",1234,T,01/15/2026 01:05:09 PM\n"
                       "\"NDNC\",\"201\",5,F,12/31/2025 11:59:59 PM\n");
    ASSERT_EQ(cli({"import-table", "ACSTATS", (dir_ / "ac.csv").string()}).status, 0);
    ASSERT_EQ(cli({"settings", "--set", "complydays=20", "notifydays=20"}).status, 0);
    auto run = cli({"stats"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "201     12/31/2025 11:59:59 PM             5   01/20/2026\n"
              "212*    01/15/2026 01:05:09 PM         1,234   02/04/2026\n"
              "    TOTAL NDNC NUMBERS:                1,239\n");
    EXPECT_NE(cli({"stats", "x"}).status, 0);
}

TEST_P(SettingsCliTest, SettingsPrintsSetsAndRefusesWhatTheScreenRefuses) {
    auto set = cli({"settings", "--set", "registered=Acme Dialers", "organization=ORG 77",
                    "sanexpires=06/30/2027"});
    ASSERT_EQ(set.status, 0) << set.err;
    struct Refusal {
        std::vector<std::string> args;
        std::string err;
    };
    for (const Refusal& r :
         std::vector<Refusal>{{{"settings", "--set", "notifydays=9", "complydays=8"},
                               "The Alert Days must be less than the Compliance Days!"},
                              {{"settings", "--set", "complydays=0"}, "Compliance Days"},
                              {{"settings", "--set", "dpassword=x"}, "--password"},
                              {{"settings", "--set"}, "FIELD=VALUE"},
                              {{"settings", "--bogus"}, "--bogus"}}) {
        auto run = cli(r.args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(r.err), std::string::npos) << run.err;
    }
    auto password = cliWithInput({"settings", "--password", "rpassword"}, "Rep-Pass-1\n");
    ASSERT_EQ(password.status, 0) << password.err;
    EXPECT_NE(
        cliWithInput({"settings", "--password", "rpassword"}, std::string(16, 'x') + "\n").status,
        0);
    // No input at all leaves the password alone; an empty line clears it.
    EXPECT_NE(cliWithInput({"settings", "--password", "rpassword"}, "").status, 0);
    EXPECT_NE(cli({"settings"}).out.find("rpassword=set"), std::string::npos);
    ASSERT_EQ(cliWithInput({"settings", "--password", "dpassword"}, "x\n").status, 0);
    ASSERT_EQ(cliWithInput({"settings", "--password", "dpassword"}, "\n").status, 0);
    auto shown = cli({"settings"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out,
              "sysid=1\nregistered=Acme Dialers\norganization=ORG 77\nrpassword=set\n"
              "dpassword=not set\nsan=\nsanexpires=06/30/2027\ndncpath=\nscrubpath=\n"
              "scruboutput=\ncomplydays=31\nnotifydays=7\nstore=" +
                  program::describeStore(store_.address(), dir_ / "data") + "\n");
    EXPECT_EQ(shown.out.find("Rep-Pass-1"), std::string::npos);

    // Stored protected: the export shows the sealed form, which the user's key opens.
    ASSERT_EQ(cli({"export-tables", dir_.path().string(), "SYSTEM"}).status, 0);
    const std::string exported = testing::readFile(dir_ / "System.csv");
    EXPECT_EQ(exported.find("Rep-Pass-1"), std::string::npos);
    const std::size_t at = exported.find(platform::kProtectedPrefix);
    ASSERT_NE(at, std::string::npos);
    const std::string sealed = exported.substr(at, exported.find('"', at) - at);
    auto box = platform::SecretBox::open();
    ASSERT_TRUE(box.isOk());
    EXPECT_EQ(*box->unprotect(sealed), "Rep-Pass-1");
}

TEST_P(SettingsCliTest, APasswordSetAfterTheKeyWasLostSaysTheOtherCannotBeRead) {
    ASSERT_EQ(cliWithInput({"settings", "--password", "dpassword"}, "Dl-Pass-1\n").status, 0);
    const auto keyFile = platform::defaultKeyFile();
    ASSERT_TRUE(std::filesystem::remove(keyFile));

    // Listing tells the password it cannot open, and makes no key to find out.
    auto listed = cli({"settings"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\nrpassword=not set\ndpassword=set, but not readable with this "
                              "user's key\n"),
              std::string::npos)
        << listed.out;
    EXPECT_FALSE(std::filesystem::exists(keyFile));

    // Setting the other makes a new key, and says what that means for the old one.
    auto set = cliWithInput({"settings", "--password", "rpassword"}, "Rep-Pass-2\n");
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.err.find("There was no key file " + keyFile.string() + ": a new key was made"),
              std::string::npos)
        << set.err;
    EXPECT_NE(set.err.find("A stored password cannot be read with your key"), std::string::npos);
    EXPECT_NE(set.err.find("The password is kept as it is stored unless you type a new one."),
              std::string::npos);
    EXPECT_NE(cli({"settings"})
                  .out.find("\nrpassword=set\ndpassword=set, but not readable with "
                            "this user's key\n"),
              std::string::npos);

    // A new Download Password under the new key: both open again, and nothing is said.
    auto again = cliWithInput({"settings", "--password", "dpassword"}, "Dl-Pass-3\n");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_NE(cli({"settings"}).out.find("\nrpassword=set\ndpassword=set\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, SettingsCliTest, ::testing::ValuesIn(testing::engines()),
                         testing::engineTestName);

}  // namespace
}  // namespace norvane::cli
