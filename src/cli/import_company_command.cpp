#include <chrono>
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "imports/company_import.h"
#include "platform/text.h"

namespace norvane::cli {
namespace {

// A company list appended to COMPDATA, as the company import screen appends it.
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
        auto figures = imports::importCompanyList(**session, file_, clear_, context.utilities,
                                                  std::chrono::milliseconds(0));
        if (!figures) return 1;
        context.out << figures->added << " " << platform::plural(figures->added, "entry", "entries")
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
