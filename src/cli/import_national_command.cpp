#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "imports/import_folder.h"
#include "imports/national_file_import.h"

namespace norvane::cli {
namespace {

// A national registry file, or every file of its folder, imported as the national import screen
// imports it: the file must be there, --compress asks first (answered by --yes, else No). A file
// that is there becomes the import folder's, as the screen's picker makes it (SYSTEM dncpath), so
// that the screen opens where the last download lies.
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
        file = file.lexically_normal();
        if (!std::filesystem::is_regular_file(file, ec))
            return context.fail(imports::notInImportFolderMessage(file.filename().string()),
                                framework::msgtype::kDataError);

        const store::WorkFolder& folder = context.startup.folder;
        imports::NationalImportRequest request;
        request.file = file;
        request.folder = imports::importFolderText(file.parent_path());
        request.full = full_;
        request.compress = compress_;
        request.allFiles = all_;
        if (Status stored = imports::storeImportFolder(folder.dataDir(), request.folder);
            !stored.isOk())
            return context.fail("The import folder cannot be stored:\r" + stored.message());
        if (!imports::confirmNationalImport(request, context.utilities)) return 1;
        imports::NationalBatch batch(folder.dataDir(), context.utilities,
                                     imports::importBufferSetting(folder));
        return batch.importFiles(request).ran ? 0 : 1;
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
