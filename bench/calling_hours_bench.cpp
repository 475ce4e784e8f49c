// The calling-hours check of many numbers at one moment, on one core, as a scrub makes it: the
// shipped time-zone table and calling rules, numbers of every prefix the table holds (and a few
// it does not), with and without a record state.
//
//   calling_hours_bench [numbers]
//
// Default: 20,000,000 numbers. Prints the rate of the check from ten digits (CallingSnapshot),
// from a phone value as a call list writes it ("(212) 555-0100": digits read first), and with a
// record state beside each number; the target is 10 million checks a second or more.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/resource_files.h"
#include "hours/calling_hours.h"
#include "hours/moment.h"

using namespace norvane;
using Clock = std::chrono::steady_clock;

namespace {

std::size_t sink = 0;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 20'000'000;
    auto tables = hours::CallingHours::loadShipped(std::filesystem::current_path(),
                                                   framework::runningExecutable());
    if (!tables.isOk()) {
        std::fprintf(stderr, "%s\n", tables.status().message().c_str());
        return 1;
    }
    const hours::ZoneTable& zones = tables->zones();
    std::mt19937_64 random(20);
    std::string digits, texts;
    std::vector<std::uint32_t> textEnds;
    std::vector<std::string> states = {"", "TX", "FL", "NY", "WA", "CA"};
    std::vector<std::uint8_t> stateOf;
    digits.reserve(std::size_t(count) * 10);
    texts.reserve(std::size_t(count) * 15);
    for (long i = 0; i < count; ++i) {
        // Mostly prefixes of the table, padded with random digits; one in fifty unknown.
        std::string number;
        if (random() % 50 == 0) {
            number = fmt::format("999{:07}", random() % 10'000'000);
        } else {
            number = zones.entry(int(random() % zones.size())).prefix;
            while (number.size() < 10) number += char('0' + random() % 10);
        }
        digits += number;
        texts +=
            fmt::format("({}) {}-{}", number.substr(0, 3), number.substr(3, 3), number.substr(6));
        textEnds.push_back(std::uint32_t(texts.size()));
        stateOf.push_back(std::uint8_t(random() % states.size()));
    }
    const auto at = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::printf("%ld numbers over %zu prefixes, at one moment\n", count, zones.size());

    {
        hours::CallingSnapshot snapshot(*tables, at);
        std::size_t sum = 0;
        auto start = Clock::now();
        for (long i = 0; i < count; ++i)
            sum += snapshot.indexOf(std::string_view(digits).substr(std::size_t(i) * 10, 10));
        const double s = seconds(start);
        std::printf("  from ten digits          %.3f s: %.1f million checks/s (%zu answers)\n", s,
                    count / s / 1e6, snapshot.size());
        sink += sum;
    }
    {
        hours::CallingSnapshot snapshot(*tables, at);
        std::size_t sum = 0;
        auto start = Clock::now();
        std::size_t from = 0;
        for (long i = 0; i < count; ++i) {
            char ten[10];
            const std::string_view value(texts.data() + from, textEnds[std::size_t(i)] - from);
            from = textEnds[std::size_t(i)];
            sum += hours::tenDigits(value, ten) ? snapshot.indexOf(std::string_view(ten, 10)) : 0;
        }
        const double s = seconds(start);
        std::printf("  from phone values        %.3f s: %.1f million checks/s\n", s,
                    count / s / 1e6);
        sink += sum;
    }
    {
        hours::CallingSnapshot snapshot(*tables, at);
        std::size_t sum = 0;
        auto start = Clock::now();
        for (long i = 0; i < count; ++i)
            sum += snapshot.indexOf(std::string_view(digits).substr(std::size_t(i) * 10, 10),
                                    states[stateOf[std::size_t(i)]]);
        const double s = seconds(start);
        std::printf("  with a record state      %.3f s: %.1f million checks/s (%zu answers)\n", s,
                    count / s / 1e6, snapshot.size());
        sink += sum;
    }
    // The first check of each distinct answer works out its next opening: the cost a scrub pays
    // once per prefix and state. At 03:30 on the Sunday the clocks go forward in New York almost
    // every number is closed, so that each searches for its opening.
    {
        auto start = Clock::now();
        hours::CallingSnapshot snapshot(*tables,
                                        *hours::parseMoment("2026-03-08T07:30:00Z", nullptr));
        for (std::size_t e = 0; e < zones.size(); ++e) {
            std::string number = zones.entry(int(e)).prefix;
            while (number.size() < 10) number += '0';
            (void)snapshot.indexOf(number);
        }
        std::printf("  every prefix's first check: %.3f s for %zu\n", seconds(start), zones.size());
    }
    return sink == 1 ? 2 : 0;  // the sums are used, so no loop is left out
}
