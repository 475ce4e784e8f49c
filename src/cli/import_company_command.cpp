#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "imports/company_import.h"
#include "platform/text.h"

namespace norvane::cli {
namespace {

// The import button of the company import screen, without the screen.
class ImportCompanyCommand final : public Command {
  public:
    std::string_view name() const override { return "import-company"; }
    std::string_view usage() const override {
        return "append a comma-separated company list (area code, phone, name, date added) to "
               "COMPDATA (--clear: delete the list first; asks, --yes answers)";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("FILE", file_, "the company list")->required();
        app.add_flag("--clear", clear_, "delete the list first (asks; --yes answers)");
    }
    int run(CliContext& context) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        imports::CompanyImport import(**session, context.utilities);
        import.setStatusPause(std::chrono::milliseconds(0));
        if (!import.importbutton(file_, clear_)) return 1;
        context.out << import.added() << " " << platform::plural(import.added(), "entry", "entries")
                    << " added to the company list.\n";
        return 0;
    }

  private:
    std::string file_;
    bool clear_ = false;
};

}  // namespace

std::unique_ptr<Command> makeImportCompanyCommand() {
    return std::make_unique<ImportCompanyCommand>();
}

}  // namespace norvane::cli
