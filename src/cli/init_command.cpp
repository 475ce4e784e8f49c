#include "cli/command.h"
#include "cli/commands.h"

namespace norvane::cli {
namespace {

// The start-up has done everything by the time a command runs.
class InitCommand final : public Command {
  public:
    std::string_view name() const override { return "init"; }
    std::string_view usage() const override {
        return "init                        prepare the working folder: settings file, data "
               "folder, system record";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        if (!args.empty())
            return context.fail("init takes no arguments.", framework::msgtype::kDataError);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeInitCommand() {
    return std::make_unique<InitCommand>();
}

}  // namespace norvane::cli
