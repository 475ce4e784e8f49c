// The manual pages and the bash completion against what --help prints.
#include "cli/docs/manual_page.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <set>
#include <sstream>

#include "app/desktop_arguments.h"
#include "cli/cli.h"
#include "cli/command_options.h"
#include "cli_run.h"
#include "temp_dir.h"

namespace norvane::cli {
namespace {

using testing::runCliIn;

// The option names (--name, -x) and the argument names in the first column of a help text's
// Options: and Positionals: lists ("  -h,--help", "  --out FILE", "  FILE REQUIRED").
std::set<std::string> listedNames(const std::string& help) {
    std::set<std::string> names;
    std::istringstream lines(help);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Options:" || line == "Positionals:") {
            inList = true;
        } else if (line.empty() || line[0] != ' ') {
            inList = false;
        } else if (inList && line.size() > 2 && line[2] != ' ') {
            std::istringstream column(line.substr(2, line.find("  ", 2) - 2));
            std::string first;
            column >> first;
            if (first[0] != '-') {
                names.insert(first);
                continue;
            }
            std::istringstream both(first);
            for (std::string name; std::getline(both, name, ',');) names.insert(name);
        }
    }
    return names;
}

// How the page lists an option (in bold) or an argument (in italics) in its option list.
std::string listed(const std::string& name) {
    return (name[0] == '-' ? "\\fB" : "\\fI") + docs::roffText(name);
}

// The part of a page from ".SS name" to the next subsection or section.
std::string subsection(const std::string& page, const std::string& name) {
    const std::string head = ".SS " + docs::roffText(name) + "\n";
    std::size_t start = page.find(head);
    if (start == std::string::npos) return {};
    std::size_t end = std::min(page.find("\n.SS ", start + 1), page.find("\n.SH ", start + 1));
    return page.substr(start, end - start);
}

struct Pages {
    std::vector<std::unique_ptr<Command>> commands = allCommands();
    ProgramOptions options;
    std::unique_ptr<CLI::App> program = programParser(options, commands);
    std::vector<std::unique_ptr<CLI::App>> parsers;
    std::vector<const CLI::App*> commandParsers;
    Pages() {
        for (const auto& command : commands) {
            parsers.push_back(declaredOptions(*command));
            commandParsers.push_back(parsers.back().get());
        }
    }
};

TEST(ManualPage, NorvaneCliListsEveryCommandWithEveryOptionItsHelpShows) {
    Pages pages;
    const std::string page = docs::manualPage(*pages.program, pages.commandParsers, "1.2.3");
    norvane::testing::TempDir dir;
    auto help = runCliIn(dir.path(), {"--help"});
    ASSERT_EQ(help.status, 0);
    const std::string options = page.substr(0, page.find(".SH COMMANDS"));
    for (const std::string& name : listedNames(help.out.substr(0, help.out.find("Commands:"))))
        EXPECT_NE(options.find(listed(name)), std::string::npos) << name;
    ASSERT_FALSE(pages.commands.empty());
    for (const auto& command : pages.commands) {
        const std::string name(command->name());
        ASSERT_NE(help.out.find("  " + name), std::string::npos) << name;
        const std::string section = subsection(page, name);
        ASSERT_FALSE(section.empty()) << name << " has no subsection";
        auto own = runCliIn(dir.path(), {name, "--help"});
        ASSERT_EQ(own.status, 0) << name;
        std::set<std::string> names = listedNames(own.out);
        names.erase("-h");
        names.erase("--help");  // said once for every command
        for (const std::string& option : names)
            EXPECT_NE(section.find(listed(option)), std::string::npos) << name << " " << option;
    }
    EXPECT_NE(page.find("Norvane 1.2.3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));  // --help touched no working folder
}

TEST(ManualPage, NorvaneListsTheDesktopProgramsOptions) {
    app::DesktopArguments given;
    auto parser = app::desktopParser(given);
    const std::string page = docs::manualPage(*parser, {}, "1.2.3");
    const std::set<std::string> names = listedNames(parser->help());
    EXPECT_TRUE(names.count("--workdir") && names.count("DIR"));
    for (const std::string& name : names)
        EXPECT_NE(page.find(listed(name)), std::string::npos) << name;
    EXPECT_NE(page.find("Norvane in the user's home folder"), std::string::npos);
    EXPECT_EQ(page.find(".SH COMMANDS"), std::string::npos);
}

// roff takes a backslash, a hyphen and a line that starts with a dot or a quote as its own.
TEST(ManualPage, RoffText) {
    struct Case {
        const char* text;
        const char* roff;
    } cases[] = {
        {"--out FILE", "\\-\\-out FILE"}, {"C:\\data", "C:\\edata"},      {".hidden", "\\&.hidden"},
        {"a\n'quoted", "a\n\\&'quoted"},  {"mid.dle 'x'", "mid.dle 'x'"},
    };
    for (const Case& c : cases) EXPECT_EQ(docs::roffText(c.text), c.roff) << c.text;
}

}  // namespace
}  // namespace norvane::cli
