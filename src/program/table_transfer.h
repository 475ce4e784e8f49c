#pragma once
// The logic of the table import/export screen: its list of tables, the checks of its process
// button in their order, and the export and the import with their progress window and
// questions.

#include <filesystem>
#include <string>
#include <vector>

#include "framework/utilities.h"
#include "platform/status.h"

namespace norvane::program {

class TableTransfer {
  public:
    enum class Mode { Export = 1, Import = 2 };
    // Where the focus goes after a refused request.
    enum class Focus { None, List, Path, File };

    struct Refusal {
        std::string message;  // empty: the request may run
        Focus focus = Focus::None;
    };

    // The path box starts at the folder of the last export or import the program ran, so an
    // import after an export finds its files where they went.
    TableTransfer(std::filesystem::path dataDir, framework::utilities& utilities);
    // Sets that remembered folder (empty: none; tests).
    static void rememberFolder(std::string folder);

    // "System Files": every table of the container in proper case, sorted.
    const std::vector<std::string>& items() const { return items_; }
    // Fills the list from the container; false when it cannot be read (the message was shown).
    bool open();

    Mode mode = Mode::Export;
    std::vector<bool> selected;  // one per item
    std::string path;            // the "Selected Path:" box
    std::string file;            // the "Selected File:" box

    // "\<Export" or "\<Import".
    std::string processCaption() const;
    bool fileEnabled() const { return mode == Mode::Import; }

    // The checks of the process button, in their order: the first refusal, or none.
    Refusal check() const;
    // The process button: shows a refusal as DATAERROR and returns it; otherwise runs the export
    // or the import and returns no refusal (the screen then closes).
    Refusal process();

    // A file chosen with the picker (its full path): the path box takes its folder (with a
    // separator at the end) when it was empty or held another folder, the file box its name.
    void fileChosen(const std::filesystem::path& chosen);
    // Where the file picker starts: the path box's folder, or the current folder.
    std::filesystem::path pickerStart() const;

  private:
    void runExport();
    void runImport();
    std::filesystem::path folder() const;

    std::filesystem::path dataDir_;
    framework::utilities& utilities_;
    std::vector<std::string> items_;
};

}  // namespace norvane::program
