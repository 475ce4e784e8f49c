#pragma once
// The generated data of the scrub benchmarks (scrub_bench, audit_bench): a national list of
// numbers over 24 area codes and a call list of 8 columns, two of them phone numbers written in
// the usual ways (a few blank, incomplete or in area codes without national data).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "formats/writer_table.h"
#include "framework/clock.h"
#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::bench {

inline constexpr int kFirstArea = 201;
inline constexpr int kAreaStep = 29;
inline constexpr int kAreaCount = 24;

[[noreturn]] inline void fail(const Status& status) {
    std::fprintf(stderr, "%s\n", status.message().c_str());
    std::exit(1);
}

inline std::string phoneText(std::mt19937_64& random, int areaCount = kAreaCount) {
    const int pick = int(random() % 100);
    if (pick < 4) return "";
    if (pick < 6) return fmt::format("555-{:04}", random() % 10000);  // incomplete
    const int area = pick < 8 ? 999 : kFirstArea + int(random() % areaCount) * kAreaStep;
    const unsigned exchange = 200 + unsigned(random() % 800);
    const unsigned line = unsigned(random() % 10000);
    switch (pick % 4) {
        case 0:
            return fmt::format("({}) {}-{:04}", area, exchange, line);
        case 1:
            return fmt::format("{}-{}-{:04}", area, exchange, line);
        case 2:
            return fmt::format("{}{}{:04}", area, exchange, line);
        default:
            return fmt::format("1-{}-{}-{:04}", area, exchange, line);
    }
}

// The call list's records, made one after the other from a fixed seed.
class CallListRecords final : public formats::RowSource {
  public:
    explicit CallListRecords(long records) : records_(records) {}
    static std::vector<formats::OutputColumn> columns() {
        return {{"FIRST", 10}, {"LAST", 10}, {"ADDRESS", 25}, {"CITY", 10},
                {"STATE", 2},  {"ZIP", 5},   {"HOME", 16},    {"WORK", 16}};
    }
    std::size_t rowCount() const override { return std::size_t(records_); }
    Status rewind() override {
        random_.seed(1122);
        next_ = 0;
        return Status::ok();
    }
    Result<bool> next(formats::OutputRow& row) override {
        static const char* const kFirst[] = {"Mary",   "John",  "Patricia",
                                             "Robert", "Linda", "Michael"};
        static const char* const kLast[] = {"Smith", "Johnson", "Williams", "O'Brien", "Garcia"};
        static const char* const kCity[] = {"New York", "Miami", "Dallas", "Portland", "Denver"};
        static const char* const kState[] = {"NY", "FL", "TX", "OR", "CO"};
        if (next_ == records_) return false;
        ++next_;
        const std::size_t c = random_() % 5;
        row.resize(8);
        row[0] = kFirst[random_() % 6];
        row[1] = kLast[random_() % 5];
        const auto house = random_() % 9000 + 100;
        row[2] = fmt::format("{} Main St, Apt {}", house, random_() % 40 + 1);
        row[3] = kCity[c];
        row[4] = kState[c];
        row[5] = fmt::format("{:05}", random_() % 100000);
        row[6] = phoneText(random_);
        row[7] = phoneText(random_);
        return true;
    }

  private:
    long records_;
    long next_ = 0;
    std::mt19937_64 random_{1122};
};

// The call list as comma-separated values, every value quoted, the names line not.
inline void writeCallList(const std::filesystem::path& file, long records) {
    CallListRecords source(records);
    (void)source.rewind();
    std::string text = "FIRST,LAST,ADDRESS,CITY,STATE,ZIP,HOME,WORK\r\n";
    std::ofstream out(file, std::ios::binary);
    formats::OutputRow row;
    while (*source.next(row)) {
        for (std::size_t i = 0; i < row.size(); ++i) text += (i ? ",\"" : "\"") + row[i] + "\"";
        text += "\r\n";
        if (text.size() > (1 << 20)) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

// Fills the national table of `dataDir` with `total` numbers, each valid local number of each area
// code held with the same chance, and gives each area code its ACSTATS row, updated now.
inline void fillNationalList(const std::filesystem::path& dataDir, long total) {
    std::mt19937_64 random(20261222);
    const double density = double(total) / kAreaCount / 8'000'000.0;
    auto session = std::move(*store::DataSession::open(dataDir));
    auto national = session->useNational(store::OpenMode::Exclusive);
    if (!national.isOk()) fail(national.status());
    if (Status s = session->begin(); !s.isOk()) fail(s);
    std::vector<std::uint32_t> phones;
    std::bernoulli_distribution held(density);
    for (int a = 0; a < kAreaCount; ++a) {
        phones.clear();
        for (std::uint32_t phone = 2'000'000; phone <= 9'999'999; ++phone)
            if (held(random)) phones.push_back(phone);
        if (Status s = (*national)->appendNumbers(kFirstArea + a * kAreaStep, phones); !s.isOk())
            fail(s);
    }
    if (Status s = session->commit(); !s.isOk()) fail(s);
    auto stats = session->useTable("ACSTATS");
    for (int a = 0; a < kAreaCount; ++a)
        if (Status s =
                (*stats)->append({std::string("NDNC"), std::to_string(kFirstArea + a * kAreaStep),
                                  std::int64_t{0}, false, framework::clock().now()});
            !s.isOk())
            fail(s);
}

}  // namespace norvane::bench
