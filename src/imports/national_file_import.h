#pragma once
// The import of national registry files into DNCDATA, as one operation: the screen
// import_ndnc_list's presenter (national_import.h) and norvane-cli import-national both call it.
//
// The order is the screen's: the file must be there (notInImportFolderMessage), the compress
// option asks first (confirmNationalImport), then NationalBatch::importFiles empties or
// compresses the table as the options say and imports the file, or every file of its folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/utilities.h"
#include "imports/format_ident.h"
#include "imports/national_readers.h"
#include "store/work_folder.h"

namespace norvane::imports {

// What the import button imports and how.
struct NationalImportRequest {
    std::filesystem::path file;  // the file, a zip archive or any other
    std::string folder;          // the import folder's text: every file of it with allFiles
    bool full = false;           // the first file is the whole list: the table is emptied first
    bool compress = false;       // compress the national table first (never with full)
    bool allFiles = false;
};

// What one batch did.
struct NationalImportOutcome {
    bool prepared = false;  // the table was emptied or compressed as asked (or needed neither)
    bool ran = false;       // the batch ran to its end
    int imported = 0;       // files that went in
    int failed = 0;         // files (or archive entries) that did not
};

// The block size of the full flat reader: IMPORT_BUFFER of the settings file, kDefaultImportBuffer
// when it gives no number above 0.
std::int64_t importBufferSetting(const store::WorkFolder& folder);

// The compress option's question; when it is declined, "Please revise your selections and try
// again." follows. True when the import may go on (always without the compress option).
bool confirmNationalImport(const NationalImportRequest& request, framework::utilities& utilities);

// The batch import of the national list, file by file; the readers show their own messages.
class NationalBatch {
  public:
    NationalBatch(std::filesystem::path dataDir, framework::utilities& utilities,
                  std::int64_t importbuffer = kDefaultImportBuffer);

    // The whole import of the button, after its checks and question: recorded in the audit log
    // with the files' facts and the files imported and failed, with the hourglass up; empties
    // (full) or compresses the national table first, then runs importEach. A file the readers
    // cannot import leaves the tables as they were before that file; running out of memory ends
    // the batch with its message.
    NationalImportOutcome importFiles(const NationalImportRequest& request);

    // "CLEAR" empties ACSTATS and DNCDATA: it checks that both can be held for exclusive use
    // now, and the first file that the batch import then imports empties them inside its own
    // transaction, so that a failure or a crash during that file keeps the old list whole (and
    // a batch that imports no file leaves it as it was). "COMPRESS" removes the rows of DNCDATA
    // marked for deletion for good. False, after a message, when it could not be done.
    bool do_compress_zap(std::string_view action);

    // Imports the file, or every file of `folder` when `allFiles`: a zip archive entry by entry
    // (each extracted file deleted after its import), any other file as it is. With `full` the
    // first file is the whole list. Ends with the completion message and the total minutes.
    void importEach(const std::filesystem::path& file, const std::string& folder, bool allFiles,
                    bool full);

    FormatWord doformatident(const std::filesystem::path& file);
    ReadOutcome doimport_flatfull(const std::filesystem::path& file, bool wholeList);
    ReadOutcome doimport_flatchg(const std::filesystem::path& file);
    ReadOutcome doimport_xml(const std::filesystem::path& file);

    // A batch that imported no file leaves the list as it was: forgets a pending emptying.
    void forgetEmptying() { emptyPending_ = false; }
    void setImportbuffer(std::int64_t importbuffer) { importbuffer_ = importbuffer; }

  private:
    ReaderContext readerContext() const;
    ReadOutcome importPath(const std::filesystem::path& path, bool wholeList);
    // Forgets the pending emptying once a file has carried it.
    ReadOutcome imported(ReadOutcome outcome);

    std::filesystem::path dataDir_;
    framework::utilities& utilities_;
    std::int64_t importbuffer_;
    int imported_ = 0;
    int failed_ = 0;
    bool emptyPending_ = false;  // the next file imported empties the list first (CLEAR)
};

}  // namespace norvane::imports
