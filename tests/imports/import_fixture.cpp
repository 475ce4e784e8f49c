/*
 * Sets up the tables and import folder a test works on, fills them, and reads the results back as
 * plain strings. The seeding and reading helpers share the same text forms, so a test can compare
 * what it seeded with what it finds. Each helper that touches tables opens a session of its own
 * and lets it go on return; those that write open the tables exclusively and work between begin
 * and commit. SetUp has to run first, since it creates the tables. What the import showed or asked
 * is held by the recording ports, which boxes() reads.
 */
#include "import_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <fmt/format.h>

#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"

namespace norvane::imports::testing {
namespace {

std::unique_ptr<store::DataSession> openSession(const std::filesystem::path& dataDir) {
    auto session = store::DataSession::open(dataDir);
    EXPECT_TRUE(session.isOk()) << session.status().message();
    return std::move(*session);
}

// The assertion leaves only this function: a bad status is recorded as a failure and the caller
// runs on.
void check(const Status& status) {
    ASSERT_TRUE(status.isOk()) << status.message();
}

}  // namespace

// The stamp is read as local time, and all six parts must be there. The C calendar counts years
// from 1900 and months from 0, so 2026-03 becomes 126 and 2.
std::time_t localTime(const std::string& stamp) {
    std::tm tm{};
    EXPECT_EQ(std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                          &tm.tm_hour, &tm.tm_min, &tm.tm_sec),
              6);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // Lets mktime work out whether daylight saving applies on that date; a fixed value could move
    // the time by an hour.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
              bool stored) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipEntry& entry : entries) {
        // The final 0 leaves the buffer with the caller. libzip reads it only when the archive is
        // closed, so the entries must stay alive and unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        ASSERT_NE(source, nullptr);
        zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        if (stored)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        if (!entry.stamp.empty())
            zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), localTime(entry.stamp),
                               0);
    }
    // The archive is written here and not before, so trouble with the content or the disk shows up
    // in this result.
    ASSERT_EQ(zip_close(archive), 0);
}

// The two null ports are not provided, so code run through this fixture must not need them.
ImportTest::ImportTest()
    : ports_(framework::Ports{&prompter_, &progress_, &status_, nullptr, nullptr, &busy_}) {}

void ImportTest::SetUp() {
    work_.root = dir_.path();
    check(store::dbcbuilder(store::kCreateAll, "norvane", work_.dataDir()));
    ASSERT_TRUE(store::checksys(work_.dataDir()).isOk());
    // Data of this version: norvane-cli's structure check asks nothing.
    check(store::writeVersionFile(work_.root, program::programFileVersion()));
    // The folder lies inside the work root, and its name appears in an expected message, so
    // renaming it breaks that test.
    importDir_ = dir_ / "import";
    std::filesystem::create_directories(importDir_);
}

std::filesystem::path ImportTest::file(const std::string& name, const std::string& text,
                                       const std::string& stamp) {
    auto path = importDir_ / name;
    norvane::testing::writeFile(path, text);
    // The stamp is set after the text is written, because writing would move the file's time to
    // now. The readers take it as the stamp of area-code rows, so tests can expect an exact value.
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = localTime(stamp);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
}

// Records come in order of area code and number, not in the order they were stored, and those
// marked deleted are left out. The number is padded to seven digits: 12 reads "0000012".
std::vector<std::string> ImportTest::numbers() {
    std::vector<std::string> out;
    auto session = openSession(dataDir());
    auto national = session->useNational();
    EXPECT_TRUE(national.isOk()) << national.status().message();
    if (!national.isOk()) return out;
    Status scanned = (*national)->scan({}, [&](const store::Record& record) {
        out.push_back(fmt::format("{}/{:07}", std::get<std::string>(record.values[0]),
                                  std::get<std::int64_t>(record.values[1])));
        return true;
    });
    EXPECT_TRUE(scanned.isOk()) << scanned.message();
    return out;
}

// Unlike numbers(), this counts records marked deleted too, which shows whether a replacement has
// left them in the table. A failure gives -1, which no real count can equal.
std::int64_t ImportTest::recordCount() {
    auto session = openSession(dataDir());
    auto national = session->useNational();
    if (!national.isOk()) return -1;
    auto count = (*national)->recordCount();
    return count.isOk() ? *count : -1;
}

std::vector<std::string> ImportTest::acstats() {
    std::vector<std::string> out;
    auto session = openSession(dataDir());
    auto table = session->useTable("ACSTATS");
    EXPECT_TRUE(table.isOk()) << table.status().message();
    if (!table.isOk()) return out;
    Status scanned = (*table)->scan({false, "typeac"}, [&](const store::Record& record) {
        out.push_back(fmt::format(
            "{}|{}|{}|{}|{}", std::get<std::string>(record.values[0]),
            std::get<std::string>(record.values[1]), std::get<std::int64_t>(record.values[2]),
            std::get<bool>(record.values[3]) ? "T" : "F",
            store::storageDateTime(std::get<store::DateTime>(record.values[4]))));
        return true;
    });
    EXPECT_TRUE(scanned.isOk()) << scanned.message();
    return out;
}

void ImportTest::seedNumbers(const std::vector<std::string>& records) {
    auto session = openSession(dataDir());
    auto national = session->useNational(store::OpenMode::Exclusive);
    ASSERT_TRUE(national.isOk()) << national.status().message();
    check(session->begin());
    for (const std::string& record : records) {
        // The positions are fixed: three digits, a slash, then the number from the fifth character
        // on.
        int areacode = std::stoi(record.substr(0, 3));
        auto phone = static_cast<std::uint32_t>(std::stoul(record.substr(4)));
        check((*national)->appendNumber(areacode, phone));
    }
    check(session->commit());
}

void ImportTest::seedDelete(int areacode, std::uint32_t phone) {
    auto session = openSession(dataDir());
    auto national = session->useNational(store::OpenMode::Exclusive);
    ASSERT_TRUE(national.isOk()) << national.status().message();
    check(session->begin());
    ASSERT_TRUE((*national)->deleteNumber(areacode, phone).isOk());
    check(session->commit());
}

// Empties both tables in one transaction, for tests that load several times in a loop. The
// recorded progress and boxes stay; a test that checks them per round must clear them itself.
void ImportTest::clearTables() {
    auto session = openSession(dataDir());
    auto national = session->useNational(store::OpenMode::Exclusive);
    auto table = session->useTable("ACSTATS", store::OpenMode::Exclusive);
    ASSERT_TRUE(national.isOk() && table.isOk());
    check(session->begin());
    check((*national)->zap());
    check((*table)->zap());
    check(session->commit());
}

void ImportTest::seedStats(const std::vector<std::string>& rows) {
    auto session = openSession(dataDir());
    auto table = session->useTable("ACSTATS", store::OpenMode::Exclusive);
    ASSERT_TRUE(table.isOk()) << table.status().message();
    check(session->begin());
    for (const std::string& row : rows) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Takes the parts that end in a bar; the rest of the row is added after the loop.
        // "OTHER|212|0|F|" thus still has five parts, the last an empty stamp.
        for (std::size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1)
            parts.push_back(row.substr(start, bar - start));
        parts.push_back(row.substr(start));
        ASSERT_EQ(parts.size(), 5u) << row;
        check((*table)->append({parts[0], parts[1], std::int64_t{std::stoll(parts[2])},
                                parts[3] == "T", store::dateTimeFromStorage(parts[4])}));
    }
    check(session->commit());
}

std::vector<std::string> ImportTest::boxes() const {
    std::vector<std::string> out;
    for (const auto& request : prompter_.requests())
        out.push_back(request.title + ": " + request.text);
    return out;
}

}  // namespace norvane::imports::testing
