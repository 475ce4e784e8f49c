// The scrub wizard on screen: opening, page 1's type list, picker and enabling, the Back rule
// over every route, the output name, Finish with a missing folder, an unknown type code, the
// fixed-width page's scrolling and fields, the field pages' ticks and enabling, a whole run
// compared with what norvane-cli writes, the main menu's button, and the title bar's close box.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include "close_box.h"
#include "exemptions/calendar.h"
#include "framework/clock.h"
#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/folder_select.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_grid.h"
#include "modal_watch.h"
#include "program/screens/sys_main.h"
#include "program/startup.h"
#include "scrub/screens/field_definition.h"
#include "scrub/screens/process_scrub_list.h"
#include "scrub/screens/scrub_grid_models.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "store/upgrade.h"
#include "temp_dir.h"

using namespace norvane;
using scrub::process_scrub_list;

namespace {

constexpr int kYes = framework::box::kAnswerYes;
constexpr int kNo = framework::box::kAnswerNo;

// Four records below a header line, with the awkward cases: an area code of 999, blank numbers, a
// leading 1, and a second phone column. The whole-run test expects the report to count 4 records,
// so adding a line here means changing that figure.
const char* const kCalls =
    "Name,Home,Work,Zip\r\n"
    "\"Ann\",\"212-555-1234\",\"212-555-0100\",\"10001\"\r\n"
    "\"Bob\",\"(999) 555-1234\",\"\",\"10002\"\r\n"
    "\"Cy\",\"\",\"\",\"10003\"\r\n"
    "\"Di\",\"1-999-555-0000\",\"998-555-0000\",\"10004\"\r\n";

// The norvane-cli built beside the tests.
QString cliProgram() {
    // The path is relative to the folder of the test program: three levels up, then down into
    // src/cli. It has to change if either program is built elsewhere in the tree.
    return QCoreApplication::applicationDirPath() + "/../../../src/cli/norvane-cli";
}

}  // namespace

// Drives the wizard through its own buttons, with recorders in place of message boxes, progress,
// status and report, and with functions in place of the two file dialogs. Each test and each data
// row gets a new folder with its own database and resources, so a test may change both freely.
class ProcessScrubListTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void openingShowsPageOneAndTheNationalListNotice();
    void typeChangeClearsTheFileAndDisablesNext();
    void pickerRemembersAnotherFolderOnly_data();
    void pickerRemembersAnotherFolderOnly();
    void backFollowsTheLastPage_data();
    void backFollowsTheLastPage();
    void outputNameFollowsTheSourceAndTheFormat();
    void finishWithAMissingFolder_data();
    void finishWithAMissingFolder();
    void unknownTypeCodeClosesTheScreen();
    void unreadableFileStaysOnPageOne();
    void delimiterPageShowsTheLinesAndTakesTheDelimiter();
    void fixedWidthPageScrollsAndDefinesFields();
    void fieldPagesTickAndEnable();
    void noPhoneFieldAsksBeforePageFive();
    void wholeRunWritesWhatTheCommandLineWrites();
    void callingHoursAsTheCommandLineAddsThem();
    void stateFieldLimitsExemptionsWithoutCallingHours();
    void mainMenuButtonOpensTheWizard();
    void closeBoxClosesAsCancelDoes();

  private:
    std::filesystem::path dataDir() const { return dir_->path() / "data"; }
    std::filesystem::path file(const std::string& name) const { return dir_->path() / name; }
    process_scrub_list* openWizard();
    // Finds a control by name on one page, or in the whole window for page 0. Names such as
    // btnNext and Stdgrid1 occur on several pages, so those need their page number. A missing
    // control ends the program at once, which is why callers use the result without checking it.
    template <class T = QWidget>
    T* control(process_scrub_list* screen, int page, const char* name) {
        QWidget* widget = page == 0 ? screen : screen->pageWidget(page);
        T* found = widget ? widget->findChild<T*>(name) : nullptr;
        if (!found) qFatal("no control %s on page %d", name, page);
        return found;
    }
    // Sends a real mouse click, so a disabled button does nothing and the page stays as it was.
    void click(process_scrub_list* screen, int page, const char* name) {
        QTest::mouseClick(control<QPushButton>(screen, page, name), Qt::LeftButton);
    }
    void chooseType(process_scrub_list* screen, const std::string& typecode);
    void pick(process_scrub_list* screen, const std::filesystem::path& chosen);
    // Presses Next on the page shown, first making its choices when it needs some.
    void next(process_scrub_list* screen);
    std::vector<std::string> boxes() const;
    QString systemText(const char* field);
    int runCli(const QStringList& args);

    // Held by pointer so that init() can make a new folder for each test and cleanup() can remove
    // it at a chosen moment.
    std::unique_ptr<norvane::testing::TempDir> dir_;
    // The recorders are declared before ports_, which holds their addresses, so they outlive it.
    framework::ScriptedPrompter prompter_;
    framework::RecordingProgress progress_;
    framework::RecordingStatus status_;
    framework::RecordingReport report_;
    std::unique_ptr<framework::ScopedPorts> ports_;
    // Turns null when the window is destroyed. The tests take that as the sign that the wizard has
    // closed, and cleanup() can delete through it whether or not that has happened.
    QPointer<process_scrub_list> screen_;
    // What the file picker installed by init() returns. The two members after it keep what the
    // wizard passed in: the starting folder and the texts for the dialog.
    QString pickerAnswer_;
    QString pickerStart_;
    scrub::SourcePickerTexts pickerTexts_;
    // The folder that the output folder picker returns; a test sets it before pressing
    // btnLocateOutput.
    QString folderAnswer_;
};

// Sets up everything the wizard looks for before any window exists: the database first, then the
// version file and resources beside it, then the shared data folder, the ports and the pickers.
// The wizard and norvane-cli both work on this one folder, which is what makes their outputs
// comparable.
void ProcessScrubListTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir()).isOk());
    QVERIFY(store::checksys(dataDir()).isOk());
    // A working folder of this version: norvane-cli asks nothing before it runs.
    QVERIFY(store::writeVersionFile(dir_->path(), program::programFileVersion()).isOk());
    // The shipped files, copied so that a test may change one.
    std::filesystem::create_directory(dir_->path() / "resources");
    for (const char* name : {"filetypes.txt", "repttable.txt", "statistics_report.layout"})
        std::filesystem::copy_file(norvane::testing::sourceDir() / "resources" / name,
                                   dir_->path() / "resources" / name);
    framework::stdform::setDataFolder(dataDir());
    // Assigning a new object drops old boxes and unused scripted answers alike, while the address
    // that the ports receive below stays the same.
    prompter_ = framework::ScriptedPrompter();
    progress_.clear();
    status_ = framework::RecordingStatus();
    report_ = framework::RecordingReport();
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, &progress_, &status_, nullptr, &report_});
    pickerAnswer_.clear();
    // A real dialog would wait for a user and hang the test. This function records what it was
    // given and answers at once. It captures the test object, so cleanup() takes it out again.
    process_scrub_list::setPicker(
        [this](QWidget*, const scrub::SourcePickerTexts& texts, const QString& start) {
            pickerTexts_ = texts;
            pickerStart_ = start;
            return pickerAnswer_;
        });
    framework::folderselect::setPicker(
        [this](QWidget*, const QString&, const QString&) { return folderAnswer_; });
}

// The order matters. The window goes first, while its ports and database folder still exist, then
// the pickers and ports, and the folder last. If the wizard has closed itself, the pointer is null
// and the delete does nothing.
void ProcessScrubListTest::cleanup() {
    delete screen_.data();
    process_scrub_list::setPicker(nullptr);
    framework::folderselect::setPicker(nullptr);
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

// The window is made on the heap because it destroys itself on closing. The raw pointer returned
// is good only until then; afterwards a test must ask screen_. A wizard that reports it did not
// open is returned without being shown.
process_scrub_list* ProcessScrubListTest::openWizard() {
    screen_ = new process_scrub_list;
    if (!screen_->opened()) return screen_;
    screen_->show();
    return screen_;
}

// Looks the code up in the wizard's own list, whose order is also the order of the combo box, so
// the row index serves both.
void ProcessScrubListTest::chooseType(process_scrub_list* screen, const std::string& typecode) {
    auto* types = control<QComboBox>(screen, 1, "cmbFileType");
    const auto& rows = screen->wizard().fileTypes();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].typecode != typecode) continue;
        // Setting the index in code doesn't emit activated(), which Qt keeps for choices made by
        // the user. It is emitted by hand so that the screen handles the new type.
        types->setCurrentIndex(static_cast<int>(i));
        emit types->activated(static_cast<int>(i));
        return;
    }
    qFatal("no file type %s", typecode.c_str());
}

void ProcessScrubListTest::pick(process_scrub_list* screen, const std::filesystem::path& chosen) {
    // The answer has to be ready before the click, since the picker runs while the click is being
    // handled.
    pickerAnswer_ = QString::fromStdString(chosen.string());
    click(screen, 1, "btnLocate");
}

void ProcessScrubListTest::next(process_scrub_list* screen) {
    const int page = screen->currentPage();
    // Fields are defined only when there are none, so coming back to page 3 doesn't add them
    // twice. The two match the sample lines: NAME is characters 1 to 10 and PHONE, 14 long, is
    // characters 11 to 24, as in "(212) 555-1234".
    if (page == 3 && screen->wizard().fixedWidth().fields().empty()) {
        QVERIFY(screen->wizard().fixedWidth().fieldDefinition(1, 10)->save("NAME"));
        QVERIFY(screen->wizard().fixedWidth().fieldDefinition(11, 14)->save("PHONE"));
        // The fields were saved straight into the wizard, past the page's own buttons, so the page
        // must be told to redraw before its Next can be pressed.
        screen->refresh();
    }
    // Select All alternates between ticking and clearing. Pressing it when fields are already
    // ticked could take the ticks away, so it is used only when Next is off.
    if (page == 4 && !screen->wizard().page4NextEnabled()) click(screen, 4, "btnSelectAll");
    click(screen, page, page == 6 ? "btnFinish" : "btnNext");
}

// Gives the texts alone, since the last time the recorder was cleared. Most tests clear it after
// opening, because the notice about the empty national list would otherwise come first.
std::vector<std::string> ProcessScrubListTest::boxes() const {
    std::vector<std::string> out;
    for (const auto& request : prompter_.requests()) out.push_back(request.text);
    return out;
}

QString ProcessScrubListTest::systemText(const char* field) {
    auto value = store::getanyfield(dataDir(), "SYSTEM", field);
    if (!value.isOk() || !*value) return "<none>";
    return QString::fromStdString(std::get<std::string>(**value));
}

// Runs norvane-cli as a separate process on this test's folder and waits up to 60 seconds. A run
// that doesn't finish gives -1, which no caller takes for success; a failing one has its error
// output printed as a warning.
int ProcessScrubListTest::runCli(const QStringList& args) {
    QProcess cli;
    cli.start(cliProgram(),
              QStringList{"--workdir", QString::fromStdString(dir_->path().string())} + args);
    if (!cli.waitForFinished(60000)) return -1;
    if (cli.exitCode() != 0) qWarning("%s", cli.readAllStandardError().constData());
    return cli.exitCode();
}

void ProcessScrubListTest::openingShowsPageOneAndTheNationalListNotice() {
    process_scrub_list* screen = openWizard();
    QVERIFY(screen->opened());
    QCOMPARE(screen->windowTitle(), QString("Scrub A List"));
    QVERIFY(!screen->isModal());
    QVERIFY(!(screen->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(screen->windowFlags() & Qt::WindowMinMaxButtonsHint));
    // Equal limits mean that the window can't be resized.
    QCOMPARE(screen->minimumSize(), screen->maximumSize());
    // The national list is empty: the notice, and the screen opens all the same.
    QCOMPARE(boxes(), std::vector<std::string>{
                          "Do-Not-Call Registry data MUST be imported before scrubbing a call "
                          "list!\r\rOtherwise, all call list numbers will be considered invalid."});
    QCOMPARE(prompter_.last().icon, framework::box::kIconInformation);
    QCOMPARE(screen->currentPage(), 1);
    QCOMPARE(control<QLineEdit>(screen, 0, "txtStepCaption")->text(),
             QString("Step 1 - Identify Source Data"));
    QCOMPARE(control<QLabel>(screen, 0, "lblInstructions")->text(),
             QString("Select the type of file you wish to process and then use the Locate button "
                     "to specify the file to scrub.\n\nClick the Next button to proceed to the "
                     "next step..."));
    auto* types = control<QComboBox>(screen, 1, "cmbFileType");
    // The types come from the copy of filetypes.txt made in init(), so a change to the shipped
    // list changes this count and perhaps the last entry.
    QCOMPARE(types->count(), 13);
    QCOMPARE(types->itemText(0), QString("Delimited Text (Comma, Tab, Semicolon or Other)"));
    QCOMPARE(types->itemText(12), QString("QuickBooks Pro 2003 Customer Export"));
    auto* header = control<QCheckBox>(screen, 1, "row1names");
    QVERIFY(!header->isChecked());
    QVERIFY(!header->isEnabled());
    QVERIFY(!control<QPushButton>(screen, 1, "btnNext")->isEnabled());
    // The wizard already holds a default name here, but the box on page 6 is still empty.
    QCOMPARE(control<QLineEdit>(screen, 6, "txtOutputFile")->text(), QString());
    QCOMPARE(screen->wizard().outputFile(), std::string("ScrubOutput.csv"));
    // The calling-hours controls are on page 6 alone: no loose copy lies over page 1.
    for (const char* name : {"chkCallingHours", "txtCallingMoment", "cboStateField"}) {
        QCOMPARE(screen->findChildren<QWidget*>(name).size(), 1);
        QCOMPARE(screen->pageWidget(1)->findChildren<QWidget*>(name).size(), 0);
    }
    // Cancel closes at once, without a question.
    prompter_.clear();
    click(screen, 1, "btnCancel");
    // The window is destroyed some time after the click, so the check polls instead of looking
    // once.
    QTRY_VERIFY(screen_.isNull());
    QVERIFY(boxes().empty());
}

void ProcessScrubListTest::typeChangeClearsTheFileAndDisablesNext() {
    norvane::testing::writeFile(file("list.csv"), "a,b\r\n");
    process_scrub_list* screen = openWizard();
    auto* source = control<QLineEdit>(screen, 1, "txtSourceFile");
    auto* header = control<QCheckBox>(screen, 1, "row1names");
    auto* nextButton = control<QPushButton>(screen, 1, "btnNext");
    // No type has been chosen yet, so this pick runs under the first one, delimited text. The
    // filter check further down depends on that.
    pick(screen, file("list.csv"));
    QCOMPARE(source->text(), QString::fromStdString(file("list.csv").string()));
    QVERIFY(nextButton->isEnabled());
    // A spreadsheet type: the header box ticked and enabled, the file gone, Next off.
    chooseType(screen, "XL8");
    QVERIFY(source->text().isEmpty());
    QVERIFY(!nextButton->isEnabled());
    QVERIFY(header->isChecked());
    QVERIFY(header->isEnabled());
    // Changing the type doesn't run the picker, so these are still the texts of the first pick.
    // The first 27 characters end just after "Tab,". The next pick must bring the filter of the
    // new type.
    QCOMPARE(pickerTexts_.filter.left(27), QString("Delimited Text (Comma, Tab,"));
    pick(screen, file("list.csv"));
    QCOMPARE(pickerTexts_.title, QString("Select Import File"));
    QCOMPARE(pickerTexts_.prompt, QString("Import File:"));
    QCOMPARE(pickerTexts_.confirm, QString("Select"));
    QVERIFY(pickerTexts_.filter.startsWith("Excel 97-2003 Workbook (*.xls)"));
    // Typing a name enables Next too; blanks alone do not.
    chooseType(screen, "DBF");
    QVERIFY(!header->isChecked());
    QVERIFY(!header->isEnabled());
    // The type change has emptied the box, so it now holds two blanks and nothing else. The name
    // typed after them makes it "  x.dbf", which is enough for Next.
    QTest::keyClicks(source, "  ");
    QVERIFY(!nextButton->isEnabled());
    QTest::keyClicks(source, "x.dbf");
    QVERIFY(nextButton->isEnabled());
}

// "lists/march" lies inside the remembered "lists". A comparison that looked only at how the paths
// begin would take the two for the same folder and fail to store the new one.
void ProcessScrubListTest::pickerRemembersAnotherFolderOnly_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("stored");
    QTest::newRow("a sub-folder of the remembered one") << "lists/march" << true;
    QTest::newRow("the remembered folder itself") << "lists" << false;
}

void ProcessScrubListTest::pickerRemembersAnotherFolderOnly() {
    QFETCH(QString, folder);
    QFETCH(bool, stored);
    const std::filesystem::path remembered = file("lists");
    std::filesystem::create_directories(file(folder.toStdString()));
    norvane::testing::writeFile(file(folder.toStdString()) / "calls.csv", "a\r\n");
    {
        // The block closes this session and its table before the wizard opens the same database.
        auto session = store::DataSession::open(dataDir());
        QVERIFY(session.isOk());
        auto system = (*session)->useTable("SYSTEM");
        QVERIFY(system.isOk());
        auto recno = (*system)->seek("sysid", "1", false);
        QVERIFY(recno.isOk() && *recno);
        // The remembered folder is stored with a slash at its end, and the checks below expect
        // that slash both in what the picker is given and in what is stored afterwards.
        QVERIFY((*system)->update(**recno, "scrubpath", remembered.string() + "/").isOk());
    }
    process_scrub_list* screen = openWizard();
    pick(screen, file(folder.toStdString()) / "calls.csv");
    QCOMPARE(pickerStart_, QString::fromStdString(remembered.string() + "/"));
    // For "lists/march" the stored path becomes that folder with a slash; for "lists" it stays as
    // it was.
    const QString expected =
        QString::fromStdString((stored ? file(folder.toStdString()) : remembered).string() + "/");
    QCOMPARE(systemText("scrubpath"), expected);
    // After a pick the focus is in the file box, not on the Locate button that was pressed.
    QCOMPARE(screen->focusWidget(), control<QWidget>(screen, 1, "txtSourceFile"));
}

// The rule behind the routes: Back goes to the page where Next was last pressed, and from that
// page itself to page 1. After 1 4 5 6 the last Next was on page 5, so Back shows 5 and a second
// Back shows 1, passing over page 4.
void ProcessScrubListTest::backFollowsTheLastPage_data() {
    QTest::addColumn<QString>("typecode");
    QTest::addColumn<QString>("content");
    // N: Next, B: Back, X: Next with the phone question answered No; each followed by the page
    // it must show.
    QTest::addColumn<QString>("route");
    // A customer export names its columns in the file, so this route goes from page 1 straight to
    // page 4, without the delimiter or the fixed-width page.
    const QString customers = "!CUST\tNAME\tPHONE\r\nCUST\tAnn\t(212) 555-1234\r\n";
    const QString delimited = "Name,Phone\r\nAnn,(212) 555-1234\r\n";
    // Each name is padded to ten characters, so the number starts at character 11, where next()
    // defines the PHONE field.
    const QString fixed = "Ann       (212) 555-1234\r\nBob       (212) 555-0000\r\n";
    QTest::newRow("1 4 5 6, Back to 5, Back to 1") << "QBP2003" << customers << "N4 N5 N6 B5 B1";
    QTest::newRow("1 2 4, Back to 2") << "DELIMITED" << delimited << "N2 N4 B2 B1";
    QTest::newRow("1 3 4 5, Back to 4, Back to 1") << "FIXED" << fixed << "N3 N4 N5 B4 B1";
    QTest::newRow("1 3 4, Back to 3, Next again") << "FIXED" << fixed << "N3 N4 B3 N4 N5 N6 B5";
    // Next on page 4 makes page 4 the last page even when the user stays there.
    const QString noPhone = "Name,City\r\nAnn,Boston\r\n";
    QTest::newRow("1 2 4, No to the phone question, Back to 1")
        << "DELIMITED" << noPhone << "N2 N4 X4 B1";
    QTest::newRow("1 3 4, No to the phone question, Back to 1")
        << "FIXED"
        << "Ann       Boston\r\nBob       Denver\r\n"
        << "N3 N4 X4 B1";
}

void ProcessScrubListTest::backFollowsTheLastPage() {
    QFETCH(QString, typecode);
    QFETCH(QString, content);
    QFETCH(QString, route);
    norvane::testing::writeFile(file("calls.txt"), content.toStdString());
    process_scrub_list* screen = openWizard();
    chooseType(screen, typecode.toStdString());
    pick(screen, file("calls.txt"));
    for (const QString& step : route.split(' ')) {
        const int from = screen->currentPage();
        if (step[0] == 'X') {
            // Cleared so that the phone question is the only box counted, and given one answer for
            // it. The No keeps the wizard on page 4.
            prompter_.clear();
            prompter_.answers() = {kNo};
            next(screen);
            QCOMPARE(boxes().size(), std::size_t{1});
            QVERIFY(boxes().front().starts_with("It does not appear that you have selected"));
        } else if (step[0] == 'N') {
            next(screen);
        } else {
            click(screen, from, "btnBack");
        }
        // Checked before the page number is read: if a step had closed the wizard, the raw pointer
        // below would no longer be valid.
        QVERIFY2(screen_, qPrintable(step));
        QCOMPARE(screen->currentPage(), step.mid(1).toInt());
        // The step caption follows the page.
        QCOMPARE(control<QLineEdit>(screen, 0, "txtStepCaption")->text().toStdString(),
                 scrub::varsetup()[static_cast<std::size_t>(screen->currentPage() - 1)].caption);
        // Page 5 shows the export fields only.
        if (screen->currentPage() == 5)
            for (const scrub::FieldRow& row : screen->wizard().shownFields())
                QVERIFY(row.exportflag);
    }
}

void ProcessScrubListTest::outputNameFollowsTheSourceAndTheFormat() {
    norvane::testing::writeFile(file("Contacts.txt"), "Name,Phone\r\nAnn,(212) 555-1234\r\n");
    process_scrub_list* screen = openWizard();
    pick(screen, file("Contacts.txt"));
    next(screen);
    // The name is taken from the source as soon as page 1 is left, with ".txt" replaced by the
    // extension of the first format. Page 6 shows it only when it is reached, three steps later.
    QCOMPARE(screen->wizard().outputFile(), std::string("Contacts.csv"));
    next(screen);
    next(screen);
    next(screen);
    QCOMPARE(screen->currentPage(), 6);
    auto* name = control<QLineEdit>(screen, 6, "txtOutputFile");
    auto* formats = control<QComboBox>(screen, 6, "cboExportFormat");
    QCOMPARE(name->text(), QString("Contacts.csv"));
    QCOMPARE(formats->count(), 6);
    QCOMPARE(formats->itemText(1), QString("Excel Worksheet"));
    // Each pair is an index in the format list and the name it must give. The last one returns to
    // index 0, which shows that the extension is replaced each time and not added to the one
    // before.
    const std::pair<int, const char*> choices[] = {{1, "Contacts.xls"},  {2, "Contacts.txt"},
                                                   {3, "Contacts.wk1"},  {4, "Contacts.dbf"},
                                                   {5, "Contacts.xlsx"}, {0, "Contacts.csv"}};
    for (auto [index, expected] : choices) {
        // As with the type list, setting the index alone doesn't tell the screen of a choice, so
        // the signal is emitted by hand.
        formats->setCurrentIndex(index);
        emit formats->activated(index);
        QCOMPARE(name->text(), QString(expected));
    }
    // A name without an extension is given one.
    name->setText("plain");
    emit formats->activated(1);
    QCOMPARE(name->text(), QString("plain.xls"));
}

void ProcessScrubListTest::finishWithAMissingFolder_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("No stays on page 6") << kNo;
    QTest::newRow("Yes creates the folder and scrubs") << kYes;
}

void ProcessScrubListTest::finishWithAMissingFolder() {
    QFETCH(int, answer);
    norvane::testing::writeFile(file("calls.csv"), kCalls);
    process_scrub_list* screen = openWizard();
    pick(screen, file("calls.csv"));
    // Four presses lead over pages 2, 4 and 5 to page 6; delimited text never shows page 3.
    for (int i = 0; i < 4; ++i) next(screen);
    QCOMPARE(screen->currentPage(), 6);
    auto* path = control<QLineEdit>(screen, 6, "txtOutputPath");
    auto* finishButton = control<QPushButton>(screen, 6, "btnFinish");
    // Finish comes on with an existing folder and stays on once it was.
    QVERIFY(!finishButton->isEnabled());
    path->setFocus();
    QTest::keyClicks(path, QString::fromStdString(dir_->path().string()));
    // Setting or typing a text doesn't end the editing, and the folder is looked at when editing
    // ends, so the signal is sent here.
    emit path->editingFinished();
    QVERIFY(finishButton->isEnabled());
    // Neither "out" nor "new" exists, so a Yes has to create both levels.
    const std::filesystem::path missing = file("out/new");
    path->setText(QString::fromStdString(missing.string()));
    emit path->editingFinished();
    QVERIFY(finishButton->isEnabled());
    // Drops the notice from opening, so the question about the folder is the first box recorded.
    prompter_.clear();
    prompter_.answers() = {answer};
    click(screen, 6, "btnFinish");
    QCOMPARE(boxes().front(), std::string("You have selected a path that does not exist!\r\r"
                                          "Do you want to create the new path?"));
    QCOMPARE(prompter_.requests().front().buttons, framework::box::kYesNo);
    if (answer == kNo) {
        QVERIFY(screen_);
        QCOMPARE(screen->currentPage(), 6);
        // After a No the cursor is back in the path box, ready for another folder.
        QCOMPARE(screen->focusWidget(), static_cast<QWidget*>(path));
        QVERIFY(!std::filesystem::exists(missing));
        QVERIFY(report_.documents().empty());
        return;
    }
    // On a Yes the same press of Finish goes on to scrub. The wizard closes, and the list and one
    // report are there without a second press.
    QTRY_VERIFY(screen_.isNull());
    QVERIFY(std::filesystem::is_regular_file(missing / "calls.csv"));
    QCOMPARE(report_.documents().size(), std::size_t{1});
}

void ProcessScrubListTest::unknownTypeCodeClosesTheScreen() {
    // Written before the wizard opens, so its list holds this one type and it is the one selected.
    // Its code, BOGUS, is not one the wizard can import.
    norvane::testing::writeFile(dir_->path() / "resources" / "filetypes.txt",
                                "\"Mystery\",\"*.mys\",1,\"BOGUS\",F\n");
    norvane::testing::writeFile(file("calls.mys"), "a\r\n");
    process_scrub_list* screen = openWizard();
    pick(screen, file("calls.mys"));
    prompter_.clear();
    // The code goes unnoticed while the file is being picked; it is on Next that the error is
    // shown and the wizard closes.
    click(screen, 1, "btnNext");
    QCOMPARE(boxes(), std::vector<std::string>{"There were errors during the import process!\r"
                                               "Check the import file and try again..."});
    QCOMPARE(prompter_.last().icon, framework::box::kIconStop);
    QTRY_VERIFY(screen_.isNull());
}

void ProcessScrubListTest::unreadableFileStaysOnPageOne() {
    process_scrub_list* screen = openWizard();
    // The name is typed because the file doesn't exist. Next is enabled by any name that isn't
    // blank, so the failure comes only when the file is opened.
    QTest::keyClicks(control<QLineEdit>(screen, 1, "txtSourceFile"),
                     QString::fromStdString(file("missing.csv").string()));
    prompter_.clear();
    click(screen, 1, "btnNext");
    QCOMPARE(boxes().size(), std::size_t{1});
    QVERIFY(boxes().front().starts_with("Unable to open selected file!"));
    QVERIFY(screen_);
    // Unlike an unknown type code, a file that can't be opened leaves the wizard open on page 1 to
    // try another name.
    QCOMPARE(screen->currentPage(), 1);
}

void ProcessScrubListTest::delimiterPageShowsTheLinesAndTakesTheDelimiter() {
    // The last line is long: its e-mail column lies far right, and the page shows it all.
    const QString wide = "Bob;" + QString(120, u'x') + ";212-555-9876;bob@example.com";
    norvane::testing::writeFile(file("calls.txt"), "Name;Phone;Zip\r\nAnn;212-555-1234;10001\r\n" +
                                                       wide.toStdString() + "\r\n");
    process_scrub_list* screen = openWizard();
    pick(screen, file("calls.txt"));
    click(screen, 1, "btnNext");
    QCOMPARE(screen->currentPage(), 2);
    auto* grid = control<framework::stdgrid>(screen, 2, "Stdgrid1");
    QAbstractItemModel* lines = grid->model();
    QCOMPARE(lines->rowCount(), 3);
    // One column for the line number and one for the whole line. The lines are shown uncut,
    // although the file uses semicolons and the delimiter set at this point is the comma.
    QCOMPARE(lines->columnCount(), 2);
    QCOMPARE(lines->index(1, 0).data().toString(), QString("2"));
    QCOMPARE(lines->index(1, 1).data().toString(), QString("Ann;212-555-1234;10001"));
    QCOMPARE(lines->index(2, 1).data().toString(), wide);
    // Polled, as the column may get its width only after the page has been laid out. It must be at
    // least as wide as the longest line drawn in the grid's font.
    QTRY_VERIFY(grid->horizontalHeader()->sectionSize(1) >=
                grid->fontMetrics().horizontalAdvance(wide));
    QVERIFY(grid->horizontalScrollBar()->maximum() > 0);  // wider than the page: it scrolls
    QVERIFY(!control<QCheckBox>(screen, 2, "row1names2")->isChecked());
    QVERIFY(control<QRadioButton>(screen, 2, "optComma")->isChecked());
    auto* other = control<QLineEdit>(screen, 2, "txtOtherChar");
    QVERIFY(!other->isEnabled());
    // "Other Character:" opens the box; Next without a character stays on page 2.
    control<QRadioButton>(screen, 2, "optOther")->click();
    QVERIFY(other->isEnabled());
    QCOMPARE(screen->focusWidget(), static_cast<QWidget*>(other));
    prompter_.clear();
    click(screen, 2, "btnNext");
    QCOMPARE(screen->currentPage(), 2);
    // One box tells the user that the character is missing; the page doesn't change.
    QCOMPARE(prompter_.requests().size(), std::size_t{1});
    QTest::keyClicks(other, ";");
    control<QCheckBox>(screen, 2, "row1names2")->setChecked(true);
    click(screen, 2, "btnNext");
    QCOMPARE(screen->currentPage(), 4);
    std::vector<std::string> names;
    for (const scrub::FieldRow& row : screen->wizard().shownFields()) names.push_back(row.fldname);
    // The names come from the first line, in upper case. They also show that the semicolon was
    // used, since with a comma the line would have been a single field.
    QCOMPARE(names, (std::vector<std::string>{"NAME", "PHONE", "ZIP"}));
    // Back to page 2 (its Next was the last), then Back closes the preview for page 1.
    click(screen, 4, "btnBack");
    QCOMPARE(screen->currentPage(), 2);
    // Leaving page 4 by Back finds the preview of the lines still open, and only the step from
    // page 2 to page 1 closes it.
    QVERIFY(screen->wizard().delimitedview());
    click(screen, 2, "btnBack");
    QCOMPARE(screen->currentPage(), 1);
    QVERIFY(!screen->wizard().delimitedview());
}

void ProcessScrubListTest::fixedWidthPageScrollsAndDefinesFields() {
    // A first line of 150 characters: the step is 1 character.
    std::string first;
    // Fifteen blocks of nine equal letters and a digit, "aaaaaaaaa0bbbbbbbbb1" and so on, make 150
    // characters. A window that starts at a wrong place therefore shows a different text.
    for (int i = 0; i < 15; ++i) first += std::string(9, char('a' + i)) + char('0' + i % 10);
    norvane::testing::writeFile(file("fixed.txt"), first + "\r\nshort line\r\n");
    process_scrub_list* screen = openWizard();
    chooseType(screen, "FIXED");
    pick(screen, file("fixed.txt"));
    click(screen, 1, "btnNext");
    QCOMPARE(screen->currentPage(), 3);
    auto* list = control<QListWidget>(screen, 3, "List1");
    auto* box = control<QLineEdit>(screen, 3, "Stdtextbox1");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString::fromStdString(first.substr(0, 100)));
    // The list and the box show a whole window of 100 characters, nothing cut off.
    const int window = QFontMetrics(list->font()).horizontalAdvance(QString(100, 'W'));
    const int entry = std::max(window, list->sizeHintForColumn(0));  // with the item's margins
    QVERIFY2(list->viewport()->width() >= entry,
             qPrintable(QString("%1 < %2").arg(list->viewport()->width()).arg(entry)));
    QVERIFY2(box->contentsRect().width() - 12 >= window,  // less the box's padding
             qPrintable(QString("%1 < %2").arg(box->contentsRect().width()).arg(window)));
    for (const char* name : {"addfield", "removebutton"}) {
        auto* button = control<QPushButton>(screen, 3, name);
        QVERIFY2(button->width() >= button->sizeHint().width(), name);  // its caption whole
    }
    QVERIFY(!control<QPushButton>(screen, 3, "btnNext")->isEnabled());
    QVERIFY(!control<QPushButton>(screen, 3, "removebutton")->isEnabled());
    // Ten steps of one character move the start of the window from 1 to 11. Positions count from 1
    // and substr() from 0, so the text expected below begins at 10.
    for (int i = 0; i < 10; ++i) click(screen, 3, "btnScrollRight");
    QCOMPARE(screen->wizard().fixedWidth().windowStart(), 11);
    QCOMPARE(box->text(), QString::fromStdString(first.substr(10, 100)));
    QCOMPARE(screen->focusWidget(), static_cast<QWidget*>(box));
    // The second line is shorter than the window's start: its window is empty.
    QCOMPARE(list->item(1)->text(), QString());

    // Add Field without marked characters.
    prompter_.clear();
    click(screen, 3, "addfield");
    QCOMPARE(boxes(),
             std::vector<std::string>{"You must select some text in order to define a field..."});
    // Characters 3 to 7 of the window that starts at 11: position 13, length 5.
    box->setSelection(2, 5);
    QString start, length, proposed;
    // Set up before the click, because the click doesn't return until the dialog is closed. The
    // function reads the boxes into locals, as the dialog is gone afterwards, and then presses
    // Save to let the click finish.
    norvane::testing::ModalWatch<scrub::field_definition> watch([&](scrub::field_definition* d) {
        start = d->findChild<QLineEdit*>("txtStart")->text();
        length = d->findChild<QLineEdit*>("txtLength")->text();
        proposed = d->findChild<QLineEdit*>("txtFieldName")->text();
        d->findChild<QPushButton*>("btnSave")->click();
    });
    click(screen, 3, "addfield");
    QVERIFY(watch.seen());
    QCOMPARE(start, QString("13"));
    QCOMPARE(length, QString("5"));
    // Nothing was typed, so the name proposed by the dialog is the one saved.
    QCOMPARE(proposed, QString("FIELD1"));
    auto* fields = control<QTreeWidget>(screen, 3, "lstFields");
    QCOMPARE(fields->topLevelItemCount(), 1);
    QCOMPARE(fields->topLevelItem(0)->text(0), QString("FIELD1"));
    // Start and length are padded on the left to four characters, so the figures line up in the
    // list.
    QCOMPARE(fields->topLevelItem(0)->text(1), QString("  13"));
    QCOMPARE(fields->topLevelItem(0)->text(2), QString("   5"));
    QVERIFY(control<QPushButton>(screen, 3, "btnNext")->isEnabled());

    // The same name again is refused and the screen stays; a name typed in lower case is
    // upper-cased as it is typed.
    box->setSelection(0, 2);
    QString typed;
    bool invalid = false;
    std::size_t refusals = 0;
    // One opening of the dialog goes through three cases: a bad character, a name already in use,
    // and a good name. The first two must leave the dialog open, or the rest of the function would
    // have nothing to work on.
    norvane::testing::ModalWatch<scrub::field_definition> again([&](scrub::field_definition* d) {
        auto* name = d->findChild<QLineEdit*>("txtFieldName");
        // Leaving the box with a character other than a letter or digit is refused.
        name->setText("A-B");
        emit name->editingFinished();
        invalid = prompter_.requests().size() == 1 &&
                  prompter_.last().text.starts_with("Invalid characters were found");
        // Drops the refusal of "A-B", so that the count taken after Save is of the duplicate name
        // alone.
        prompter_.clear();
        name->setText("FIELD1");
        d->findChild<QPushButton*>("btnSave")->click();
        refusals = prompter_.requests().size();
        name->clear();
        // Typed key by key, since the change to upper case happens while typing.
        QTest::keyClicks(name, "zip");
        typed = name->text();
        d->findChild<QPushButton*>("btnSave")->click();
    });
    prompter_.clear();
    click(screen, 3, "addfield");
    QVERIFY(again.seen());
    QVERIFY(invalid);
    QCOMPARE(refusals, std::size_t{1});
    QCOMPARE(boxes().front(),
             std::string("You have entered a field name that already exists. Please Re-Enter!"));
    QCOMPARE(typed, QString("ZIP"));
    QCOMPARE(fields->topLevelItemCount(), 2);
    // The new field starts at 11, before the first one at 13, yet it stands second: the list keeps
    // the order in which fields were added.
    QCOMPARE(fields->topLevelItem(1)->text(1), QString("  11"));

    // To start and To end.
    click(screen, 3, "btnScrollEnd");
    // The last full window of a 150-character line starts at 150 - 100 + 1 = 51, and it shows the
    // remaining 100 characters.
    QCOMPARE(screen->wizard().fixedWidth().windowStart(), 51);
    QCOMPARE(list->item(0)->text(), QString::fromStdString(first.substr(50)));
    click(screen, 3, "btnScrollStart");
    QCOMPARE(screen->wizard().fixedWidth().windowStart(), 1);

    // Remove Field: without a row the notice, with one the question.
    prompter_.clear();
    // Adding a field may leave a row chosen, so both the current row and the selection are taken
    // away to reach the case of no row.
    fields->setCurrentItem(nullptr);
    fields->clearSelection();
    click(screen, 3, "removebutton");
    QCOMPARE(boxes(), std::vector<std::string>{"You must first select an item to delete..."});
    fields->setCurrentItem(fields->topLevelItem(0));
    prompter_.clear();
    prompter_.answers() = {kYes};
    click(screen, 3, "removebutton");
    QCOMPARE(boxes(), std::vector<std::string>{"Are you sure you want to delete FIELD1"});
    // Only the chosen field goes. ZIP moves up to the first row and is the one field that page 4
    // receives.
    QCOMPARE(fields->topLevelItemCount(), 1);
    QCOMPARE(fields->topLevelItem(0)->text(0), QString("ZIP"));

    // Next: the fields arrive on page 4 marked for export.
    click(screen, 3, "btnNext");
    QCOMPARE(screen->currentPage(), 4);
    QCOMPARE(screen->wizard().shownFields().size(), std::size_t{1});
    QVERIFY(screen->wizard().shownFields()[0].exportflag);
    QVERIFY(control<QPushButton>(screen, 4, "btnNext")->isEnabled());
    // Every field ticked: the button offers to clear them.
    QCOMPARE(control<QPushButton>(screen, 4, "btnSelectAll")->text(), QString("&Un-select All"));
}

void ProcessScrubListTest::fieldPagesTickAndEnable() {
    norvane::testing::writeFile(file("calls.csv"),
                                "Name,Address,Phone\r\n"
                                "Ann,1 Main St,(212) 555-1234\r\n"
                                "Bob,,(212) 555-0000\r\n"
                                "Cy,3 Elm St,(718) 555-9999\r\n");
    process_scrub_list* screen = openWizard();
    pick(screen, file("calls.csv"));
    click(screen, 1, "btnNext");
    control<QCheckBox>(screen, 2, "row1names2")->setChecked(true);
    click(screen, 2, "btnNext");
    QCOMPARE(screen->currentPage(), 4);
    auto* grid = control<framework::stdgrid>(screen, 4, "Stdgrid1");
    auto* samples = control<QListWidget>(screen, 4, "Stdlistbox1");
    auto* selectAll = control<QPushButton>(screen, 4, "btnSelectAll");
    auto* nextButton = control<QPushButton>(screen, 4, "btnNext");
    QAbstractItemModel* model = grid->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Export"));
    // No field is ticked for export at first, so there is nothing to go on with.
    QVERIFY(!nextButton->isEnabled());
    // The samples follow the current row; a blank value is no sample.
    QCOMPARE(samples->count(), 3);
    // Samples are shown with a blank in front, which the expected texts must include.
    QCOMPARE(samples->item(0)->text(), QString(" Ann"));
    grid->setCurrentIndex(model->index(1, 0));
    // Row 1 is the address, and Bob has none, so three records give two samples and the second of
    // them is Cy's.
    QCOMPARE(samples->count(), 2);
    QCOMPARE(samples->item(1)->text(), QString(" 3 Elm St"));

    // Select All twice: every tick on, then off, the caption alternating.
    selectAll->click();
    QCOMPARE(selectAll->text(), QString("&Un-select All"));
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model->index(row, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The tick colours the name cell as well as setting the box, so both columns are checked.
        QCOMPARE(model->index(row, 0).data(Qt::BackgroundRole).value<QColor>(), scrub::kTickedBack);
    }
    QVERIFY(nextButton->isEnabled());
    // Select All also brings the current row back to the top; it was on row 1 before.
    QCOMPARE(grid->currentIndex().row(), 0);
    selectAll->click();
    QCOMPARE(selectAll->text(), QString("&Select All"));
    QCOMPARE(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), framework::kRowBack);
    QVERIFY(!nextButton->isEnabled());

    // A double click on a name toggles its tick and moves down one row.
    for (int row : {0, 1, 2}) {
        // The cell's place is asked for again in each pass, because the current row moves after a
        // double click and the grid may scroll.
        const QRect cell = grid->visualRect(model->index(row, 0));
        // A double click starts with a click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // There is no row below the last one, so the current row stays there instead of moving on.
    QCOMPARE(grid->currentIndex().row(), 2);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model->index(row, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A click in the tick box toggles too: the address goes out again.
    QVERIFY(model->setData(model->index(1, 1), int(Qt::Unchecked), Qt::CheckStateRole));
    QVERIFY(nextButton->isEnabled());

    // Next ticks the phone column only and goes to page 5, which shows the export fields.
    nextButton->click();
    QCOMPARE(screen->currentPage(), 5);
    auto* grid5 = control<framework::stdgrid>(screen, 5, "Stdgrid1");
    QAbstractItemModel* model5 = grid5->model();
    // The address was cleared, so only two rows are left and PHONE, row 2 on page 4, is row 1
    // here. Row numbers from one page must not be used on the other.
    QCOMPARE(model5->rowCount(), 2);
    QCOMPARE(model5->headerData(1, Qt::Horizontal).toString(), QString("Scrub"));
    QCOMPARE(model5->index(1, 0).data().toString(), QString("PHONE"));
    QCOMPARE(model5->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model5->index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    auto* next5 = control<QPushButton>(screen, 5, "btnNext");
    QVERIFY(next5->isEnabled());
    // Clear All (also Escape) clears every scrub tick and disables Next.
    QCOMPARE(control<QPushButton>(screen, 5, "btnSelectAll")->text(), QString("Clear &All"));
    // The key goes to the grid, where the cursor would be, and it must clear the ticks instead of
    // closing the wizard.
    QTest::keyClick(grid5, Qt::Key_Escape);
    QCOMPARE(model5->index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!next5->isEnabled());
    // NAME holds no phone numbers, but Next asks only for a tick: the user decides which fields
    // are scrubbed.
    QVERIFY(model5->setData(model5->index(0, 1), int(Qt::Checked), Qt::CheckStateRole));
    QVERIFY(next5->isEnabled());
    QCOMPARE(model5->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), scrub::kTickedBack);

    // Back on page 5 shows page 4 with every field again, each with its export tick.
    click(screen, 5, "btnBack");
    QCOMPARE(screen->currentPage(), 4);
    // The model taken from page 4 at the start is still the one in use, now with all three fields
    // again.
    QCOMPARE(model->rowCount(), 3);
    const std::pair<const char*, Qt::CheckState> page4[] = {
        {"NAME", Qt::Checked}, {"ADDRESS", Qt::Unchecked}, {"PHONE", Qt::Checked}};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model->index(row, 0).data().toString(), QString(page4[row].first));
        QCOMPARE(model->index(row, 1).data(Qt::CheckStateRole).toInt(), int(page4[row].second));
    }
    // The page starts over at its first row, and the samples follow it back to the names.
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(samples->item(0)->text(), QString(" Ann"));
    QVERIFY(nextButton->isEnabled());
}

void ProcessScrubListTest::noPhoneFieldAsksBeforePageFive() {
    norvane::testing::writeFile(file("calls.csv"), "Ann,(212) 555-1234\r\nBob,(212) 555-0000\r\n");
    process_scrub_list* screen = openWizard();
    pick(screen, file("calls.csv"));
    click(screen, 1, "btnNext");
    click(screen, 2, "btnNext");
    auto* model = control<framework::stdgrid>(screen, 4, "Stdgrid1")->model();
    // Only the first column, the names, is ticked. The phone column stays out, so no field chosen
    // for export looks like phone numbers.
    QVERIFY(model->setData(model->index(0, 1), int(Qt::Checked), Qt::CheckStateRole));
    // No comes first because it leaves the wizard on page 4, where the same Next can then be
    // answered with Yes.
    for (int answer : {kNo, kYes}) {
        prompter_.clear();
        prompter_.answers() = {answer};
        click(screen, 4, "btnNext");
        QCOMPARE(boxes().size(), std::size_t{1});
        QVERIFY(boxes().front().starts_with(
            "It does not appear that you have selected any fields containing phone numbers!\r"));
        QCOMPARE(prompter_.last().buttons, framework::box::kYesNo);
        QCOMPARE(screen->currentPage(), answer == kNo ? 4 : 5);
    }
    // The first status message since the test began, so it belongs to the first press of Next on
    // page 4 or to a step before it.
    QCOMPARE(status_.events().front().text,
             std::string("Analyzing File Structure...Please Wait..."));
    // Page 5 without a scrub tick: Next stays off until one is set.
    QVERIFY(!control<QPushButton>(screen, 5, "btnNext")->isEnabled());
}

void ProcessScrubListTest::wholeRunWritesWhatTheCommandLineWrites() {
    // Without the program there is nothing to compare with, so the test fails instead of passing
    // unseen.
    if (!QFileInfo(cliProgram()).isExecutable()) QFAIL("norvane-cli is not built");
    norvane::testing::writeFile(file("dnc.csv"), "areacode,phone\n\"212\",5551234\n");
    // Imported before the wizard opens, so the notice about an empty list isn't shown. The number
    // is Ann's home number in kCalls, which gives the scrub something to find.
    QCOMPARE(runCli({"import-table", "DNCDATA", QString::fromStdString(file("dnc.csv").string())}),
             0);
    norvane::testing::writeFile(file("calls.csv"), kCalls);
    std::filesystem::create_directory(file("wizard"));

    process_scrub_list* screen = openWizard();
    QVERIFY(boxes().empty());  // the national list holds a number
    pick(screen, file("calls.csv"));
    click(screen, 1, "btnNext");
    control<QCheckBox>(screen, 2, "row1names2")->setChecked(true);
    click(screen, 2, "btnNext");
    click(screen, 4, "btnSelectAll");
    click(screen, 4, "btnNext");
    click(screen, 5, "btnNext");
    QCOMPARE(screen->currentPage(), 6);
    folderAnswer_ = QString::fromStdString(file("wizard").string());
    click(screen, 6, "btnLocateOutput");
    // The picker returned the folder without a slash at its end, and it is stored with one.
    QCOMPARE(systemText("scruboutput"), QString::fromStdString(file("wizard").string() + "/"));
    auto* formats = control<QComboBox>(screen, 6, "cboExportFormat");
    // Index 4 is the dBASE format, the counterpart of "--format dbf" below, just as option2
    // matches "--option 2". The two runs can be compared only while these agree.
    formats->setCurrentIndex(4);
    emit formats->activated(4);
    control<QRadioButton>(screen, 6, "option2")->click();
    QCOMPARE(control<QLineEdit>(screen, 6, "txtOutputFile")->text(), QString("calls.dbf"));
    // Earlier pages may have reported progress too; clearing makes the first event that of the
    // scrub.
    progress_.clear();
    click(screen, 6, "btnFinish");
    QTRY_VERIFY(screen_.isNull());
    QVERIFY(!progress_.events().empty());
    QCOMPARE(progress_.events().front().text, std::string("Scrubbing Call List..."));

    // The report went to the report port.
    QCOMPARE(report_.documents().size(), std::size_t{1});
    const framework::report::Document& document = report_.documents().front();
    QCOMPARE(document.name, std::string("statistics_report"));
    // Stays false if the row is missing from the report, so the check below covers both a missing
    // row and a wrong count. The header line isn't counted as a record.
    bool records = false;
    for (const auto& row : document.rows)
        if (row.cells.size() == 2 && row.cells[0] == "Records in the call list")
            records = row.cells[1] == "4";
    QVERIFY(records);

    // norvane-cli with the same choices writes the same file.
    QCOMPARE(runCli({"scrub", "--header", "--option", "2", "--format", "dbf", "--out",
                     QString::fromStdString(file("cli.dbf").string()),
                     QString::fromStdString(file("calls.csv").string())}),
             0);
    // Read only after the window has gone, when the run is over.
    const std::string wizardOutput = norvane::testing::readFile(file("wizard") / "calls.dbf");
    QVERIFY(!wizardOutput.empty());
    // The header's date of last update (bytes 1 to 3) may differ by a day at midnight.
    std::string cliOutput = norvane::testing::readFile(file("cli.dbf"));
    QCOMPARE(cliOutput.size(), wizardOutput.size());
    // Both comparisons start at byte 4, which leaves out the three date bytes and the byte before
    // them. The sizes were compared first, so a difference in length can't go unnoticed.
    QCOMPARE(QByteArray::fromStdString(cliOutput.substr(4)),
             QByteArray::fromStdString(wizardOutput.substr(4)));
}

// "Add calling hours" on page 6, with a moment and the list's state field: the file is the one
// norvane-cli scrub --calling-hours writes.
void ProcessScrubListTest::callingHoursAsTheCommandLineAddsThem() {
    if (!QFileInfo(cliProgram()).isExecutable()) QFAIL("norvane-cli is not built");
    // The long heading tests two things at once: how it becomes a field name, and whether the box
    // on page 6 is wide enough for it. Bob's number and his state lie in different places, and Cy
    // has no state and an area code of 999.
    norvane::testing::writeFile(file("calls.csv"),
                                "Name,Home,Home State Postal Code\r\n"
                                "\"Ann\",\"212-555-0100\",\"NY\"\r\n"
                                "\"Bob\",\"212-555-0101\",\"TX\"\r\n"
                                "\"Cy\",\"999-555-0100\",\"\"\r\n");
    std::filesystem::create_directory(file("wizard"));
    process_scrub_list* screen = openWizard();
    pick(screen, file("calls.csv"));
    click(screen, 1, "btnNext");
    control<QCheckBox>(screen, 2, "row1names2")->setChecked(true);
    click(screen, 2, "btnNext");
    click(screen, 4, "btnSelectAll");
    click(screen, 4, "btnNext");
    click(screen, 5, "btnNext");
    QCOMPARE(screen->currentPage(), 6);
    folderAnswer_ = QString::fromStdString(file("wizard").string());
    click(screen, 6, "btnLocateOutput");
    control<QRadioButton>(screen, 6, "option3")->click();
    auto* moment = control<QLineEdit>(screen, 6, "txtCallingMoment");
    auto* states = control<QComboBox>(screen, 6, "cboStateField");
    // The moment can be typed only once "Add calling hours" is ticked, and the next click must
    // enable it.
    QVERIFY(!moment->isEnabled());
    auto* hours = control<QCheckBox>(screen, 6, "chkCallingHours");
    QCOMPARE(hours->text(), QString("Add calling hours"));
    hours->click();
    QVERIFY(moment->isEnabled());
    QVERIFY(states->isEnabled());
    QCOMPARE(states->itemText(0), QString("(none)"));
    // The heading has lost its blanks and is in upper case. findText() gives -1 for a name it
    // doesn't find, and 0 is "(none)", so a real field must be above 0.
    const int st = states->findText("HOMESTATEPOSTALCODE");
    QVERIFY(st > 0);
    // The box shows the longest name whole, and its label stands apart from it.
    QTRY_VERIFY(states->width() > states->fontMetrics().horizontalAdvance(states->itemText(st)));
    QVERIFY(control<QLabel>(screen, 6, "lblStateField")->geometry().right() + 4 <
            states->geometry().left());
    states->setCurrentIndex(st);
    emit states->activated(st);
    // A moment that is none is refused on Finish, and page 6 stays.
    QTest::keyClicks(moment, "someday");
    prompter_.clear();
    click(screen, 6, "btnFinish");
    QVERIFY(!screen_.isNull());
    QVERIFY(!boxes().empty());
    // The last box is looked at, as it is the refusal that matters and not how many boxes came
    // before it.
    QVERIFY2(boxes().back().find("is no moment") != std::string::npos, boxes().back().c_str());
    moment->clear();
    // The same text goes to norvane-cli as --at below. It has to carry its offset and be fixed, or
    // the two runs would judge the hours at different moments.
    QTest::keyClicks(moment, "2026-03-15T11:00:00-04:00");
    click(screen, 6, "btnFinish");
    QTRY_VERIFY(screen_.isNull());

    // The state field is written here in mixed case, while the wizard's list has it in upper case;
    // both must lead to the same column.
    QCOMPARE(runCli({"scrub", "--header", "--option", "3", "--out",
                     QString::fromStdString(file("cli.csv").string()), "--calling-hours", "--at",
                     "2026-03-15T11:00:00-04:00", "--state-field", "HomeStatePostalCode",
                     QString::fromStdString(file("calls.csv").string())}),
             0);
    const std::string wizardOutput = norvane::testing::readFile(file("wizard") / "calls.csv");
    // These two checks make sure that the hours columns are there at all. Two files that both
    // lacked them would still be equal. Bob's row pairs a 212 number, in Eastern time, with the
    // state TX.
    QVERIFY(wizardOutput.find("\"HOME_OK\"") != std::string::npos);
    QVERIFY(wizardOutput.find("\"212-555-0101\",\"EDT\",\"N\"") != std::string::npos);
    QCOMPARE(QByteArray::fromStdString(norvane::testing::readFile(file("cli.csv"))),
             QByteArray::fromStdString(wizardOutput));
}

// The state field counts for the exemptions without "Add calling hours": a relationship in force
// under the federal limit and New York's (the area code's state) is no exemption for a record in
// Florida, whose limit here is shorter. norvane-cli --state-field writes the same file.
void ProcessScrubListTest::stateFieldLimitsExemptionsWithoutCallingHours() {
    if (!QFileInfo(cliProgram()).isExecutable()) QFAIL("norvane-cli is not built");
    // init() copies only three of the shipped resources, so this one is added here. The exemption
    // rules are written by the test, to keep the limits independent of the shipped ones.
    std::filesystem::copy_file(norvane::testing::sourceDir() / "resources" / "time_zones.csv",
                               file("resources/time_zones.csv"));
    norvane::testing::writeFile(file("resources/exemption_rules.csv"),
                                "jurisdiction,kind,limit,statute,reviewed\n"
                                "US,P,18,federal,12/30/2026\n"
                                "US,I,3,federal,12/30/2026\n"
                                "US,C,end,federal,12/30/2026\n"
                                "FL,P,6,a shorter limit,12/30/2026\n");
    // Both numbers are put on the national list, because an exemption shows only on a number that
    // would otherwise be marked.
    norvane::testing::writeFile(file("dnc.csv"),
                                "areacode,phone\n\"212\",5550100\n\"212\",5550101\n");
    QCOMPARE(runCli({"import-table", "DNCDATA", QString::fromStdString(file("dnc.csv").string())}),
             0);
    // Eight months lies between the two limits: within 18 for the federal rule and beyond 6 for
    // Florida. It is counted back from the clock, so the relationship keeps its age on whatever
    // day the test runs.
    const std::string since =
        store::formatDate(exemptions::addMonths(framework::clock().now().date, -8));
    norvane::testing::writeFile(file("ex.csv"),
                                "212,5550100,P," + since + "\n212,5550101,P," + since + "\n");
    // Both imports finish before the wizard opens, so it starts with the numbers and the
    // exemptions in place.
    QCOMPARE(runCli({"import-exemptions", QString::fromStdString(file("ex.csv").string())}), 0);
    norvane::testing::writeFile(file("calls.csv"),
                                "Name,Home,ST\r\n"
                                "\"Ann\",\"212-555-0100\",\"NY\"\r\n"
                                "\"Bob\",\"212-555-0101\",\"FL\"\r\n");
    std::filesystem::create_directory(file("wizard"));
    process_scrub_list* screen = openWizard();
    pick(screen, file("calls.csv"));
    click(screen, 1, "btnNext");
    control<QCheckBox>(screen, 2, "row1names2")->setChecked(true);
    click(screen, 2, "btnNext");
    click(screen, 4, "btnSelectAll");
    click(screen, 4, "btnNext");
    click(screen, 5, "btnNext");
    QCOMPARE(screen->currentPage(), 6);
    folderAnswer_ = QString::fromStdString(file("wizard").string());
    click(screen, 6, "btnLocateOutput");
    control<QRadioButton>(screen, 6, "option3")->click();
    // The state list must be usable while calling hours are off, since here it serves the
    // exemptions alone.
    QVERIFY(!control<QCheckBox>(screen, 6, "chkCallingHours")->isChecked());
    auto* states = control<QComboBox>(screen, 6, "cboStateField");
    QVERIFY(states->isEnabled());
    const int st = states->findText("ST");
    QVERIFY(st > 0);
    states->setCurrentIndex(st);
    emit states->activated(st);
    click(screen, 6, "btnFinish");
    QTRY_VERIFY(screen_.isNull());
    const std::string wizardOutput = norvane::testing::readFile(file("wizard") / "calls.csv");
    // Ann, in New York, has the mark of the relationship, *EBR. Bob's is just as old, but
    // Florida's limit of 6 months is over, so his number keeps the national mark, *NDNC. Each row
    // has its mark in the column ahead of the number.
    QCOMPARE(QByteArray::fromStdString(wizardOutput),
             QByteArray("\"NAME\",\"ERRHOME\",\"HOME\",\"ST\"\r\n"
                        "\"Ann\",\"*EBR\",\"212-555-0100\",\"NY\"\r\n"
                        "\"Bob\",\"*NDNC\",\"212-555-0101\",\"FL\"\r\n"));
    // Run without --calling-hours, as the box in the wizard was left unticked.
    QCOMPARE(runCli({"scrub", "--header", "--option", "3", "--state-field", "ST", "--out",
                     QString::fromStdString(file("cli.csv").string()),
                     QString::fromStdString(file("calls.csv").string())}),
             0);
    QCOMPARE(QByteArray::fromStdString(norvane::testing::readFile(file("cli.csv"))),
             QByteArray::fromStdString(wizardOutput));
}

void ProcessScrubListTest::mainMenuButtonOpensTheWizard() {
    program::sys_main menu(false);
    // The menu is made known to the forms before its button is used. It is a local of this
    // function, so the setting is taken back at the end, before the menu is destroyed.
    framework::stdform::setMainWindow(&menu);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTest::keyClick(&menu, Qt::Key_L, Qt::AltModifier);
    // Looks through the top-level windows of the application and takes a wizard only when it is
    // visible, so one that is still being built or is already closing doesn't count.
    auto wizard = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<process_scrub_list*>(widget);
                shown && shown->isVisible())
                return shown;
        // The cast gives both returns the same type, which the lambda needs to work out its
        // result.
        return static_cast<process_scrub_list*>(nullptr);
    };
    QTRY_VERIFY(wizard());
    process_scrub_list* opened = wizard();
    QVERIFY(opened);
    // Handed to screen_ so that its destruction can be seen after Cancel, and so that cleanup()
    // deletes the window if a check fails before that.
    screen_ = opened;
    // It does not block the menu.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(menu.isEnabled());
    click(opened, 1, "btnCancel");
    QTRY_VERIFY(screen_.isNull());
    framework::stdform::setMainWindow(nullptr);
}

void ProcessScrubListTest::closeBoxClosesAsCancelDoes() {
    process_scrub_list* screen = openWizard();
    // Being on screen is enough here; no keys are sent, so the window need not be active.
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    // Removes the opening notice, so the check at the end shows that closing asks no question.
    prompter_.clear();
    norvane::testing::pressCloseBox(screen);
    QTRY_VERIFY(screen_.isNull());  // gone, as after Cancel
    QVERIFY(boxes().empty());
}

QTEST_MAIN(ProcessScrubListTest)
#include "process_scrub_list_test.moc"
