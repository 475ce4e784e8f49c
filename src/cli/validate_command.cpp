// validate: checks the database and prints the findings.
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/database_hold.h"
#include "store/repair.h"

namespace norvane::cli {
namespace {

class ValidateCommand final : public Command {
  public:
    std::string_view name() const override { return "validate"; }
    std::string_view usage() const override {
        return "check the database; print the findings; exit status 1 when anything is wrong";
    }
    void declareOptions(CLI::App&) override {}
    int run(CliContext& context) override {
        // Lives until run returns, so it spans the whole check.
        store::DatabaseHold held;
        if (!holdDatabase(context, held)) return 1;
        auto found = store::validateDatabase(context.startup.folder.dataDir());
        // This is a check that could not be carried out; problems that a completed check found are
        // counted in the result instead.
        if (!found.isOk()) return context.fail(found.status().message());
        // The report is printed before the exit status is chosen, so it appears with and without
        // problems.
        context.out << found->report;
        return found->problems == 0 ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<Command> makeValidateCommand() {
    return std::make_unique<ValidateCommand>();
}

}  // namespace norvane::cli
