#include <chrono>
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "imports/import_figures.h"
#include "imports/state_import.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace norvane::cli {
namespace {

// The import button of the state import screen, without the screen: the state CODE is the
// selected row, FILE's folder becomes the import folder (stored in SYSTEM dncpath once the file is
// imported) and FILE goes into the file name box; --clear-all and --clear-state are the two clear
// options.
class ImportStateCommand final : public Command {
  public:
    std::string_view name() const override { return "import-state"; }
    std::string_view usage() const override {
        return "import a state's list file (--clear-all: delete every state's numbers first; "
               "--clear-state: delete the state's own; the question is answered by --yes, else "
               "No) and print the state's count";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("CODE", code_, "the state's code, as the state list shows it")->required();
        app.add_option("FILE", file_, "the state's list file")->required();
        app.add_flag("--clear-all", clearAll_, "delete every state's numbers first (asks)");
        app.add_flag("--clear-state", clearState_, "delete the state's own numbers first (asks)");
    }
    int run(CliContext& context) override {
        const bool clearAll = clearAll_, clearState = clearState_;
        const std::vector<std::string> positional{code_, file_};
        if (clearAll && clearState)
            return context.fail("--clear-all and --clear-state cannot be used together.",
                                framework::msgtype::kDataError);
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(positional[1], ec);
        if (ec || !std::filesystem::is_regular_file(file, ec))
            return context.fail(positional[1] + " does not exist.", framework::msgtype::kDataError);

        imports::StateImport screen(context.startup.folder, context.utilities);
        if (!screen.open()) return 1;
        if (!screen.selectState(positional[0]))
            return context.fail("There is no state " + positional[0] + " in the state list.",
                                framework::msgtype::kDataError);
        const std::string code(platform::trim(screen.selectedRow()->state));
        // Nothing is stored, the import folder included, until the file passes its checks.
        if (Status checked = imports::checkStateFile(
                code, std::string(platform::trim(screen.selectedRow()->name)), file);
            !checked.isOk())
            return context.fail(checked.message(), framework::msgtype::kDataError);
        screen.fileNamed(file);
        screen.cleartableClick(clearAll);
        screen.clearstateClick(clearState);
        screen.setStatusPause(std::chrono::milliseconds(0));
        imports::ImportButtonResult result = screen.importbutton();
        if (!result.ran) return 1;
        if (!screen.selectState(code)) return 1;
        const auto count = screen.selectedRow()->count;
        context.out << code << ": " << platform::groupedNumber(count) << " "
                    << platform::plural(count, "number", "numbers") << "\n";
        return 0;
    }

  private:
    std::string code_;
    std::string file_;
    bool clearAll_ = false;
    bool clearState_ = false;
};

}  // namespace

std::unique_ptr<Command> makeImportStateCommand() {
    return std::make_unique<ImportStateCommand>();
}

}  // namespace norvane::cli
