#pragma once
// The CLI11 side of the commands: the parser of a command's declared options, the synopsis that
// lists them, and the help that shows it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace norvane::cli {

// A parser named after the command, described by its usage line, holding what it declares (the
// last of a repeated single-value option wins, as it always has).
std::unique_ptr<CLI::App> declaredOptions(Command& command);

// "NAME", "[--flag]", "[--option VALUE]", "[--many VALUE]...", "ARG", "[MORE...]": the parser's
// name, then every option and argument it declares, in the order declared.
std::vector<std::string> synopsis(const CLI::App& app);

// The items on lines of at most `width` characters (an item longer than that has a line of its
// own), each line after the first indented by `indent` blanks.
std::string wrapped(const std::vector<std::string>& items, std::size_t width, std::size_t indent);

// CLI11's help with the synopsis as its usage line: "Usage: PREFIX NAME [OPTIONS...] TAIL".
class SynopsisFormatter : public CLI::Formatter {
  public:
    explicit SynopsisFormatter(std::string prefix = "", std::string tail = "")
        : prefix_(std::move(prefix)), tail_(std::move(tail)) {}
    std::string make_usage(const CLI::App* app, std::string name) const override;

  private:
    std::string prefix_;
    std::string tail_;
};

// Options that take one value each time they are given: `--field A --field B`, never
// `--field A B`.
inline CLI::Option* oneValueEach(CLI::Option* option) {
    return option->allow_extra_args(false);
}

}  // namespace norvane::cli
