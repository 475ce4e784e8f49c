#include <filesystem>

#include "cli/commands.h"
#include "imports/national_import.h"

namespace norvane::cli {
namespace {

// The import button of the national import screen, without the screen: FILE's folder becomes the
// import folder (stored in SYSTEM dncpath once the file is found) and FILE goes into the file name
// box.
class ImportNationalCommand final : public Command {
  public:
    std::string_view name() const override { return "import-national"; }
    std::string_view usage() const override {
        return "import-national [--full] [--all] [--compress] FILE  import a national registry "
               "file or zip archive (--full: it is the whole list; --all: every file of its "
               "folder; --compress: compress the national table first, needs --yes)";
    }
    int run(CliContext& context, std::span<const std::string> args) override {
        bool full = false, all = false, compress = false;
        std::vector<std::string> positional;
        for (const std::string& arg : args) {
            if (arg == "--full")
                full = true;
            else if (arg == "--all")
                all = true;
            else if (arg == "--compress")
                compress = true;
            else if (arg.size() > 1 && arg[0] == '-')
                return context.fail("Unknown option " + arg + ".", framework::msgtype::kDataError);
            else
                positional.push_back(arg);
        }
        if (positional.size() != 1)
            return context.fail("import-national needs one file.", framework::msgtype::kDataError);
        if (full && compress)
            return context.fail(
                "--full empties the national table before the import; --compress cannot be "
                "used with it.",
                framework::msgtype::kDataError);
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(positional[0], ec);
        if (ec || !std::filesystem::is_directory(file.parent_path(), ec))
            return context.fail("The folder of " + positional[0] + " does not exist.",
                                framework::msgtype::kDataError);

        imports::NationalImport screen(context.startup.folder, context.utilities);
        if (!screen.open()) return 1;
        screen.fileNamed(file);
        screen.fullimportClick(full);
        screen.setCompresstable(compress);
        screen.setChkAllFiles(all);
        imports::ImportButtonResult result = screen.importbutton();
        return result.ran ? 0 : 1;
    }
};

}  // namespace

std::unique_ptr<Command> makeImportNationalCommand() {
    return std::make_unique<ImportNationalCommand>();
}

}  // namespace norvane::cli
