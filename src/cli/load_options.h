#pragma once
// The call list options that `load` and `scrub` share, and the load they run: the scrub wizard's
// pages 1 to 3 without a screen.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "scrub/call_list_loader.h"
#include "scrub/scrub_workspace.h"

namespace norvane::cli {

struct FieldArg {
    std::string name;
    int start = 0;
    int length = 0;
};

struct DelimiterArg {
    scrub::DelimiterOption option = scrub::DelimiterOption::Comma;
    std::string other;  // the character of DelimiterOption::Other
};

struct LoadOptions {
    std::string type;  // empty: told by the file's name
    std::optional<DelimiterArg> delimiter;
    bool header = false;
    std::vector<FieldArg> fields;  // a fixed-width layout
};

// Declares --type CODE, --delimiter CHAR, --header and --field NAME:START:LENGTH (repeated) on
// `app`, filling `options`; a malformed --delimiter or --field value is a usage error.
void declareLoadOptions(CLI::App& app, LoadOptions& options);

// Loads `file` into the workspace as pages 1 to 3 would: the type from the options or the file's
// name, the delimiter page for delimited text, the field page for a fixed-width layout. Returns 0
// once `importfile` holds the list, else the exit status after the message has been shown.
int loadCallList(CliContext& context, scrub::ScrubWorkspace& workspace, const LoadOptions& options,
                 const std::filesystem::path& file);

}  // namespace norvane::cli
