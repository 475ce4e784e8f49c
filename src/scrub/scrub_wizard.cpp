#include "scrub/scrub_wizard.h"

#include <algorithm>
#include <system_error>

#include "framework/clock.h"
#include "framework/ports.h"
#include "platform/text.h"
#include "scrub/call_list_loader.h"
#include "scrub/field_samples.h"
#include "scrub/scrub_run.h"
#include "scrub/scrub_statistics.h"
#include "store/record_helpers.h"
#include "store/value.h"

namespace norvane::scrub {
namespace {

constexpr std::string_view kNoNationalList =
    "Do-Not-Call Registry data MUST be imported before scrubbing a call list!\r\r"
    "Otherwise, all call list numbers will be considered invalid.";
constexpr std::string_view kNoPhoneField =
    "It does not appear that you have selected any fields containing phone numbers!\r"
    "If you are sure that you did include a phone number field click Yes to proceed,\r"
    "otherwise, click No to select more fields...\r\r"
    "Do you wish to proceed?";
constexpr std::string_view kMissingPath =
    "You have selected a path that does not exist!\r\rDo you want to create the new path?";
constexpr std::string_view kSelectAll = "\\<Select All";
constexpr std::string_view kUnselectAll = "\\<Un-select All";

std::string trimmed(std::string_view text) {
    return std::string(platform::trim(text));
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string proposedOutputName(const std::filesystem::path& source,
                               const std::filesystem::path& folder, std::string_view extension) {
    const std::string stem = source.stem().string();
    std::string name = stem + "." + std::string(extension);
    std::error_code ec;
    if (!folder.empty() && std::filesystem::equivalent(folder / name, source, ec))
        name = stem + "_scrubbed." + std::string(extension);
    return name;
}

std::array<StepText, kPageCount> varsetup() {
    constexpr std::string_view kNext = "Click the Next button to proceed to the next step...";
    constexpr std::string_view kLast = "Click the Next button to proceed to the last step...";
    constexpr std::string_view kFinish =
        "Click the Finish button to produce the scrubbed output...";
    auto step = [](std::string_view caption, std::string_view text, std::string_view closing) {
        return StepText{std::string(caption), std::string(text) + "\n\n" + std::string(closing)};
    };
    return {
        step("Step 1 - Identify Source Data",
             "Select the type of file you wish to process and then use the Locate button to "
             "specify the file to scrub.",
             kNext),
        step("Step 1a - Select Delimiter Type",
             "Choose the character that is used to delimit each field within your file. Select "
             "'Other' and enter a specific character if your file's delimiter is non-standard.",
             kNext),
        step("Step 1a - Define Fields to Process",
             "To define fields, select a section of text in the display field below. Then click "
             "'Add Field' to define the field name and add it to the list.",
             kNext),
        step("Step 2 - Select Fields to Export",
             "Select export fields by clicking on a field in the list on the left and then click "
             "the Export checkbox. You may also double click on a field to select it.",
             kNext),
        step("Step 3 - Verify Selected Phone Number Fields",
             "Verify that the selected phone number fields are correct. You can select additional "
             "fields or de-select fields the program has identified as phone numbers.",
             kLast),
        step("Step 4 - Set Output Settings",
             "Set the Output Settings that the Norvane should use to control the results from "
             "the scrubbing process.",
             kFinish),
    };
}

std::string folderText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != std::filesystem::path::preferred_separator)
        text.push_back(std::filesystem::path::preferred_separator);
    return text;
}

std::string withExtension(std::string_view name, std::string_view extension) {
    std::string text = trimmed(name);
    std::size_t base = text.find_last_of(std::filesystem::path::preferred_separator);
    base = base == std::string::npos ? 0 : base + 1;
    std::size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot >= base) text.erase(dot);
    return text + "." + std::string(extension);
}

ScrubWizard::ScrubWizard(store::DataSession& session, Folders folders)
    : session_(session), folders_(std::move(folders)), steps_(varsetup()) {}

ScrubWizard::~ScrubWizard() = default;

bool ScrubWizard::open() {
    auto fail = [this](const Status& status) {
        utilities_.msgbox(status.message(), framework::msgtype::kSysError);
        return false;
    };
    auto typesFile = findResource("filetypes.txt", folders_.work, folders_.executable);
    if (!typesFile.isOk()) return fail(typesFile.status());
    auto types = readFileTypes(*typesFile);
    if (!types.isOk()) return fail(types.status());
    fileTypes_ = std::move(*types);

    // The statistics table is read again for the run; here it is only checked.
    auto resources = readScrubResources(folders_.work, folders_.executable);
    if (!resources.isOk()) return fail(resources.status());
    resources_ = std::move(*resources);

    auto workspace = ScrubWorkspace::open(session_);
    if (!workspace.isOk()) return fail(workspace.status());
    workspace_ = std::move(*workspace);

    fileType_ = fileTypes_.empty() ? -1 : 0;
    row1names_ = false;
    outputPath_ = readSystemText("scruboutput");
    outputFile_ = std::string(kDefaultOutputName);
    outputFormat_ = 1;

    auto held = store::isdnclist(folders_.data);
    if (held.isOk() && !*held)
        utilities_.msgbox(std::string(kNoNationalList), framework::msgtype::kSysInfo);
    show(1);
    return true;
}

void ScrubWizard::updatecaptions(int step) {
    if (step < 1 || step > kPageCount) return;
    stepCaption_ = steps_[static_cast<std::size_t>(step - 1)].caption;
    instructions_ = steps_[static_cast<std::size_t>(step - 1)].instructions;
}

WizardMove ScrubWizard::show(int page) {
    page_ = page;
    updatecaptions(page);
    refresh();
    return WizardMove{page};
}

void ScrubWizard::refresh() {
    if (page_ == 6) {
        proposeOutputName();
        refreshFinish();
    }
}

WizardMove ScrubWizard::back() {
    const int target = lastPage_ == page_ ? 1 : lastPage_;
    switch (page_) {
        case 2:
            if (workspace_) workspace_->closeTable(kDelimitedview);
            break;
        case 3:
            fixedWidth().dropLines();
            break;
        case 5:
            reloadFields(false);
            break;
        default:
            break;
    }
    // Page 2's Next let its preview go once the records were loaded: back there, it is made anew.
    if (target == 2 && workspace_ && !workspace_->table(kDelimitedview))
        (void)makePreview(*workspace_, loadedFile_);
    return show(target);
}

// --- Page 1 ---

const FileType* ScrubWizard::currentType() const {
    if (fileType_ < 0 || fileType_ >= static_cast<int>(fileTypes_.size())) return nullptr;
    return &fileTypes_[static_cast<std::size_t>(fileType_)];
}

void ScrubWizard::chooseFileType(int index) {
    fileType_ = index;
    const FileType* type = currentType();
    row1names_ = type && type->row1names;
    sourceFile_.clear();
    refresh();
}

bool ScrubWizard::row1namesEnabled() const {
    const FileType* type = currentType();
    return type && type->row1names;
}

bool ScrubWizard::page1NextEnabled() const {
    return !platform::trim(sourceFile_).empty();
}

std::string ScrubWizard::sourceFilter() const {
    const FileType* type = currentType();
    return type ? pickerFilter(*type) : std::string("All files (*)");
}

std::filesystem::path ScrubWizard::sourcePickerStart() const {
    std::string remembered = readSystemText("scrubpath");
    if (isFolder(remembered)) return remembered;
    return folders_.work;
}

void ScrubWizard::sourceChosen(const std::filesystem::path& file,
                               const std::filesystem::path& start) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec) absolute = file;
    const std::string folder = folderText(absolute.parent_path());
    if (folder != folderText(start)) storeSystemText("scrubpath", folder);
    sourceFile_ = absolute.string();
    refresh();
}

WizardMove ScrubWizard::next1() {
    lastPage_ = 1;
    const FileType* type = currentType();
    const std::filesystem::path file = trimmed(sourceFile_);
    LoadResult result =
        doimportlist(*workspace_, type ? type->typecode : std::string_view(), file, row1names_);
    loadedFile_ = file;
    outputFileTyped_ = false;
    proposeOutputName();
    switch (result) {
        case LoadResult::Select:
            reloadFields(false);
            return show(4);
        case LoadResult::Delimited:
            page2Header_ = false;
            return show(2);
        case LoadResult::Fixed:
            return show(3);
        case LoadResult::NotOpened:
            return WizardMove{};
        case LoadResult::Error:
            break;
    }
    showImportErrors();
    return WizardMove{0, true};
}

// --- Page 2 ---

const WorkTable* ScrubWizard::delimitedview() const {
    return workspace_ ? workspace_->table(kDelimitedview) : nullptr;
}

WizardMove ScrubWizard::next2() {
    LoadResult result =
        selectDelimiter(*workspace_, loadedFile_, delimiter_, otherCharacter_, page2Header_);
    if (result == LoadResult::Select) {
        lastPage_ = 2;
        reloadFields(false);
        return show(4);
    }
    if (result == LoadResult::Delimited) return WizardMove{};  // the other character is missing
    workspace_->closeTable(kDelimitedview);
    return show(1);
}

// --- Page 3 ---

WizardMove ScrubWizard::next3() {
    lastPage_ = 3;
    (void)fixedWidth().next(*workspace_);  // page 4 follows whatever the append gave
    reloadFields(false);
    return show(4);
}

// --- Pages 4 and 5 ---

void ScrubWizard::reloadFields(bool exportOnly) {
    exportOnly_ = exportOnly;
    shown_.clear();
    auto rows = workspace_->fields().rows();
    if (!rows.isOk()) {
        utilities_.msgbox(rows.status().message(), framework::msgtype::kSysError);
        return;
    }
    for (FieldRow& row : *rows)
        if (!exportOnly || row.exportflag) shown_.push_back(std::move(row));
    // Fields that come ticked (a fixed-width list's defined fields) are offered for clearing: a
    // "Select All" over a list that is all ticked would do nothing.
    if (!exportOnly && !shown_.empty() &&
        std::all_of(shown_.begin(), shown_.end(), [](const FieldRow& r) { return r.exportflag; }))
        selectAllCaption_ = std::string(kUnselectAll);
}

void ScrubWizard::writeFlags(FieldRow& row) {
    if (Status written = workspace_->fields().writeFlags(row); !written.isOk())
        utilities_.msgbox(written.message(), framework::msgtype::kSysError);
}

bool ScrubWizard::ticked(std::size_t row) const {
    if (row >= shown_.size()) return false;
    return page_ == 5 ? shown_[row].scrubflag : shown_[row].exportflag;
}

void ScrubWizard::setTicked(std::size_t row, bool tick) {
    if (row >= shown_.size()) return;
    (page_ == 5 ? shown_[row].scrubflag : shown_[row].exportflag) = tick;
    writeFlags(shown_[row]);
}

void ScrubWizard::toggle(std::size_t row) {
    setTicked(row, !ticked(row));
}

void ScrubWizard::selectAll() {
    const bool tick = selectAllCaption_ == kSelectAll;
    for (FieldRow& row : shown_) {
        row.exportflag = tick;
        writeFlags(row);
    }
    selectAllCaption_ = std::string(tick ? kUnselectAll : kSelectAll);
}

void ScrubWizard::clearAll() {
    auto rows = workspace_->fields().rows();
    if (!rows.isOk()) {
        utilities_.msgbox(rows.status().message(), framework::msgtype::kSysError);
        return;
    }
    for (FieldRow& row : *rows) {
        row.scrubflag = false;
        writeFlags(row);
    }
    reloadFields(exportOnly_);
}

bool ScrubWizard::page4NextEnabled() const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [](const FieldRow& row) { return row.exportflag; });
}

bool ScrubWizard::page5NextEnabled() const {
    return std::any_of(shown_.begin(), shown_.end(),
                       [](const FieldRow& row) { return row.exportflag && row.scrubflag; });
}

std::vector<std::string> ScrubWizard::samples(std::size_t row) const {
    if (row >= shown_.size()) return {};
    return showsamples(*workspace_, shown_[row].fldname);
}

WizardMove ScrubWizard::next4() {
    lastPage_ = 4;
    framework::ports().status->show("Checking Field Selections...Please Wait!");
    auto found = phoneident(*workspace_);
    framework::ports().status->clear();
    if (!found.isOk()) {
        utilities_.msgbox(found.status().message(), framework::msgtype::kSysError);
        return WizardMove{};
    }
    if (!*found &&
        utilities_.msgbox(std::string(kNoPhoneField), framework::msgtype::kBigQuestion) !=
            framework::box::kAnswerYes) {
        reloadFields(false);
        return WizardMove{};
    }
    reloadFields(true);
    return show(5);
}

WizardMove ScrubWizard::next5() {
    lastPage_ = 5;
    return show(6);
}

// --- Page 6 ---

void ScrubWizard::setOutputFile(std::string name) {
    if (name == outputFile_) return;
    outputFile_ = std::move(name);
    outputFileTyped_ = true;
}

void ScrubWizard::proposeOutputName() {
    if (outputFileTyped_ || loadedFile_.empty()) return;
    const formats::OutputFormat format =
        kOutputFormats[static_cast<std::size_t>(outputFormat_ - 1)].format;
    outputFile_ =
        proposedOutputName(loadedFile_, trimmed(outputPath_), formats::outputExtension(format));
}

void ScrubWizard::chooseFormat(int position) {
    if (position < 1 || position > static_cast<int>(std::size(kOutputFormats))) return;
    outputFormat_ = position;
    outputFile_ = withExtension(
        outputFile_,
        formats::outputExtension(kOutputFormats[static_cast<std::size_t>(position - 1)].format));
    refresh();
}

std::filesystem::path ScrubWizard::outputPickerStart() const {
    std::string remembered = readSystemText("scruboutput");
    if (isFolder(remembered)) return remembered;
    return folders_.work;
}

void ScrubWizard::outputChosen(const std::filesystem::path& folder,
                               const std::filesystem::path& start) {
    const std::string text = folderText(folder);
    if (text != folderText(start)) storeSystemText("scruboutput", text);
    outputPath_ = text;
    refresh();
}

void ScrubWizard::refreshFinish() {
    const bool formatChosen =
        outputFormat_ >= 1 && outputFormat_ <= static_cast<int>(std::size(kOutputFormats));
    if (formatChosen && isFolder(trimmed(outputPath_)) && !platform::trim(outputFile_).empty())
        finishEnabled_ = true;
}

WizardMove ScrubWizard::finish() {
    const std::filesystem::path path = trimmed(outputPath_);
    if (!isFolder(path)) {
        if (utilities_.msgbox(std::string(kMissingPath), framework::msgtype::kQuestion) !=
            framework::box::kAnswerYes)
            return WizardMove{0, false, true};
        std::error_code ec;
        if (path.empty() || (!std::filesystem::create_directories(path, ec) && !isFolder(path))) {
            utilities_.msgbox("The folder " + path.string() + " cannot be created" +
                                  (ec ? ": " + ec.message() : std::string()) + ".",
                              framework::msgtype::kSysError);
            return WizardMove{0, false, true};
        }
    }
    // A folder typed into the path box is remembered as one picked with the picker is.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(path, ec).lexically_normal();
    if (ec) folder = path;
    if (const std::string typed = folderText(folder); typed != folderText(outputPickerStart()))
        storeSystemText("scruboutput", typed);
    if (platform::trim(outputFile_).empty()) {
        // Finish stays enabled once it was; an emptied name box is caught here.
        utilities_.msgbox("You must enter the name of the output file...",
                          framework::msgtype::kDataError);
        return WizardMove{};
    }
    const WorkTable* importfile = workspace_->table(kImportfile);
    if (!importfile) {
        utilities_.msgbox("No call list is loaded.", framework::msgtype::kProcessError);
        return WizardMove{};
    }
    ScrubSettings settings;
    settings.callListFile = std::filesystem::absolute(loadedFile_, ec);
    if (ec) settings.callListFile = loadedFile_;
    settings.outputPath = path;
    settings.outputName = outputFile_;
    settings.outputFormat = outputFormat_;
    settings.outputOption = outputOption_;
    // The record's own state counts for the exemptions' limits, with calling hours or without.
    settings.stateField = stateField_;
    if (callingHours_.enabled) {
        auto choice = makeCallingHoursChoice(callingHours_.moment, stateField_, folders_.work,
                                             folders_.executable);
        if (!choice.isOk()) {
            utilities_.msgbox(choice.status().message(), framework::msgtype::kDataError);
            return WizardMove{};
        }
        settings.callingHours = std::move(*choice);
    }
    const store::DateTime now = now_ ? *now_ : framework::clock().now();
    auto scrubbed = scrubCallList(session_, *importfile, resources_, settings, now, utilities_);
    if (!scrubbed.isOk()) return WizardMove{};  // its message has been shown; page 6 stays
    framework::ports().report->show(scrubbed->document);
    return WizardMove{0, true};
}

std::vector<std::string> ScrubWizard::stateFieldChoices() const {
    std::vector<std::string> names;
    if (const WorkTable* importfile = workspace_ ? workspace_->table(kImportfile) : nullptr)
        for (const WorkColumn& column : importfile->columns()) names.push_back(column.name);
    return names;
}

// --- The system record ---

std::string ScrubWizard::readSystemText(std::string_view field) const {
    auto value = store::getanyfield(folders_.data, "SYSTEM", field);
    if (!value.isOk() || !*value) return {};
    const auto* text = std::get_if<std::string>(&**value);
    return text ? trimmed(*text) : std::string();
}

void ScrubWizard::storeSystemText(std::string_view field, const std::string& text) {
    auto stored = [&]() -> Status {
        auto session = store::DataSession::open(folders_.data);
        if (!session.isOk()) return session.status();
        auto system = (*session)->useTable("SYSTEM");
        if (!system.isOk()) return system.status();
        auto recno = (*system)->seek("sysid", "1", false);
        if (!recno.isOk()) return recno.status();
        if (!*recno) return Status::notFound("The system record is missing.");
        NORVANE_RETURN_IF_ERROR((*session)->begin());
        NORVANE_RETURN_IF_ERROR((*system)->update(**recno, field, text));
        return (*session)->commit();
    }();
    if (!stored.isOk())
        utilities_.msgbox("The folder cannot be remembered:\r" + stored.message(),
                          framework::msgtype::kSysError);
}

}  // namespace norvane::scrub
