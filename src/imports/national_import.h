#pragma once
// The logic of the screen import_ndnc_list, "Import National DNC List": the user picks a file
// downloaded from the national registry (normally a zip archive), sets three options and imports
// that file or every file of its folder. The screen binds its controls to this object and calls
// it; the import itself is NationalBatch (national_file_import.h), which norvane-cli
// import-national calls as well. Everything the user is told goes through the message box
// service, the progress window and the status message.
//
// A screen built on it:
//   - on opening calls open(), then shows controls().txtImportPath;
//   - binds Stdtextbox1 to setFileName(), fullimport to fullimportClick() (and then shows
//     controls().compresstable / compresstableEnabled), compresstable to setCompresstable(),
//     chkAllFiles to setChkAllFiles();
//   - the picker button Folderselect1 opens a file dialog with the kPicker* texts in
//     pickerStartFolder() and hands a chosen file to fileChosen(), then focuses the file name box;
//   - importbutton calls importbutton() and focuses the file name box or closes itself as the
//     result says; installs a BusyPointer for the hourglass.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/utilities.h"
#include "imports/format_ident.h"
#include "imports/import_folder.h"
#include "imports/national_file_import.h"
#include "imports/national_readers.h"
#include "store/work_folder.h"

namespace norvane::imports {

inline constexpr std::string_view kPickerTitle = "Select Import File";
inline constexpr std::string_view kPickerFilterName = "Zip";
inline constexpr std::string_view kPickerFilterPattern = "*.zip *.ZIP";
inline constexpr std::string_view kPickerPrompt = "Import File:";
inline constexpr std::string_view kPickerConfirm = "Select";

// The controls of the screen as they stand.
struct ImportControls : ImportFileBoxes {
    bool fullimport = false;
    bool compresstable = false;
    bool compresstableEnabled = true;
    bool chkAllFiles = false;
};

// What is left for the screen to do after the import button.
struct ImportButtonResult {
    bool ran = false;            // the batch import ran
    bool focusFileName = false;  // put the focus in the file name box
    bool closeScreen = false;    // close the screen
};

class NationalImport {
  public:
    NationalImport(store::WorkFolder folder, framework::utilities& utilities);

    // Opening: clears the status message, shows the import folder (SYSTEM dncpath) and takes the
    // block size from IMPORT_BUFFER (1728 when it gives none). False, after a message, when the
    // system record cannot be read.
    bool open();

    const ImportControls& controls() const { return controls_; }
    std::int64_t importbuffer() const { return importbuffer_; }

    void setFileName(std::string name) { controls_.Stdtextbox1 = std::move(name); }
    // Checking fullimport unchecks and disables compresstable; unchecking it enables it again.
    void fullimportClick(bool checked);
    // Ignored while compresstable is disabled.
    void setCompresstable(bool checked);
    void setChkAllFiles(bool checked) { controls_.chkAllFiles = checked; }

    // Where the picker starts: the import folder when it exists, else the current folder.
    std::filesystem::path pickerStartFolder() const;
    // A file chosen with the picker: its folder becomes the import folder, stored at once in
    // SYSTEM dncpath, and its name goes into the file name box. False, after a message, when the
    // folder cannot be stored.
    bool fileChosen(const std::filesystem::path& file);

    // The import button: checks the file name and the file, asks the compress question, empties
    // or compresses the national table as the options say, and runs the batch import.
    ImportButtonResult importbutton();

    // Imports the file, or every file of the import folder when chkAllFiles is checked, with
    // fullimport as it stands (NationalBatch::importEach).
    void do_batch_import(const std::filesystem::path& file);
    // NationalBatch::do_compress_zap.
    bool do_compress_zap(std::string_view action);

    FormatWord doformatident(const std::filesystem::path& file);
    ReadOutcome doimport_flatfull(const std::filesystem::path& file, bool wholeList);
    ReadOutcome doimport_flatchg(const std::filesystem::path& file);
    ReadOutcome doimport_xml(const std::filesystem::path& file);

    // How long "Checking for valid filename..." stands (half a second) where the status message
    // is watched (StatusMessage::pause).
    void setStatusPause(std::chrono::milliseconds pause) { statusPause_ = pause; }

  private:
    store::WorkFolder folder_;
    framework::utilities& utilities_;
    ImportControls controls_;
    std::int64_t importbuffer_ = kDefaultImportBuffer;
    NationalBatch batch_;
    std::chrono::milliseconds statusPause_{500};
};

}  // namespace norvane::imports
