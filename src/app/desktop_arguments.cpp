/*
 * Turns the command line into a working folder. desktopParser() fills a DesktopArguments during
 * the parse, and chooseWorkFolder() then reads it, so the parse has to come first. A named folder
 * is only looked up, while the default one under the home folder is created when needed.
 */
#include "app/desktop_arguments.h"

#include <pwd.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <system_error>

#include "platform/private_folder.h"

namespace norvane::app {

// The options and the callback keep references to into, so it must outlive the parser.
std::unique_ptr<CLI::App> desktopParser(DesktopArguments& into) {
    auto app = std::make_unique<CLI::App>(
        "Keeps a telemarketer compliant with the US do-not-call rules: the desktop program.",
        "norvane");
    app->add_option("--workdir", into.workDir,
                    "the working folder (default: Norvane in the home folder, made at the first "
                    "start)")
        ->type_name("DIR");
    app->add_option("DIR", into.folder, "the working folder, as --workdir names it")->type_name("");
    // Runs at the end of parse(), when both fields are filled. CLI11's ValidationError is a
    // ParseError, so a caller that catches ParseError gets it too.
    app->final_callback([&into] {
        if (!into.workDir.empty() && !into.folder.empty())
            throw CLI::ValidationError("DIR", "the working folder is named twice");
    });
    return app;
}

std::filesystem::path defaultWorkFolder() {
    const char* home = std::getenv("HOME");
    std::string folder = home ? home : "";
    if (folder.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) folder = user->pw_dir;
    }
    // Without this, the result would be the relative path Norvane, inside whatever folder is
    // current.
    if (folder.empty()) return {};
    return std::filesystem::path(folder) / "Norvane";
}

Result<std::filesystem::path> chooseWorkFolder(const DesktopArguments& given) {
    // At most one of the two is set once the parser's callback has passed.
    const std::string& named = !given.workDir.empty() ? given.workDir : given.folder;
    std::error_code ec;
    if (!named.empty()) {
        if (!std::filesystem::is_directory(named, ec))
            return Status::notFound("The working folder " + named + " does not exist.");
        return std::filesystem::path(named);
    }
    std::filesystem::path folder = defaultWorkFolder();
    if (folder.empty())
        return Status::notFound("There is no home folder to hold the working folder Norvane.");
    if (Status made = platform::createPrivateFolder(folder); !made.isOk()) return made;
    if (!std::filesystem::is_directory(folder, ec))
        return Status::io("The working folder " + folder.string() + " is not a folder.");
    return folder;
}

}  // namespace norvane::app
