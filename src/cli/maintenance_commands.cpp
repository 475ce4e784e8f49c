// The maintenance commands: rebuild-indexes, validate, update-structure, recreate, upgrade. Each
// holds the whole database for exclusive use, as the repair screen does.
#include <filesystem>

#include "cli/command_options.h"
#include "cli/commands.h"
#include "framework/ports.h"
#include "shell/maintenance.h"
#include "shell/repair_tools.h"
#include "shell/status_messages.h"
#include "shell/structure_check.h"
#include "store/repair.h"
#include "store/schema.h"
#include "store/structure_update.h"
#include "store/upgrade.h"

namespace norvane::cli {
namespace {

// Holds the database, or reports that it cannot.
bool hold(CliContext& context, store::DatabaseHold& held) {
    auto acquired = store::DatabaseHold::acquire(context.startup.folder.dataDir());
    if (!acquired.isOk()) {
        context.utilities.msgbox(store::kNotExclusive, framework::msgtype::kSysInfo);
        return false;
    }
    held = std::move(*acquired);
    return true;
}

class RebuildIndexesCommand final : public Command {
  public:
    std::string_view name() const override { return "rebuild-indexes"; }
    std::string_view usage() const override {
        return "pack and re-index the tables (all when none is named)";
    }
    bool declareOptions(CLI::App& app) override {
        app.add_option("TABLE", tables_, "a table of the database");
        return true;
    }
    int run(CliContext& context, std::span<const std::string>) override {
        for (const std::string& table : tables_)
            if (!store::findTable(table))
                return context.fail("There is no table named " + table + ".",
                                    framework::msgtype::kDataError);
        store::DatabaseHold held;
        if (!hold(context, held)) return 1;
        auto failed = store::rebuildIndexes(context.startup.folder.dataDir(), tables_,
                                            [&](const std::string& note) {
                                                context.out << note << "\n" << std::flush;
                                            });
        if (!failed.isOk()) return context.fail(failed.status().message());
        return *failed == 0 ? 0 : 1;
    }

  private:
    std::vector<std::string> tables_;
};

class ValidateCommand final : public Command {
  public:
    std::string_view name() const override { return "validate"; }
    std::string_view usage() const override {
        return "check the database; print the findings; exit status 1 when anything is wrong";
    }
    bool declareOptions(CLI::App&) override { return true; }
    int run(CliContext& context, std::span<const std::string>) override {
        store::DatabaseHold held;
        if (!hold(context, held)) return 1;
        auto found = store::validateDatabase(context.startup.folder.dataDir());
        if (!found.isOk()) return context.fail(found.status().message());
        context.out << found->report;
        return found->problems == 0 ? 0 : 1;
    }
};

class UpdateStructureCommand final : public Command {
  public:
    std::string_view name() const override { return "update-structure"; }
    std::string_view usage() const override {
        return "bring the table files up to the description file norvane.drf";
    }
    bool declareOptions(CLI::App&) override { return true; }
    int run(CliContext& context, std::span<const std::string>) override {
        store::DatabaseHold held;
        if (!hold(context, held)) return 1;
        auto update = shell::updateStructureFromDescription(context.startup.folder);
        if (!update.isOk()) return context.fail(update.status().message());
        context.utilities.msgbox(store::structureUpdateMessage(*update),
                                 framework::msgtype::kSysInfo);
        return update->skipped.empty() ? 0 : 1;
    }
};

class RecreateCommand final : public Command {
  public:
    std::string_view name() const override { return "recreate"; }
    std::string_view usage() const override {
        return "re-create one table, or the whole database, empty (asks first)";
    }
    bool declareOptions(CLI::App& app) override {
        app.add_option("TABLE|ALL", table_, "the table, or ALL for the whole database")->required();
        return true;
    }
    int run(CliContext& context, std::span<const std::string>) override {
        std::string item;
        if (table_ == "ALL" || table_ == "all") {
            item = "<<< Create All >>>";
        } else if (const store::TableDef* def = store::findTable(table_)) {
            item = "FILE - " + std::string(def->name);
        } else {
            return context.fail("There is no table named " + table_ + ".",
                                framework::msgtype::kDataError);
        }
        if (context.utilities.msgbox(shell::kRecreateQuestion,
                                     framework::msgtype::kBiggerQuestion) !=
            framework::box::kAnswerYes)
            return 1;
        store::DatabaseHold held;
        if (!hold(context, held)) return 1;
        Status made = shell::recreateRecorded(item, context.startup.folder.dataDir(),
                                              shell::statusMessages());
        if (!made.isOk()) return context.fail(made.message());
        return 0;
    }

  private:
    std::string table_;
};

class UpgradeCommand final : public Command {
  public:
    std::string_view name() const override { return "upgrade"; }
    std::string_view usage() const override {
        return "back up the data into bkup and rebuild it in this version's tables now";
    }
    bool checksStructure() const override { return false; }
    bool declareOptions(CLI::App&) override { return true; }
    int run(CliContext& context, std::span<const std::string>) override {
        shell::releasePresence();  // the upgrade holds the database itself
        store::UpgradeOptions options;
        options.report = shell::statusMessages();
        Status upgraded = shell::upgradeRecorded(context.startup.folder.root, options);
        if (!upgraded.isOk())
            return context.fail("The data structures could not be updated:\r" + upgraded.message() +
                                "\r\rThe data folder is as it was before the update.");
        Status written =
            store::writeVersionFile(context.startup.folder.root, shell::programFileVersion());
        if (!written.isOk())
            return context.fail("Unable to update Version File!\r\rError: " + written.message(),
                                framework::msgtype::kFatalError);
        return 0;
    }
};

}  // namespace

std::unique_ptr<Command> makeRebuildIndexesCommand() {
    return std::make_unique<RebuildIndexesCommand>();
}
std::unique_ptr<Command> makeValidateCommand() {
    return std::make_unique<ValidateCommand>();
}
std::unique_ptr<Command> makeUpdateStructureCommand() {
    return std::make_unique<UpdateStructureCommand>();
}
std::unique_ptr<Command> makeRecreateCommand() {
    return std::make_unique<RecreateCommand>();
}
std::unique_ptr<Command> makeUpgradeCommand() {
    return std::make_unique<UpgradeCommand>();
}

}  // namespace norvane::cli
