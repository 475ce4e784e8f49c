// norvane-docs FOLDER: writes the manual pages norvane.1 and norvane-cli.1 and the bash completion
// norvane-cli into FOLDER, from the programs' own option declarations. The build runs it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/desktop_arguments.h"
#include "cli/cli.h"
#include "cli/command_options.h"
#include "cli/docs/manual_page.h"
#include "cli/docs/shell_completion.h"
#include "platform/version_record.h"

namespace {

// Replaces the file with the text, byte for byte because of the binary mode, and says on standard
// error when that fails.
bool write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also catches a failure that shows only then,
    // such as a full disk.
    out.close();
    if (out) return true;
    std::fprintf(stderr, "norvane-docs: cannot write %s\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace norvane;
    if (argc != 2) {
        std::fputs("usage: norvane-docs FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, the first write fails and
    // names the file.
    std::filesystem::create_directories(folder, ec);
    const std::string version = platform::currentVersionRecord().fileVersion;

    const auto commands = cli::allCommands();
    cli::ProgramOptions programOptions;
    auto program = cli::programParser(programOptions, commands);
    // This vector owns the parsers and commandParsers borrows them in the same order. Moving a
    // unique_ptr leaves its App where it is, so the borrowed pointers stay good.
    std::vector<std::unique_ptr<CLI::App>> parsers;
    std::vector<const CLI::App*> commandParsers;
    for (const auto& command : commands) {
        auto parser = cli::declaredOptions(*command);
        if (!parser)  // a command that parses its own arguments: its name and usage line
            parser = std::make_unique<CLI::App>(std::string(command->usage()),
                                                std::string(command->name()));
        commandParsers.push_back(parser.get());
        parsers.push_back(std::move(parser));
    }
    app::DesktopArguments desktopArguments;
    auto desktop = app::desktopParser(desktopArguments);

    // The && chain stops at the first file that cannot be written, and the exit status is then 1.
    const bool written =
        write(folder / "norvane-cli.1", cli::docs::manualPage(*program, commandParsers, version)) &&
        write(folder / "norvane.1", cli::docs::manualPage(*desktop, {}, version)) &&
        write(folder / "norvane-cli", cli::docs::bashCompletion(*program, commandParsers));
    return written ? 0 : 1;
}
