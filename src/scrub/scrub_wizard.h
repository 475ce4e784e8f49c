#pragma once
// The rules of the scrub wizard `process_scrub_list`, "Scrub A List": six pages from choosing a
// call list file to the written output and the statistics report. The screen binds its controls
// to this object, calls it on every click and shows the page it returns; everything the user is
// told goes through the message box service, the status message, the progress window and the
// report port, so a test without a display walks the whole wizard.
//
// Pages: 1 file type and source file; 2 the delimiter of delimited text; 3 the fields of a
// fixed-width file; 4 the fields to export; 5 the fields to scrub; 6 the output settings and
// Finish. The wizard remembers one "last page", which the Back buttons use (see back()).

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/utilities.h"
#include "scrub/delimited_loader.h"
#include "scrub/file_types.h"
#include "scrub/report_table.h"
#include "scrub/scrub_call_list.h"
#include "scrub/scrub_list.h"
#include "scrub/scrub_workspace.h"
#include "scrub/statistics_report.h"
#include "store/data_session.h"

namespace norvane::scrub {

// The texts of the call list file picker.
inline constexpr std::string_view kSourcePickerTitle = "Select Import File";
inline constexpr std::string_view kSourcePickerPrompt = "Import File:";
inline constexpr std::string_view kSourcePickerConfirm = "Select";
inline constexpr std::string_view kOutputPickerPrompt = "Select Scrub Output Folder:";
inline constexpr std::string_view kDefaultOutputName = "ScrubOutput.csv";
inline constexpr int kPageCount = 6;

// One row of the step table: the caption box and the instructions label of a page.
struct StepText {
    std::string caption;
    std::string instructions;  // the instruction, a blank line and the closing sentence
};

// varsetup: the step table, pages 1 to 6 at indexes 0 to 5.
std::array<StepText, kPageCount> varsetup();

// The folder's text as it is kept in the system record: the folder followed by a separator.
std::string folderText(const std::filesystem::path& folder);

// The file name with its extension replaced by `extension` (without the dot), or given it when
// it has none: "Contacts.csv" and "xls" give "Contacts.xls". Blanks around the name are dropped.
std::string withExtension(std::string_view name, std::string_view extension);

// The output name page 6 proposes for `source` written as `extension` into `folder`: the call
// list's name with that extension ("Contacts.txt" gives "Contacts.csv"), or, where that would be
// the call list file itself, the name followed by "_scrubbed" ("Contacts_scrubbed.csv"), since
// the run refuses to write over its own call list.
std::string proposedOutputName(const std::filesystem::path& source,
                               const std::filesystem::path& folder, std::string_view extension);

// Where the wizard goes after a button.
struct WizardMove {
    int page = 0;            // the page to show (0: stay where it is)
    bool close = false;      // close the screen
    bool focusPath = false;  // put the focus into page 6's path box
};

class ScrubWizard {
  public:
    // The folders the wizard works in: the program's working folder (its files and the default
    // picker folder), the data folder, and the executable (for the shipped files).
    struct Folders {
        std::filesystem::path work;
        std::filesystem::path data;
        std::filesystem::path executable;
    };

    // `session` is the screen's own data session; it must outlive the wizard.
    ScrubWizard(store::DataSession& session, Folders folders);
    ~ScrubWizard();

    // Opening the screen: reads filetypes.txt, repttable.txt and the report layout, holds
    // FIELDLIST for exclusive use, sets page 6's defaults, shows the national-list notice when
    // the national list is empty and shows page 1. False, after a message, when the screen cannot
    // open (a missing or damaged file, FIELDLIST held by another user).
    bool open();

    int page() const { return page_; }
    int lastPage() const { return lastPage_; }
    // updatecaptions: the step caption and instructions of `step`, which become the shown ones.
    void updatecaptions(int step);
    const std::string& stepCaption() const { return stepCaption_; }
    const std::string& instructions() const { return instructions_; }

    // Back on pages 2 to 6: to page 1 when the last page is the page shown, else to the last
    // page; page 2 closes its preview, page 3 drops its sample lines, page 5 shows every field
    // again.
    WizardMove back();

    // --- Page 1 ---
    const std::vector<FileType>& fileTypes() const { return fileTypes_; }
    int fileType() const { return fileType_; }  // an index of fileTypes(), -1: none
    // Choosing a type: ticks the header box as the type's row1names says and clears the file.
    void chooseFileType(int index);
    const std::string& sourceFile() const { return sourceFile_; }
    void setSourceFile(std::string file) { sourceFile_ = std::move(file); }
    bool row1names() const { return row1names_; }
    void setRow1names(bool ticked) { row1names_ = ticked; }
    bool row1namesEnabled() const;
    bool page1NextEnabled() const;
    // The picker's filter for the current type: "Comma Delimited Text (*.csv *.txt)".
    std::string sourceFilter() const;
    // Where the call list picker opens: SYSTEM scrubpath when it names a folder, else the
    // working folder.
    std::filesystem::path sourcePickerStart() const;
    // A file picked in the picker that opened in `start`: its folder is stored in scrubpath when
    // it differs from `start`, and the file becomes the source file.
    void sourceChosen(const std::filesystem::path& file, const std::filesystem::path& start);
    // Next: loads the file and moves by the loader's result.
    WizardMove next1();

    // --- Page 2 ---
    const WorkTable* delimitedview() const;
    DelimiterOption delimiter() const { return delimiter_; }
    void setDelimiter(DelimiterOption option) { delimiter_ = option; }
    const std::string& otherCharacter() const { return otherCharacter_; }
    void setOtherCharacter(std::string text) { otherCharacter_ = std::move(text); }
    bool otherEnabled() const { return delimiter_ == DelimiterOption::Other; }
    bool page2Header() const { return page2Header_; }
    void setPage2Header(bool ticked) { page2Header_ = ticked; }
    WizardMove next2();

    // --- Page 3 ---
    FixedWidthPage& fixedWidth() { return workspace_->fixedWidth(); }
    WizardMove next3();

    // --- Pages 4 and 5 ---
    // The rows the page's grid shows: every FIELDLIST row on page 4, the rows marked for export
    // on page 5 (and page 6).
    const std::vector<FieldRow>& shownFields() const { return shown_; }
    // The tick the page's grid shows for a shown row: export on page 4, scrub on page 5.
    bool ticked(std::size_t row) const;
    // Toggles that tick (a click in the tick box, a double click on the name).
    void toggle(std::size_t row);
    void setTicked(std::size_t row, bool ticked);
    // Page 4's Select All / Un-select All, and its caption.
    void selectAll();
    const std::string& selectAllCaption() const { return selectAllCaption_; }
    // Page 5's Clear All: clears every scrub tick, shown or not.
    void clearAll();
    bool page4NextEnabled() const;
    bool page5NextEnabled() const;
    // The "Field Samples:" entries of a shown row.
    std::vector<std::string> samples(std::size_t row) const;
    // Next on page 4: phoneident and, when it found no phone field, the question.
    WizardMove next4();
    WizardMove next5();

    // --- Page 6 ---
    const std::string& outputPath() const { return outputPath_; }
    void setOutputPath(std::string path) { outputPath_ = std::move(path); }
    // The name is the wizard's proposal (proposedOutputName(), kept up with the folder and the
    // format) until the person types one of their own.
    const std::string& outputFile() const { return outputFile_; }
    void setOutputFile(std::string name);
    int outputFormat() const { return outputFormat_; }  // a position of kOutputFormats
    // Choosing a format replaces the file name's extension.
    void chooseFormat(int position);
    OutputOption outputOption() const { return outputOption_; }
    void setOutputOption(OutputOption option) { outputOption_ = option; }
    // Where the folder picker opens: SYSTEM scruboutput when it names a folder, else the working
    // folder.
    std::filesystem::path outputPickerStart() const;
    // A folder picked in the picker that opened in `start`: stored in scruboutput when it
    // differs, and put into the path box with a trailing separator.
    void outputChosen(const std::filesystem::path& folder, const std::filesystem::path& start);
    // The refresh of page 6: Finish becomes enabled once a format is chosen, the path names a
    // folder and the name is not blank; it is not disabled again.
    void refreshFinish();
    bool finishEnabled() const { return finishEnabled_; }
    // Finish: asks to create a missing folder, remembers a typed folder in scruboutput as the
    // picker does, runs the scrub, shows the statistics report and closes. A run that failed
    // (its message shown) stays on page 6.
    WizardMove finish();

    // Page 6's "Add calling hours": the moment (blank: now, when Finish is pressed); see
    // scrub/calling_hours_columns.h.
    struct CallingHoursPage {
        bool enabled = false;
        std::string moment;
    };
    CallingHoursPage& callingHours() { return callingHours_; }
    const CallingHoursPage& callingHours() const { return callingHours_; }
    // Page 6's state field: the call list field holding each record's state (blank: none), whose
    // exemption limits apply to the record, and its calling hours too when they are added.
    const std::string& stateField() const { return stateField_; }
    void setStateField(std::string field) { stateField_ = std::move(field); }
    // The fields the state field may be: every field of the loaded call list, in order.
    std::vector<std::string> stateFieldChoices() const;

    // Refreshes the page shown: page 6's proposed name and its Finish rule.
    void refresh();

    ScrubWorkspace& workspace() { return *workspace_; }
    // The moment the lists' age is measured to and the report dated (tests fix it).
    void setNow(std::optional<store::DateTime> now) { now_ = std::move(now); }

  private:
    WizardMove show(int page);
    const FileType* currentType() const;
    void reloadFields(bool exportOnly);
    void proposeOutputName();
    void writeFlags(FieldRow& row);
    std::string readSystemText(std::string_view field) const;
    void storeSystemText(std::string_view field, const std::string& text);

    store::DataSession& session_;
    Folders folders_;
    framework::utilities utilities_;
    std::unique_ptr<ScrubWorkspace> workspace_;
    std::vector<FileType> fileTypes_;
    ScrubResources resources_;
    std::array<StepText, kPageCount> steps_;

    int page_ = 1;
    int lastPage_ = 1;
    std::string stepCaption_;
    std::string instructions_;

    int fileType_ = -1;
    std::string sourceFile_;
    bool row1names_ = false;
    std::filesystem::path loadedFile_;

    DelimiterOption delimiter_ = DelimiterOption::Comma;
    std::string otherCharacter_;
    bool page2Header_ = false;

    std::vector<FieldRow> shown_;
    bool exportOnly_ = false;
    std::string selectAllCaption_ = "\\<Select All";

    std::string outputPath_;
    std::string outputFile_ = std::string(kDefaultOutputName);
    bool outputFileTyped_ = false;
    int outputFormat_ = 1;
    OutputOption outputOption_ = OutputOption::ValidOnly;
    bool finishEnabled_ = false;
    CallingHoursPage callingHours_;
    std::string stateField_;
    std::optional<store::DateTime> now_;
};

}  // namespace norvane::scrub
