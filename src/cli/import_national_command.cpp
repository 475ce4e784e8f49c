#include <filesystem>

#include "cli/command_options.h"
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
        return "import a national registry file or zip archive";
    }
    void declareOptions(CLI::App& app) override {
        app.add_flag("--full", full_, "the file is the whole list: it replaces the national table");
        app.add_flag("--all", all_, "import every file of the file's folder");
        app.add_flag("--compress", compress_,
                     "compress the national table first (asks; --yes answers)");
        app.add_option("FILE", file_, "the registry file or zip archive")->required();
    }
    int run(CliContext& context) override {
        if (full_ && compress_)
            return context.fail(
                "--full empties the national table before the import; --compress cannot be "
                "used with it.",
                framework::msgtype::kDataError);
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(file_, ec);
        if (ec || !std::filesystem::is_directory(file.parent_path(), ec))
            return context.fail("The folder of " + file_ + " does not exist.",
                                framework::msgtype::kDataError);

        imports::NationalImport screen(context.startup.folder, context.utilities);
        if (!screen.open()) return 1;
        screen.fileNamed(file);
        screen.fullimportClick(full_);
        screen.setCompresstable(compress_);
        screen.setChkAllFiles(all_);
        imports::ImportButtonResult result = screen.importbutton();
        return result.ran ? 0 : 1;
    }

  private:
    bool full_ = false;
    bool all_ = false;
    bool compress_ = false;
    std::string file_;
};

}  // namespace

std::unique_ptr<Command> makeImportNationalCommand() {
    return std::make_unique<ImportNationalCommand>();
}

}  // namespace norvane::cli
