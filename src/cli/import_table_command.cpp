#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "framework/ports.h"
#include "program/table_exchange.h"
#include "store/schema.h"

namespace norvane::cli {
namespace {

class ImportTableCommand final : public Command {
  public:
    std::string_view name() const override { return "import-table"; }
    std::string_view usage() const override {
        return "append an exchange file to a table (--clear: empty it first)";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("TABLE", table_, "the table")->required();
        app.add_option("FILE", file_, "the exchange file, as export-tables writes it")->required();
        app.add_flag("--clear", clear_, "empty the table first");
    }
    int run(CliContext& context) override {
        const store::TableDef* def = store::findTable(table_);
        if (!def)
            return context.fail("There is no table named " + table_ + ".",
                                framework::msgtype::kDataError);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file_, ec))
            return context.fail("You must select a valid file to import...",
                                framework::msgtype::kDataError);

        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto& progress = *framework::ports().progress;
        progress.open("Importing Data...");
        auto added = program::importTable(**session, def->name, file_, clear_);
        progress.complete();
        progress.close();
        if (!added.isOk()) return context.fail(file_ + ": " + added.status().message());
        return 0;
    }

  private:
    std::string table_;
    std::string file_;
    bool clear_ = false;
};

}  // namespace

std::unique_ptr<Command> makeImportTableCommand() {
    return std::make_unique<ImportTableCommand>();
}

}  // namespace norvane::cli
