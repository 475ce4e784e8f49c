// Every reader answers a damaged file with its table or an error, never a crash, a hang or a read
// out of bounds: each fixture and corpus file is cut short at many offsets and has bytes changed.
// (Run this under -fsanitize=address to see out-of-bounds reads.)

#include <gtest/gtest.h>

#include <random>

#include "formats/dbf_reader.h"
#include "formats/worksheet_reader.h"
#include "reader_test_support.h"

namespace norvane::formats {
namespace {

struct Input {
    std::string name;
    std::string bytes;
    std::optional<std::string> memo;  // a table's memo file
};

std::vector<Input> inputs() {
    std::vector<Input> all;
    auto add = [&](const std::filesystem::path& file) {
        std::string ext = file.extension().string();
        for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (ext == ".dbt" || ext == ".fpt" || ext == ".py" || ext == ".csv" || ext == ".md" ||
            file.filename() == "LICENSE") {
            return;
        }
        Input input{file.filename().string(), norvane::testing::readFile(file), std::nullopt};
        if (ext == ".dbf") {
            for (const char* memoExt : {".dbt", ".fpt"}) {
                auto memo = file;
                memo.replace_extension(memoExt);
                if (std::filesystem::exists(memo)) input.memo = norvane::testing::readFile(memo);
            }
        }
        all.push_back(std::move(input));
    };
    for (const auto& entry : std::filesystem::directory_iterator(testing::fixture(""))) add(entry);
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(norvane::testing::corpusDir())) {
        // The readers' inputs, not the licence notes.
        auto ext = entry.path().extension();
        if (entry.is_regular_file() && ext != ".md" && entry.path().filename() != "LICENSE")
            add(entry.path());
    }
    return all;
}

bool isTable(const Input& input) {
    auto dot = input.name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : input.name.substr(dot);
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == ".dbf";
}

// Parses and reports whether a table came back; all that matters is that it returns.
bool parse(const Input& input, const std::string& bytes, const std::optional<std::string>& memo) {
    if (isTable(input)) {
        auto table = parseDbf(bytes, memo ? std::optional<std::string_view>(*memo) : std::nullopt);
        if (table.isOk()) {
            for (const auto& row : table->rows) EXPECT_EQ(row.size(), table->columns.size());
        }
        return table.isOk();
    }
    auto table = parseWorksheet(bytes);
    if (table.isOk()) {
        for (const auto& row : table->rows) EXPECT_EQ(row.size(), table->columns.size());
    } else {
        EXPECT_FALSE(table.status().message().empty());
    }
    return table.isOk();
}

TEST(ReaderFuzz, TruncatedFilesReturn) {
    for (const auto& input : inputs()) {
        SCOPED_TRACE(input.name);
        const std::string& bytes = input.bytes;
        std::vector<std::size_t> cuts;
        for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 600); ++i)
            cuts.push_back(i);
        for (std::size_t k = 1; k <= 200; ++k) cuts.push_back(bytes.size() * k / 201);
        std::size_t loaded = 0;
        for (std::size_t cut : cuts) {
            // Whole files of the fixtures load; cut ones mostly fail, a few still make a table
            // (a cut inside padding after the data).
            loaded += parse(input, bytes.substr(0, cut), input.memo);
        }
        EXPECT_TRUE(parse(input, bytes, input.memo));
        if (input.memo) {
            for (std::size_t k = 0; k <= 20; ++k) {
                parse(input, bytes, input.memo->substr(0, input.memo->size() * k / 20));
            }
        }
        (void)loaded;
    }
}

TEST(ReaderFuzz, ChangedBytesReturn) {
    std::mt19937 random(20260101);
    for (const auto& input : inputs()) {
        SCOPED_TRACE(input.name);
        if (input.bytes.empty()) continue;
        for (int trial = 0; trial < 300; ++trial) {
            std::string bytes = input.bytes;
            // One to three bytes changed, mostly near the start where headers and lengths are.
            int changes = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < changes; ++k) {
                std::size_t limit =
                    (trial % 2) ? bytes.size() : std::min<std::size_t>(bytes.size(), 1024);
                std::size_t at = random() % limit;
                switch (random() % 3) {
                    case 0:
                        bytes[at] = static_cast<char>(bytes[at] ^ (1 + random() % 255));
                        break;
                    case 1:
                        bytes[at] = '\xFF';
                        break;
                    default:
                        bytes[at] = '\0';
                        break;
                }
            }
            parse(input, bytes, input.memo);
            if (input.memo && !input.memo->empty()) {
                std::string memo = *input.memo;
                memo[random() % memo.size()] = static_cast<char>(random());
                parse(input, input.bytes, memo);
            }
        }
    }
}

}  // namespace
}  // namespace norvane::formats
