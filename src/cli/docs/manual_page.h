#pragma once
// The manual pages norvane(1) and norvane-cli(1), written from the programs' own CLI11
// declarations, so that they list every command and option that --help lists.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace norvane::cli::docs {

// A manual page for section 1 of a program whose parser is `program`, with one subsection per
// parser in `commands` (norvane-cli's commands; none for the desktop program). The prose
// around the options is the page's own, chosen by the program's name.
std::string manualPage(const CLI::App& program, const std::vector<const CLI::App*>& commands,
                       const std::string& version);

// `text` as roff text: backslashes and hyphens escaped, a line that would start a request
// guarded.
std::string roffText(const std::string& text);

}  // namespace norvane::cli::docs
