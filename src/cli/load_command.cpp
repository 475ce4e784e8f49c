#include <filesystem>

#include "cli/commands.h"
#include "cli/json.h"
#include "cli/load_options.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

void printResults(CliContext& context, scrub::ScrubWorkspace& workspace,
                  const std::vector<scrub::FieldRow>& rows) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    for (const scrub::FieldRow& row : rows)
        context.out << "{\"fld\": " << row.fld << ", \"fldname\": " << jsonString(row.fldname)
                    << ", \"fldsize\": " << row.fldsize
                    << ", \"exportflag\": " << flag(row.exportflag)
                    << ", \"scrubflag\": " << flag(row.scrubflag) << "}\n";
    const scrub::WorkTable* importfile = workspace.table(scrub::kImportfile);
    if (!importfile) return;
    std::string line;
    for (std::size_t row = 0; row < importfile->rowCount(); ++row) {
        if (importfile->isDeleted(row)) continue;
        line.assign(1, '[');
        for (std::size_t column = 0; column < importfile->columns().size(); ++column) {
            if (column > 0) line += ", ";
            line += jsonString(importfile->value(row, column));
        }
        line += "]\n";
        context.out << line;
    }
}

class LoadCommand final : public Command {
  public:
    std::string_view name() const override { return "load"; }
    std::string_view usage() const override {
        return "load [--type CODE] [--delimiter CHAR] [--header] [--field NAME:START:LENGTH]... "
               "FILE  load a call list as the scrub wizard does; print FIELDLIST and the records "
               "as JSON lines";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        LoadOptions options;
        std::vector<std::string> files;
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string error;
            switch (takeLoadOption(args, i, options, error)) {
                case OptionTaken::Taken:
                    continue;
                case OptionTaken::Malformed:
                    return context.fail(error, framework::msgtype::kDataError);
                case OptionTaken::NotALoadOption:
                    break;
            }
            const std::string& arg = args[i];
            if (arg.size() > 1 && arg[0] == '-')
                return context.fail("Unknown option " + arg + ".", framework::msgtype::kDataError);
            files.push_back(arg);
        }
        if (files.size() != 1)
            return context.fail("load needs one call list file.", framework::msgtype::kDataError);

        auto session = store::DataSession::open(context.startup.folder.dataDir());
        if (!session.isOk()) return context.fail(session.status().message());
        auto workspace = scrub::ScrubWorkspace::open(**session);
        if (!workspace.isOk()) return context.fail(workspace.status().message());
        scrub::ScrubWorkspace& ws = **workspace;
        if (int status = loadCallList(context, ws, options, files[0]); status != 0) return status;
        auto rows = ws.fieldList();
        if (!rows.isOk()) return context.fail(rows.status().message());
        printResults(context, ws, *rows);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeLoadCommand() {
    return std::make_unique<LoadCommand>();
}

}  // namespace norvane::cli
