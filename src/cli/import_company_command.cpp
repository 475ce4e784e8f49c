#include <filesystem>

#include "cli/commands.h"
#include "imports/company_import.h"

namespace norvane::cli {
namespace {

// The import button of the company import screen, without the screen.
class ImportCompanyCommand final : public Command {
  public:
    std::string_view name() const override { return "import-company"; }
    std::string_view usage() const override {
        return "import-company FILE [--clear]  append a comma-separated company list (area code, "
               "phone, name, date added) to COMPDATA (--clear: delete the list first; asks, "
               "--yes answers)";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        std::vector<std::string> positional;
        bool clear = false;
        for (const std::string& arg : args) {
            if (arg == "--clear")
                clear = true;
            else if (arg.size() > 1 && arg[0] == '-')
                return context.fail("Unknown option " + arg + ".", framework::msgtype::kDataError);
            else
                positional.push_back(arg);
        }
        if (positional.size() != 1)
            return context.fail("import-company needs one file.", framework::msgtype::kDataError);
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        imports::CompanyImport import(**session, context.utilities);
        import.setStatusPause(std::chrono::milliseconds(0));
        if (!import.importbutton(positional[0], clear)) return 1;
        context.out << import.added() << " entries added to the company list.\n";
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeImportCompanyCommand() {
    return std::make_unique<ImportCompanyCommand>();
}

}  // namespace norvane::cli
