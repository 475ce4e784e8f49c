/*
 * Imports one state's list file and prints how many numbers the state then has. Checks run from
 * cheap to costly: the option pair, the file on disk, the state code in the database, then the
 * file against that state. Only after these comes the question, and only after the question is
 * anything changed. The import folder is stored last, so an earlier exit leaves the remembered
 * folder alone.
 */
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "imports/import_folder.h"
#include "imports/state_file_import.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "store/data_session.h"

namespace norvane::cli {
namespace {

// A state's list file imported for the state CODE: the file's checks, the question the clear
// option calls for (answered by --yes, else No), the import, and the state's count. A file
// imported becomes the import folder's, as the screen's picker makes it (SYSTEM dncpath), so that
// the screen opens where the last list came from; a file that is refused or fails leaves it.
class ImportStateCommand final : public Command {
  public:
    std::string_view name() const override { return "import-state"; }
    std::string_view usage() const override {
        return "import a state's list file (--clear-all: delete every state's numbers first; "
               "--clear-state: delete the state's own; the question is answered by --yes, else "
               "No) and print the state's count";
    }
    void declareOptions(CLI::App& app) override {
        app.add_option("CODE", code_, "the state's code, as the state list shows it")->required();
        app.add_option("FILE", file_, "the state's list file")->required();
        app.add_flag("--clear-all", clearAll_, "delete every state's numbers first (asks)");
        app.add_flag("--clear-state", clearState_, "delete the state's own numbers first (asks)");
    }
    int run(CliContext& context) override {
        // Refused before the database is opened; the choice of the clear mode further down relies
        // on at most one of the two being set.
        if (clearAll_ && clearState_)
            return context.fail("--clear-all and --clear-state cannot be used together.",
                                framework::msgtype::kDataError);
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(file_, ec);
        // The error code overloads report a bad path through ec instead of throwing, so an
        // unreadable path gets the same message as a missing file.
        if (ec || !std::filesystem::is_regular_file(file, ec))
            return context.fail(file_ + " does not exist.", framework::msgtype::kDataError);
        // Removes "." and ".." by text alone, so that the parent folder stored later is a plain
        // one: /data/lists/../tx.txt becomes /data/tx.txt, with the folder /data.
        file = file.lexically_normal();

        const std::filesystem::path dataDir = context.startup.folder.dataDir();
        auto session = store::DataSession::open(dataDir);
        if (!session.isOk()) return context.fail(session.status().message());
        auto row = imports::findState(**session, code_);
        if (!row.isOk()) {
            imports::showStateImportFailure(row.status(), context.utilities);
            return 1;
        }
        const std::string stateName(platform::trim(row->name));
        // From here on the code is the one in the state's row, trimmed, not the text typed for
        // CODE.
        const std::string code(platform::trim(row->state));
        if (Status checked = imports::checkStateFile(code, stateName, file); !checked.isOk())
            return context.fail(checked.message(), framework::msgtype::kDataError);
        const imports::StateClear clear = clearAll_     ? imports::StateClear::All
                                          : clearState_ ? imports::StateClear::State
                                                        : imports::StateClear::None;
        // The last exit before data changes: an import that is not confirmed ends with status 1,
        // and nothing has been deleted or added.
        if (!imports::confirmStateImport(clear, stateName, context.utilities)) return 1;

        auto outcome = imports::importStateFile(**session, code, file, clear);
        // Closes the session once the import is over, on failure too. The outcome stays usable,
        // but session must not be dereferenced below; storing the folder works from the dataDir
        // path instead.
        session->reset();
        if (!outcome.isOk()) {
            imports::showStateImportFailure(outcome.status(), context.utilities);
            return 1;
        }
        if (const std::string note = imports::stateImportNote(file, *outcome); !note.empty())
            context.utilities.msgbox(note, framework::msgtype::kSysInfo);
        // The list is already imported at this point, so a folder that cannot be stored is only
        // reported; the count is still printed and the status stays 0.
        if (Status stored =
                imports::storeImportFolder(dataDir, imports::importFolderText(file.parent_path()));
            !stored.isOk())
            context.utilities.msgbox("The import folder cannot be stored:\r" + stored.message(),
                                     framework::msgtype::kSysError);
        context.out << outcome->state << ": " << platform::groupedNumber(outcome->count) << " "
                    << platform::plural(outcome->count, "number", "numbers") << "\n";
        return 0;
    }

  private:
    std::string code_;
    std::string file_;
    bool clearAll_ = false;
    bool clearState_ = false;
};

}  // namespace

std::unique_ptr<Command> makeImportStateCommand() {
    return std::make_unique<ImportStateCommand>();
}

}  // namespace norvane::cli
