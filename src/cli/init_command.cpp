#include "cli/command.h"
#include "cli/command_options.h"
#include "cli/commands.h"

namespace norvane::cli {
namespace {

// The start-up has done everything by the time a command runs; a working folder that is not
// there yet is made for it first.
class InitCommand final : public Command {
  public:
    std::string_view name() const override { return "init"; }
    std::string_view usage() const override {
        return "prepare the working folder (made, with its parents, when missing): settings file, "
               "data folder, system record";
    }
    void declareOptions(CLI::App&) override {}
    bool makesWorkFolder() const override { return true; }
    int run(CliContext&) override { return 0; }
};

}  // namespace

std::unique_ptr<Command> makeInitCommand() {
    return std::make_unique<InitCommand>();
}

}  // namespace norvane::cli
