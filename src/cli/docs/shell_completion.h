#pragma once
// The bash completion of norvane-cli, written from its own CLI11 declarations: the commands, each
// command's options, the choices of an option whose values are listed (csv|xls|...), folders
// for a DIR and files for a FILE.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace norvane::cli::docs {

std::string bashCompletion(const CLI::App& program, const std::vector<const CLI::App*>& commands);

}  // namespace norvane::cli::docs
