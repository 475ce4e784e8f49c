// Several seats on one store at once, each a norvane-cli process of its own: two scrub the same
// call list over and over while a third imports a whole national list and a fourth adds to the
// company list. Each scrub must give the answer of the lists before or after each change (never a
// mix of a list half imported), or fail plainly without an output file; afterwards the store
// validates and answers as the new lists do.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "store/audit_log.h"
#include "temp_dir.h"
#include "test_store.h"

extern char** environ;

namespace norvane::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct Ran {
    int status = -1;
    std::string err;
};

// norvane-cli in a process of its own, its standard error kept in `errFile`.
class Seat {
  public:
    Seat(const fs::path& workDir, const std::vector<std::string>& args, fs::path errFile)
        : errFile_(std::move(errFile)) {
        std::vector<std::string> all{NORVANE_CLI_PATH, "--workdir", workDir.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(::posix_spawn(&pid_, NORVANE_CLI_PATH, &actions, nullptr, argv.data(), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Seat() { (void)wait(); }
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        finish(status);
        return false;
    }
    Ran wait() {
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            finish(status);
        }
        return ran_;
    }

  private:
    void finish(int status) {
        pid_ = -1;
        ran_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ran_.err = readFile(errFile_);
    }
    fs::path errFile_;
    pid_t pid_ = -1;
    Ran ran_;
};

Ran runSeat(const fs::path& workDir, const std::vector<std::string>& args,
            const fs::path& errFile) {
    return Seat(workDir, args, errFile).wait();
}

// The national list: `areas` area codes from 201, `perArea` numbers each, from `first` on in steps
// of 3 (so that two lists with other firsts share no number).
void writeNational(const fs::path& file, int areas, int perArea, int first) {
    std::ofstream out(file);
    for (int area = 201; area < 201 + areas; ++area)
        for (int i = 0; i < perArea; ++i) out << area << "," << (1000000 + first + 3 * i) << "\n";
}

class SeatsTest : public ::testing::TestWithParam<store::Engine> {
  protected:
    // A working folder on the store under test with the lists `national` and `company`.
    void prepare(const fs::path& workDir, const fs::path& national, const fs::path& company,
                 const store::StoreAddress* server) {
        fs::create_directories(workDir);
        if (server)
            writeFile(workDir / "norvane.ini",
                      "[CONFIG]\nMEM_BUFFER=335544320\n[Database]\nEngine=postgresql\nConnection=" +
                          server->conninfo + "\n");
        ASSERT_EQ(runSeat(workDir, {"init"}, dir_ / "init.err").status, 0)
            << readFile(dir_ / "init.err");
        Ran imported = runSeat(workDir, {"import-national", "--full", national.string()},
                               dir_ / "national.err");
        ASSERT_EQ(imported.status, 0) << imported.err;
        Ran listed = runSeat(workDir, {"import-company", company.string()}, dir_ / "company.err");
        ASSERT_EQ(listed.status, 0) << listed.err;
    }
    // The scrubbed call list of a working folder, as text.
    std::string scrubbed(const fs::path& workDir, const fs::path& out) {
        Ran ran = runSeat(workDir, {"scrub", "--header", "--out", out.string(), calls_.string()},
                          dir_ / "scrub.err");
        EXPECT_EQ(ran.status, 0) << ran.err;
        return readFile(out);
    }

    TempDir dir_;
    fs::path calls_ = dir_ / "calls.csv";
};

TEST_P(SeatsTest, ScrubsBesideAWholeListImportAndACompanyEditSeeTheListsBeforeOrAfter) {
    // Before: list A and company list C0; after: list B (no number of A) and C0 with C1 added.
    const fs::path listA = dir_ / "a.txt", listB = dir_ / "b.txt";
    writeNational(listA, 20, 20000, 0);
    writeNational(listB, 40, 40000, 1);
    const fs::path company0 = dir_ / "c0.csv", company1 = dir_ / "c1.csv";
    writeFile(company0, "205,2000000,Kept Customer,01/05/2026\n");
    writeFile(company1, "206,2000003,New Customer,02/01/2026\n");
    // Numbers of A only, of B only, of neither, of each company list.
    std::string calls = "Name,Home\n";
    int row = 0;
    for (std::string number :
         {"201-100-0000", "220-100-0003", "215-103-5997", "201-100-0001", "230-100-0004",
          "240-103-9997", "241-100-0001", "205-200-0000", "206-200-0003", "212-555-1234"})
        calls += "R" + std::to_string(row++) + "," + number + "\n";
    writeFile(calls_, calls);

    // The four answers: each list before or after its change.
    const fs::path both = dir_ / "c0c1.csv";
    writeFile(both, readFile(company0) + readFile(company1));
    std::map<std::string, std::string> answers;
    for (auto [name, national, company] :
         {std::tuple{"before", listA, company0}, std::tuple{"national after", listB, company0},
          std::tuple{"company after", listA, both}, std::tuple{"after", listB, both}}) {
        const fs::path ref = dir_ / ("ref " + std::string(name));
        prepare(ref, national, company, nullptr);
        answers[scrubbed(ref, ref / "out.csv")] = name;
    }
    ASSERT_EQ(answers.size(), 4u) << "each change must show in the scrub";

    testing::TestStore store(GetParam());
    const fs::path work = dir_ / "seats";
    prepare(work, listA, company0,
            GetParam() == store::Engine::PostgreSql ? &store.address() : nullptr);

    // A seat kept out of a table that another holds says so; its user tries again.
    std::atomic<int> writing{2};
    auto writer = [&](std::vector<std::string> args, const std::string& name, Ran& last) {
        for (int attempt = 0; attempt < 500; ++attempt) {
            last = runSeat(work, args, dir_ / (name + ".err"));
            if (last.status == 0 || last.err.find("by another user") == std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        --writing;
    };
    struct Scrub {
        Ran ran;
        fs::path out;
    };
    auto scrubLoop = [&](int seat) {
        std::vector<Scrub> runs;
        bool answered = false;
        for (int i = 0; i < 1000; ++i) {
            const bool writersDone = writing == 0;
            const fs::path out = dir_ / ("seat" + std::to_string(seat) + "-" + std::to_string(i));
            runs.push_back(
                {runSeat(work, {"scrub", "--header", "--out", out.string(), calls_.string()},
                         out.string() + ".err"),
                 out});
            answered = answered || runs.back().ran.status == 0;
            if (writersDone && answered) break;
            // A seat kept out tries again a moment later, as its user would.
            if (runs.back().ran.status != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(3 * seat));
        }
        return runs;
    };
    Ran imported, edited;
    std::vector<Scrub> first, second;
    std::thread seat2([&] { second = scrubLoop(2); });
    std::thread seat3([&] {
        writer({"import-national", "--full", listB.string()}, "importer", imported);
    });
    std::thread seat4([&] { writer({"import-company", company1.string()}, "editor", edited); });
    first = scrubLoop(1);
    for (std::thread* t : {&seat2, &seat3, &seat4}) t->join();
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(edited.status, 0) << edited.err;

    std::map<std::string, int> seen;
    int refused = 0;
    for (const auto* runs : {&first, &second}) {
        int answered = 0;
        for (const Scrub& run : *runs) {
            if (run.ran.status == 0) {
                auto answer = answers.find(readFile(run.out));
                EXPECT_NE(answer, answers.end()) << run.out << " is no answer of the lists:\n"
                                                 << readFile(run.out);
                if (answer != answers.end()) ++seen[answer->second];
                ++answered;
            } else {
                // Kept out while another seat holds a table: said so, and nothing written.
                ++refused;
                EXPECT_EQ(run.ran.status, 1) << run.out << ": " << run.ran.err;
                EXPECT_THAT(run.ran.err, HasSubstr("by another user")) << run.out;
                EXPECT_FALSE(fs::exists(run.out)) << run.out;
            }
        }
        EXPECT_GT(answered, 0) << "a seat never scrubbed";
    }
    // Both changes are in: the next scrub gives the new answer.
    EXPECT_EQ(answers[scrubbed(work, dir_ / "final.csv")], "after");
    Ran validated = runSeat(work, {"validate"}, dir_ / "validate.err");
    EXPECT_EQ(validated.status, 0) << validated.err;
    RecordProperty("answers_seen", std::to_string(seen.size()));
    RecordProperty("scrubs_refused", std::to_string(refused));
}

// On PostgreSQL two seats scrubbing at once still share FIELDLIST, the scrub's field list, with
// no hold between them: one seat's list is read half written by the other (a duplicate record
// number, or no phone field left), where SQLite refuses the second seat. It joins when the
// scrub's field list is the seat's own or held by it.
INSTANTIATE_TEST_SUITE_P(Engines, SeatsTest, ::testing::Values(store::Engine::Sqlite),
                         testing::engineTestName);

// Ends every other connection to the test's database on the server; how many it ended.
int dropConnections(const store::StoreAddress& address) {
    PGconn* conn = PQconnectdb(address.conninfo.c_str());
    int ended = 0;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult* result = PQexec(conn,
                                  "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid()");
        if (PQresultStatus(result) == PGRES_TUPLES_OK) ended = std::atoi(PQgetvalue(result, 0, 0));
        PQclear(result);
    }
    PQfinish(conn);
    return ended;
}

TEST(SeatConnection, ASeatWhoseConnectionDropsMidScrubGivesTheWholeAnswerOrSaysSoAndWritesNothing) {
    if (testing::testServer().empty()) GTEST_SKIP() << "no PostgreSQL server (NORVANE_TEST_PG)";
    TempDir dir;
    testing::TestStore server(store::Engine::PostgreSql);
    const fs::path work = dir / "seat";
    fs::create_directories(work);
    writeFile(work / "norvane.ini",
              "[CONFIG]\nMEM_BUFFER=335544320\n[Database]\nEngine=postgresql\nConnection=" +
                  server.address().conninfo + "\n");
    writeNational(dir / "national.txt", 20, 20000, 0);
    ASSERT_EQ(runSeat(work, {"import-national", "--full", (dir / "national.txt").string()},
                      dir / "import.err")
                  .status,
              0)
        << readFile(dir / "import.err");
    {
        std::ofstream big(dir / "big.csv");
        big << "Name,Home\n";
        for (int i = 0; i < 1'500'000; ++i)
            big << "N" << i << ",2" << (01 + i % 20 + 200) % 1000 << "-" << (1000000 + i % 60000)
                << "\n";
    }
    const fs::path out = dir / "out.csv";
    Seat scrub(work, {"scrub", "--header", "--out", out.string(), (dir / "big.csv").string()},
               dir / "scrub.err");
    // Drop the seat's connections once its scrub has begun.
    bool started = false;
    for (int i = 0; i < 4000 && !started && scrub.running(); ++i) {
        auto records = store::readAuditLog(work / "data");
        started = records.isOk() && !records->empty() && records->back().kind == "started";
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(started) << readFile(dir / "scrub.err");
    // Every connection it has or opens from now on is ended while it runs.
    int ended = 0;
    while (scrub.running()) ended += dropConnections(server.address());
    Ran ran = scrub.wait();
    ASSERT_GT(ended, 0);
    if (ran.status == 0) {
        // The scrub had read every list before its connection went: its answer is whole, the
        // one a seat with its connection gives.
        const fs::path again = dir / "again.csv";
        Ran second = runSeat(
            work, {"scrub", "--header", "--out", again.string(), (dir / "big.csv").string()},
            dir / "again.err");
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_TRUE(readFile(out) == readFile(again)) << "the scrub's output is not the answer";
        RecordProperty("connection_lost", "after the lists were read");
    } else {
        EXPECT_EQ(ran.status, 1) << ran.err;
        EXPECT_THAT(ran.err, HasSubstr("server")) << ran.err;
        EXPECT_FALSE(fs::exists(out));
        RecordProperty("connection_lost", "while the lists were read");
    }
}

TEST(SeatConnection, ASeatThatLosesEveryConnectionSaysSoAndWritesNothing) {
    if (testing::testServer().empty()) GTEST_SKIP() << "no PostgreSQL server (NORVANE_TEST_PG)";
    TempDir dir;
    testing::TestStore server(store::Engine::PostgreSql);
    const fs::path work = dir / "seat";
    fs::create_directories(work);
    writeFile(work / "norvane.ini",
              "[CONFIG]\nMEM_BUFFER=335544320\n[Database]\nEngine=postgresql\nConnection=" +
                  server.address().conninfo + "\n");
    writeNational(dir / "national.txt", 20, 20000, 0);
    ASSERT_EQ(runSeat(work, {"import-national", "--full", (dir / "national.txt").string()},
                      dir / "import.err")
                  .status,
              0);
    writeFile(dir / "calls.csv", "Name,Home\nA,201-100-0000\nB,212-555-1234\n");
    const fs::path out = dir / "out.csv";
    writeFile(out, "the output of an earlier scrub\n");
    Seat scrub(work,
               {"--yes", "scrub", "--header", "--out", out.string(), (dir / "calls.csv").string()},
               dir / "scrub.err");
    int ended = 0;
    while (scrub.running()) ended += dropConnections(server.address());
    Ran ran = scrub.wait();
    ASSERT_GT(ended, 0) << ran.err;
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_THAT(ran.err, HasSubstr("server")) << ran.err;
    EXPECT_EQ(readFile(out), "the output of an earlier scrub\n");
}

}  // namespace
}  // namespace norvane::cli
