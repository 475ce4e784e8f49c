#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "cli/json.h"
#include "cli/load_options.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

void printResults(CliContext& context, scrub::ScrubWorkspace& workspace,
                  const std::vector<scrub::FieldRow>& rows) {
    for (const scrub::FieldRow& row : rows)
        context.out << jsonLine(Json{{"fld", row.fld},
                                     {"fldname", row.fldname},
                                     {"fldsize", row.fldsize},
                                     {"exportflag", row.exportflag},
                                     {"scrubflag", row.scrubflag}})
                    << "\n";
    const scrub::WorkTable* importfile = workspace.table(scrub::kImportfile);
    if (!importfile) return;
    for (std::size_t row = 0; row < importfile->rowCount(); ++row) {
        if (importfile->isDeleted(row)) continue;
        Json values = Json::array();
        for (std::size_t column = 0; column < importfile->columns().size(); ++column)
            values.push_back(importfile->value(row, column));
        context.out << jsonLine(values) << "\n";
    }
}

class LoadCommand final : public Command {
  public:
    std::string_view name() const override { return "load"; }
    std::string_view usage() const override {
        return "load a call list as the scrub wizard does; print FIELDLIST and the records as "
               "JSON lines";
    }
    void declareOptions(CLI::App& app) override {
        declareLoadOptions(app, options_);
        app.add_option("FILE", file_, "the call list")->required();
    }
    int run(CliContext& context) override {
        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto workspace = scrub::ScrubWorkspace::open(**session);
        if (!workspace.isOk()) return context.fail(workspace.status().message());
        scrub::ScrubWorkspace& ws = **workspace;
        if (int status = loadCallList(context, ws, options_, file_); status != 0) return status;
        auto rows = ws.fields().rows();
        if (!rows.isOk()) return context.fail(rows.status().message());
        printResults(context, ws, *rows);
        return 0;
    }

  private:
    LoadOptions options_;
    std::string file_;
};

}  // namespace

std::unique_ptr<Command> makeLoadCommand() {
    return std::make_unique<LoadCommand>();
}

}  // namespace norvane::cli
