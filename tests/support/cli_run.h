#pragma once
// Runs norvane-cli in-process on a working folder, capturing what it prints. Tests that use it
// link norvane_cli, and live in tests/cli.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace norvane::testing {

struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

inline CliRun runCliIn(const std::filesystem::path& workDir, const std::vector<std::string>& args) {
    std::vector<std::string> full{"norvane-cli", "--workdir", workDir.string()};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<const char*> argv;
    for (const auto& arg : full) argv.push_back(arg.c_str());
    std::ostringstream out, err;
    int status = cli::runCli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

}  // namespace norvane::testing
