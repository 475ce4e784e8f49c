#pragma once
// The logic of the repair screen: its five tools over the working folder's data folder. The
// screen shows what the tools hand to RepairViews (the text viewer, the notes window, the
// import/export screen); everything else reaches the person through the message box service.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/utilities.h"
#include "program/startup.h"
#include "store/status_report.h"

namespace norvane::program {

inline constexpr const char* kRepairWarning =
    "These Repair functions may erase data! Do not use these tools unless instructed to do so by "
    "a Technical Support Specialist.\r\rAll other users must exit the program before running "
    "these utilities!";

struct RepairViews {
    // Shows the text of a file, modal, under a caption.
    std::function<void(const std::filesystem::path& file, const std::string& caption)> showText;
    // The notes window: opened at the first note, one more line per note; done() leaves it
    // standing for a moment and closes it.
    std::function<void(const std::string& note)> note;
    std::function<void()> notesDone;
    // Opens the table import/export screen.
    std::function<void()> openImportExport;
};

class RepairTools {
  public:
    enum class Tool { Validate = 1, RebuildIndexes, ImportExport, UpdateStructure, Recreate };

    RepairTools(WorkFolder folder, framework::utilities& utilities);

    // The object list of the re-create tool.
    std::vector<std::string> objects() const;

    // Runs a tool. `item` is the chosen item of the object list (Recreate only). Returns false
    // when nothing ran and the screen should stay open (Recreate without a chosen item).
    bool run(Tool tool, const std::string& item, const RepairViews& views);

    void validate(const RepairViews& views);
    void rebuildIndexes(const RepairViews& views);
    void updateStructure();
    bool recreate(const std::string& item);

    // The remote-support page, handed to the shell.
    void remoteSupport();

  private:
    WorkFolder folder_;
    framework::utilities& utilities_;
};

// The address of the remote-support page (a setting of the maker's details).
// Re-creates what an item of the repair screen's object list names (store::recreateObject),
// recorded in the audit log.
Status recreateRecorded(const std::string& item, const std::filesystem::path& dataDir,
                        const store::StatusReport& report);

std::string remoteSupportAddress(const std::filesystem::path& workDir);

}  // namespace norvane::program
