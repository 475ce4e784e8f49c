#pragma once
// The logic of the screen import_ndnc_list, "Import National DNC List": the user picks a file
// downloaded from the national registry (normally a zip archive), sets three options and imports
// that file or every file of its folder. The screen (and norvane-cli import-national) binds its
// controls to this object and calls it; everything the user is told goes through the message box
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
#include "imports/national_readers.h"
#include "store/work_folder.h"

namespace norvane::imports {

inline constexpr std::string_view kPickerTitle = "Select Import File";
inline constexpr std::string_view kPickerFilterName = "Zip";
inline constexpr std::string_view kPickerFilterPattern = "*.zip *.ZIP";
inline constexpr std::string_view kPickerPrompt = "Import File:";
inline constexpr std::string_view kPickerConfirm = "Select";

// The controls of the screen as they stand.
struct ImportControls {
    std::string txtImportPath;  // the import folder, shown only
    std::string Stdtextbox1;    // the file name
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
    // A file named without the picker (the command line): its folder and name go into the boxes,
    // and the folder is stored in SYSTEM dncpath only once the import button's file checks pass.
    void fileNamed(const std::filesystem::path& file);

    // The import button: checks the file name and the file, asks the compress question, empties
    // or compresses the national table as the options say, and runs the batch import.
    ImportButtonResult importbutton();

    // Imports the file, or every file of the import folder when chkAllFiles is checked: a zip
    // archive entry by entry (each extracted file deleted after its import), any other file as
    // it is. Ends with the completion message and the total minutes.
    void do_batch_import(const std::filesystem::path& file);
    // "CLEAR" empties ACSTATS and DNCDATA: it checks that both can be held for exclusive use
    // now, and the first file that the batch import then imports empties them inside its own
    // transaction, so that a failure or a crash during that file keeps the old list whole (and
    // a batch that imports no file leaves it as it was). "COMPRESS" removes the rows of DNCDATA
    // marked for deletion for good. False, after a message, when it could not be done.
    bool do_compress_zap(std::string_view action);

    FormatWord doformatident(const std::filesystem::path& file);
    ReadOutcome doimport_flatfull(const std::filesystem::path& file, bool wholeList);
    ReadOutcome doimport_flatchg(const std::filesystem::path& file);
    ReadOutcome doimport_xml(const std::filesystem::path& file);

    // How long "Checking for valid filename..." stands (half a second) where the status message
    // is watched (StatusMessage::pause).
    void setStatusPause(std::chrono::milliseconds pause) { statusPause_ = pause; }

  private:
    ReaderContext readerContext() const;
    void importPath(const std::filesystem::path& path, bool wholeList);
    // Forgets the pending emptying once a file has carried it.
    ReadOutcome imported(ReadOutcome outcome);

    store::WorkFolder folder_;
    framework::utilities& utilities_;
    ImportControls controls_;
    std::int64_t importbuffer_ = kDefaultImportBuffer;
    std::chrono::milliseconds statusPause_{500};
    bool folderPending_ = false;  // the import folder still to be stored (see fileNamed)
    bool emptyPending_ = false;   // the next file imported empties the list first (CLEAR)
};

}  // namespace norvane::imports
