#include "temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace norvane::testing {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("norvane-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path sourceDir() {
    if (const char* dir = std::getenv("NORVANE_SOURCE_DIR")) return dir;
    return std::filesystem::current_path();
}

std::filesystem::path corpusDir() {
    return sourceDir() / "tests" / "data" / "corpus";
}

}  // namespace norvane::testing
