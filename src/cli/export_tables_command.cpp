#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "program/table_exchange.h"
#include "store/schema.h"

namespace norvane::cli {
namespace {

class ExportTablesCommand final : public Command {
  public:
    std::string_view name() const override { return "export-tables"; }
    std::string_view usage() const override {
        return "write each table (all when none is named) to DIR/<Table>.csv (DIR is made when "
               "missing)";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("DIR", folder_, "the folder of the files")->required();
        app.add_option("TABLE", tables_, "a table of the database");
    }
    int run(CliContext& context) override {
        const std::filesystem::path folder = folder_;
        std::error_code ec;
        // A folder that is not there yet is made, as the files' folder.
        if (!std::filesystem::exists(folder, ec) && !std::filesystem::is_symlink(folder, ec))
            std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::is_directory(folder, ec))
            return context.fail("The path you have selected is invalid. Please select another...",
                                framework::msgtype::kDataError);
        std::vector<const store::TableDef*> tables;
        for (const std::string& name : tables_) {
            const store::TableDef* def = store::findTable(name);
            if (!def)
                return context.fail("There is no table named " + name + ".",
                                    framework::msgtype::kDataError);
            tables.push_back(def);
        }
        if (tables.empty()) tables.assign(store::allTables().begin(), store::allTables().end());

        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        for (const store::TableDef* def : tables) {
            auto written = program::exportTable(**session, def->name,
                                                folder / program::exchangeFileName(def->name));
            if (!written.isOk()) return context.fail(written.status().message());
            (void)(*session)->close(def->name);
        }
        return 0;
    }

  private:
    std::string folder_;
    std::vector<std::string> tables_;
};

}  // namespace

std::unique_ptr<Command> makeExportTablesCommand() {
    return std::make_unique<ExportTablesCommand>();
}

}  // namespace norvane::cli
