#include <filesystem>

#include "cli/commands.h"
#include "framework/ports.h"
#include "shell/table_exchange.h"
#include "store/schema.h"

namespace norvane::cli {
namespace {

class ImportTableCommand final : public Command {
  public:
    std::string_view name() const override { return "import-table"; }
    std::string_view usage() const override {
        return "import-table TABLE FILE [--clear]  append an exchange file to a table (--clear: "
               "empty it first)";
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
        if (positional.size() != 2)
            return context.fail("import-table needs a table name and a file.",
                                framework::msgtype::kDataError);
        const store::TableDef* def = store::findTable(positional[0]);
        if (!def)
            return context.fail("There is no table named " + positional[0] + ".",
                                framework::msgtype::kDataError);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(positional[1], ec))
            return context.fail("You must select a valid file to import...",
                                framework::msgtype::kDataError);

        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto& progress = *framework::ports().progress;
        progress.open("Importing Data...");
        auto added = shell::importTable(**session, def->name, positional[1], clear);
        progress.complete();
        progress.close();
        if (!added.isOk()) return context.fail(positional[1] + ": " + added.status().message());
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeImportTableCommand() {
    return std::make_unique<ImportTableCommand>();
}

}  // namespace norvane::cli
