#include "program/store_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "temp_dir.h"

namespace norvane::program {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(StoreConnection, APasswordIsRefusedInEveryFormLibpqReadsOne) {
    struct Case {
        std::string_view conninfo;
        bool refused;
    };
    const Case cases[] = {
        {"", false},
        {"host=db1 dbname=norvane user=dnc sslmode=require", false},
        {"passfile=/home/dnc/.pgpass host=db1", false},
        {"service=norvane", false},
        // A quoted value that only looks like a password setting.
        {"application_name='password=x' host=db1", false},
        {"application_name=pass\\ word=x", false},
        // An empty password gives libpq nothing to send.
        {"host=db1 password=''", false},
        {"postgresql://dnc:@db1/norvane", false},
        {"postgresql://dnc@db1:5432/norvane?sslmode=require", false},
        {"postgresql://db1/norvane?application_name=password%3Dx", false},
        {"password=secret", true},
        {"host=db1 PASSWORD = 'two words'", true},
        {"host=db1\tpassword=\\'x", true},
        // Given twice: the first is written in the file even though libpq keeps the last.
        {"password=secret password=''", true},
        {"postgresql://dnc:secret@db1/norvane", true},
        {"POSTGRES://dnc:secret@db1", true},
        {"postgresql://dnc:s%40cret@db1/norvane", true},
        {"postgresql://db1/norvane?sslmode=require&password=secret", true},
        {"postgresql://db1/norvane?pass%77ord=secret", true},
        // A dbname that is itself a connection string.
        {"host=db1 dbname='host=db2 password=secret'", true},
        {"dbname=postgresql://dnc:secret@db2/norvane", true},
    };
    for (const Case& c : cases) {
        Status checked = checkNoPassword(c.conninfo, "norvane.ini");
        EXPECT_EQ(!checked.isOk(), c.refused) << c.conninfo;
        if (c.refused) {
            EXPECT_THAT(checked.message(), HasSubstr("holds a password")) << c.conninfo;
            EXPECT_THAT(checked.message(), HasSubstr("norvane.ini")) << c.conninfo;
            EXPECT_THAT(checked.message(), HasSubstr(".pgpass")) << c.conninfo;
            EXPECT_THAT(checked.message(), Not(HasSubstr("secret"))) << c.conninfo;
        }
    }
}

TEST(StoreConnection, MalformedTextIsRefusedSayingWhatIsWrong) {
    struct Case {
        std::string_view conninfo;
        std::string_view says;
    };
    const Case cases[] = {
        {"db1", "\"db1\" without \"=\""},
        {"host=db1 dbname", "\"dbname\" without \"=\""},
        {"host='db1", "closing quotation mark"},
        {"=db1", "without a keyword"},
        {"postgresql://db1/n?password", "\"password\" has no \"=\""},
        {"postgresql://d%zzc@db1/n", "bad escape \"%zz\""},
        {"postgresql://db1/n%4", "incomplete escape"},
        {"postgresql://[::1/n", "closing \"]\""},
    };
    for (const Case& c : cases) {
        Status checked = checkNoPassword(c.conninfo, "norvane.ini");
        EXPECT_EQ(checked.code(), Status::Code::Invalid) << c.conninfo;
        EXPECT_THAT(checked.message(), HasSubstr("cannot be read")) << c.conninfo;
        EXPECT_THAT(checked.message(), HasSubstr(std::string(c.says))) << c.conninfo;
    }
}

TEST(StoreConnection, AUriGivesItsPartsUnderLibpqsKeywords) {
    struct Case {
        std::string_view uri;
        std::string_view user, host, port, dbname;
    };
    const Case cases[] = {
        {"postgresql://dnc@db1:5433/norvane", "dnc", "db1", "5433", "norvane"},
        {"postgresql://db1", "", "db1", "", ""},
        {"postgresql://[::1]:5433/n", "", "::1", "5433", "n"},
        {"postgresql://h1:1,h2:2/n", "", "h1,h2", "1,2", "n"},
        {"postgresql://h1,h2:2/n", "", "h1,h2", ",2", "n"},
        {"postgresql://%2Ftmp%2Fpg/n%20b", "", "/tmp/pg", "", "n b"},
        {"postgresql:///norvane?host=/tmp/pg&port=6000", "", "/tmp/pg", "6000", "norvane"},
    };
    for (const Case& c : cases) {
        auto settings = connectionSettings(c.uri);
        ASSERT_TRUE(settings.isOk()) << c.uri << ": " << settings.status().message();
        auto get = [&](std::string_view keyword) {
            auto it = settings->find(keyword);
            return it == settings->end() ? std::string() : it->second;
        };
        EXPECT_EQ(get("user"), c.user) << c.uri;
        EXPECT_EQ(get("host"), c.host) << c.uri;
        EXPECT_EQ(get("port"), c.port) << c.uri;
        EXPECT_EQ(get("dbname"), c.dbname) << c.uri;
        EXPECT_EQ(settings->count("password"), 0u) << c.uri;
    }
}

class StoreSettingsFile : public ::testing::Test {
  protected:
    TempDir dir_;
    std::filesystem::path ini_ = dir_ / "norvane.ini";
};

TEST_F(StoreSettingsFile, TheDatabaseSectionNamesTheStore) {
    struct Case {
        std::string text;  // the settings file; empty: no file
        bool ok;
        store::Engine engine;
        std::string conninfo;  // or what the message says
    };
    const Case cases[] = {
        {"", true, store::Engine::Sqlite, ""},
        {"[CONFIG]\nMEM_BUFFER=335544320\n", true, store::Engine::Sqlite, ""},
        {"[Database]\nEngine=\n", true, store::Engine::Sqlite, ""},
        {"[database]\nengine=SQLite\nConnection=host=db1\n", true, store::Engine::Sqlite, ""},
        {"[Database]\nEngine=PostgreSQL\nConnection=host=db1 dbname=norvane\n", true,
         store::Engine::PostgreSql, "host=db1 dbname=norvane"},
        {"[Database]\nEngine=postgresql\n", true, store::Engine::PostgreSql, ""},
        {"[Database]\nEngine=mysql\n", false, store::Engine::Sqlite,
         "engine in [Database] Engine=mysql"},
        {"[Database]\nEngine=postgresql\nConnection=postgresql://dnc:secret@db1/n\n", false,
         store::Engine::Sqlite, "([Database] Connection=) holds a password"},
        // Not used by SQLite, but written in the file all the same.
        {"[Database]\nEngine=sqlite\nConnection=password=secret\n", false, store::Engine::Sqlite,
         "holds a password"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(ini_);
        if (!c.text.empty()) writeFile(ini_, c.text);
        auto address = storeFromSettings(ini_);
        ASSERT_EQ(address.isOk(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address->engine, c.engine) << c.text;
            EXPECT_EQ(address->conninfo, c.conninfo) << c.text;
        } else {
            EXPECT_THAT(address.status().message(), HasSubstr(c.conninfo)) << c.text;
            EXPECT_THAT(address.status().message(), HasSubstr(ini_.string())) << c.text;
        }
    }
}

TEST_F(StoreSettingsFile, WritingTheStoreKeepsTheFilesOtherLines) {
    writeFile(ini_, "; seat 4\n[CONFIG]\nMEM_BUFFER=1000\n");
    const store::StoreAddress server{store::Engine::PostgreSql, "host=db1 dbname=norvane"};
    ASSERT_TRUE(writeStoreSettings(ini_, server).isOk());
    auto read = storeFromSettings(ini_);
    ASSERT_TRUE(read.isOk());
    EXPECT_EQ(*read, server);
    EXPECT_THAT(readFile(ini_), HasSubstr("; seat 4\n[CONFIG]\nMEM_BUFFER=1000\n"));

    // Back to the files: the connection stays for a later move back.
    ASSERT_TRUE(writeStoreSettings(ini_, store::StoreAddress{}).isOk());
    read = storeFromSettings(ini_);
    ASSERT_TRUE(read.isOk());
    EXPECT_EQ(read->engine, store::Engine::Sqlite);
    EXPECT_THAT(readFile(ini_), HasSubstr("Connection=host=db1 dbname=norvane"));

    // A password is never written.
    const std::string before = readFile(ini_);
    EXPECT_FALSE(
        writeStoreSettings(ini_, {store::Engine::PostgreSql, "host=db2 password=secret"}).isOk());
    EXPECT_EQ(readFile(ini_), before);
}

TEST(StoreOption, SqliteOrAConnection) {
    auto files = storeFromOption(" SQLite ");
    ASSERT_TRUE(files.isOk());
    EXPECT_EQ(files->engine, store::Engine::Sqlite);
    auto server = storeFromOption("host=/tmp/pg dbname=norvane");
    ASSERT_TRUE(server.isOk());
    EXPECT_EQ(*server,
              (store::StoreAddress{store::Engine::PostgreSql, "host=/tmp/pg dbname=norvane"}));
    auto secret = storeFromOption("postgresql://dnc:secret@db1/norvane");
    ASSERT_FALSE(secret.isOk());
    EXPECT_THAT(secret.status().message(), HasSubstr("--database holds a password"));
}

TEST(StoreDescription, NamesEngineHostAndDatabaseNeverAPassword) {
    struct Case {
        store::StoreAddress address;
        std::string_view shown;
    };
    const Case cases[] = {
        {{}, "SQLite files in /seat/data"},
        {{store::Engine::PostgreSql, "host=db1 port=5433 dbname=norvane user=dnc"},
         "PostgreSQL database norvane on host db1, port 5433, user dnc"},
        {{store::Engine::PostgreSql, "postgresql://dnc:secret@db1/norvane?sslmode=require"},
         "PostgreSQL database norvane on host db1, user dnc, sslmode require"},
        {{store::Engine::PostgreSql, "hostaddr=10.0.0.5 dbname=n password=secret"},
         "PostgreSQL database n on host 10.0.0.5"},
        {{store::Engine::PostgreSql, ""},
         "PostgreSQL database (libpq's default) on host (libpq's default)"},
        {{store::Engine::PostgreSql, "service=norvane"},
         "PostgreSQL database (libpq's default) on host (libpq's default), service norvane"},
    };
    for (const Case& c : cases) {
        const std::string shown = describeStore(c.address, "/seat/data");
        EXPECT_EQ(shown, c.shown) << c.address.conninfo;
        EXPECT_THAT(shown, Not(HasSubstr("secret")));
    }
}

}  // namespace
}  // namespace norvane::program
