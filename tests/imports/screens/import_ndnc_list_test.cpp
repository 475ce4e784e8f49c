// The national import screen: its controls and captions, the enabling rule of the two import
// options, the zip file picker, the import button's messages and question, a whole import of a
// small archive with the hourglass and the progress window, and the main menu button opening it.
#include <fmt/format.h>
#include <zip.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/qt_busy_pointer.h"
#include "framework/widgets/qt_progress_window.h"
#include "framework/widgets/std_form.h"
#include "imports/import_folder.h"
#include "imports/screens/import_ndnc_list.h"
#include "modal_watch.h"
#include "program/screens/sys_main.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using imports::import_ndnc_list;
using imports::ImportFilePickerTexts;

namespace {

// Drives the national import screen through its real widgets, with clicks and keys, and checks
// captions, focus, message boxes, the stored folder and the number table. init() gives each test a
// new database, installs the scripted prompter, the watched progress window and the real busy
// pointer as ports, and replaces the file picker with one that answers from pickerAnswer_;
// cleanup() undoes this. A test writes its files and sets its answers before it presses the button
// that uses them. Where a modal screen blocks the caller, the checks run from a timer or a
// ModalWatch inside the screen's own event loop.
struct ZipEntry {
    std::string name;
    std::string content;
};

// Builds the archive in one pass and returns false if opening, adding or writing fails, so a test
// can wrap the call in QVERIFY.
bool writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
    int error = 0;
    // ZIP_TRUNCATE makes the archive start empty even if the file exists, and ZIP_CREATE makes it
    // if it does not.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const ZipEntry& entry : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        if (!source || zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // Frees the archive without writing anything to disk.
            zip_discard(archive);
            return false;
        }
    }
    // The entries are compressed and written here, so a write error shows up only in this result.
    return zip_close(archive) == 0;
}

std::vector<std::string> folderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order; sorting lets the result be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// The real progress window, noting what stood on screen at each step.
class WatchedProgress : public framework::ProgressWindow {
  public:
    // The window opens before note() runs, so the opening itself counts as a step that must
    // already stand on screen.
    void open(const std::string& title) override {
        window_.open(title);
        titles.push_back(title);
        note();
    }
    void update(double percent, const std::string& caption) override {
        window_.update(percent, caption);
        note();
    }
    // Finishing and closing are passed on without being counted, because the window may be gone
    // after them.
    void complete() override { window_.complete(); }
    void close() override { window_.close(); }

    std::vector<std::string> titles;
    // Goes up once for each open() and update(). The two counters below are compared with it, and
    // equal values mean their condition held at every step.
    int steps = 0;
    int shownModalOverScreen = 0;  // the window visible, application-modal, over the screen
    int withHourglass = 0;         // the screen's controls showing the hourglass
    // Becomes null when the screen is destroyed. This object outlives the local screen of a test,
    // so a plain pointer would be left dangling.
    QPointer<QWidget> screen;

  private:
    // Counts the step first and then each condition on its own. With no window or no screen only
    // steps goes up, so the later comparison fails instead of passing by default.
    void note() {
        ++steps;
        QDialog* shown = window_.window();
        if (shown && shown->windowModality() == Qt::ApplicationModal && screen &&
            shown->parentWidget() == screen)
            ++shownModalOverScreen;
        auto* name = screen ? screen->findChild<QLineEdit*>("Stdtextbox1") : nullptr;
        // A line edit has its own I-beam cursor, so a wait cursor found here shows that the
        // hourglass reached the child control and not just the window around it.
        if (name && name->cursor().shape() == Qt::WaitCursor) ++withHourglass;
    }
    framework::QtProgressWindow window_;
};

}  // namespace

class ImportNdncListTest : public QObject {
    Q_OBJECT
  private slots:
    // The tests close windows again and again. By default Qt quits the application when the last
    // one closes, which would disturb the event loops of later tests.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    // Qt Test feeds the rows of a _data slot to the slot of the same name, and runs init() and
    // cleanup() around each row.
    void controlsAndCaptions_data();
    void controlsAndCaptions();
    void openingShowsTheImportFolderAndTheFileNameTakesTheFocus();
    void fullImportDisablesCompression();
    void pickerStoresTheFolderAndFillsTheFileName();
    void importButtonStopsBeforeTheTables_data();
    void importButtonStopsBeforeTheTables();
    void wholeImportOfAnArchive();
    void menuButtonOpensTheScreen();
    void unreadableSystemRecordKeepsTheScreenShut();

  private:
    std::filesystem::path dataDir() const { return dir_->path() / "data"; }
    std::filesystem::path importDir() const { return dir_->path() / "import"; }
    std::vector<std::string> numbers();
    std::vector<std::string> boxes() const;
    template <class T>
    T* control(QWidget& screen, const char* name) {
        T* found = screen.findChild<T*>(name);
        // qFatal ends the whole run, so callers use the returned pointer without a null check. It
        // also catches a control whose type differs from T.
        if (!found) qFatal("no control %s", name);
        return found;
    }

    // One test object serves all slots, so the folder is held by pointer and replaced in init().
    // State in the members below carries over unless it is reset there.
    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    WatchedProgress progress_;
    framework::RecordingStatus status_;
    framework::QtBusyPointer busy_;
    // The ports hold the addresses of the members above; the pointer lets cleanup() end them at a
    // chosen moment.
    std::unique_ptr<framework::ScopedPorts> ports_;
    // What the replaced picker was shown, and what it answers.
    ImportFilePickerTexts pickerTexts_;
    QString pickerStart_;
    QString pickerAnswer_;
    int pickerCalls_ = 0;
};

void ImportNdncListTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir()).isOk());
    QVERIFY(store::checksys(dataDir()).isOk());
    std::filesystem::create_directories(importDir());
    framework::stdform::setDataFolder(dataDir());
    prompter_ = framework::ScriptedPrompter();
    // The progress object stays the same between tests, so its notes are cleared field by field;
    // left-over counts would spoil the comparisons with steps.
    progress_.titles.clear();
    progress_.steps = progress_.shownModalOverScreen = progress_.withHourglass = 0;
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{&prompter_, &progress_, &status_, nullptr, nullptr, &busy_});
    pickerCalls_ = 0;
    pickerAnswer_.clear();
    // The replacement captures this and is set on the class, not on one screen, so it stays in
    // force until cleanup() removes it.
    import_ndnc_list::setPicker(
        [this](QWidget*, const ImportFilePickerTexts& texts, const QString& start) {
            ++pickerCalls_;
            pickerTexts_ = texts;
            pickerStart_ = start;
            return pickerAnswer_;
        });
}

// Takes the picker and the ports down first and deletes the temporary folder last, once the data
// folder setting no longer points into it.
void ImportNdncListTest::cleanup() {
    import_ndnc_list::setPicker(nullptr);
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

// Reads the table through a session of its own, so it shows what is stored and not what a screen
// holds. If the session or table cannot be opened, the only element is the message in angle
// brackets, and a failed comparison then prints the reason.
std::vector<std::string> ImportNdncListTest::numbers() {
    std::vector<std::string> out;
    auto session = store::DataSession::open(dataDir());
    if (!session.isOk()) return {"<" + session.status().message() + ">"};
    auto national = (*session)->useNational();
    if (!national.isOk()) return {"<" + national.status().message() + ">"};
    (void)(*national)->scan({}, [&](const store::Record& record) {
        // The phone is kept as an integer, so leading zeros are put back: 1234 under area code 212
        // becomes "212/0001234".
        out.push_back(fmt::format("{}/{:07}", std::get<std::string>(record.values[0]),
                                  std::get<std::int64_t>(record.values[1])));
        return true;
    });
    (void)(*session)->closeAll();
    return out;
}

std::vector<std::string> ImportNdncListTest::boxes() const {
    std::vector<std::string> out;
    for (const auto& request : prompter_.requests()) out.push_back(request.text);
    return out;
}

void ImportNdncListTest::controlsAndCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("import path label") << "lblImportPath"
                                       << "National DNC List Import Path:";
    QTest::newRow("file name label") << "lblFileName"
                                     << "DNC List to Import:";
    QTest::newRow("heading") << "lblConfiguration"
                             << "Import Configuration:";
    QTest::newRow("fullimport") << "fullimport"
                                << "I am importing the full National DNC List";
    QTest::newRow("compresstable") << "compresstable"
                                   << "Compress National DNC table";
    QTest::newRow("chkAllFiles") << "chkAllFiles"
                                 << "Import ALL files found in the Import Path";
    QTest::newRow("importbutton") << "importbutton"
                                  << "&Import";
    QTest::newRow("cancelbutton") << "cancelbutton"
                                  << "&Close";
    // The picker button carries no text, and the empty caption keeps it so.
    QTest::newRow("Folderselect1") << "Folderselect1"
                                   << "";
}

void ImportNdncListTest::controlsAndCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    import_ndnc_list screen;
    // isVisible() is false for children of a window that was never shown, so the screen must be
    // shown before the checks.
    screen.show();
    QCOMPARE(screen.windowTitle(), QString("Import National DNC List"));
    QVERIFY(screen.isModal());
    QWidget* shown = screen.findChild<QWidget*>(name);
    QVERIFY2(shown, qPrintable(name));
    QVERIFY(shown->isVisible());
    QVERIFY(shown->isEnabled());
    // The casts choose the check by type. A check box is also a QAbstractButton, so it has its
    // caption compared and is then tested for starting unchecked.
    if (auto* label = qobject_cast<QLabel*>(shown)) QCOMPARE(label->text(), caption);
    if (auto* button = qobject_cast<QAbstractButton*>(shown)) {
        QCOMPARE(button->text(), caption);
        if (auto* box = qobject_cast<QCheckBox*>(shown)) QVERIFY(!box->isChecked());
        // The whole caption fits.
        QVERIFY(button->width() >= button->sizeHint().width());
    }
}

void ImportNdncListTest::openingShowsTheImportFolderAndTheFileNameTakesTheFocus() {
    // The folder must be stored before the screen is built, because the screen reads it while
    // opening.
    QVERIFY(imports::storeImportFolder(dataDir(), "/srv/registry/").isOk());
    // A fresh recorder makes the first event below one that the screen itself caused.
    status_ = framework::RecordingStatus();
    import_ndnc_list screen;
    QVERIFY(screen.opened());
    // A status message the caller left is cleared.
    QVERIFY(!status_.events().empty());
    QCOMPARE(int(status_.events().front().kind), int(framework::StatusEvent::Kind::Clear));
    screen.show();
    // Keyboard focus arrives only in an active window, so the focus checks have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto* path = control<QLineEdit>(screen, "txtImportPath");
    auto* name = control<QLineEdit>(screen, "Stdtextbox1");
    QCOMPARE(path->text(), QString("/srv/registry/"));
    QVERIFY(path->isReadOnly());
    QVERIFY(name->text().isEmpty());
    // The focus may move through the event loop, so the check is repeated until it holds or times
    // out.
    QTRY_COMPARE(QApplication::focusWidget(), name);
    // The tab key skips the picker button and the import folder.
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QWidget>(screen, "fullimport"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), name);
    // Typing a name hands it to the logic.
    QTest::keyClicks(name, "list.zip");
    QCOMPARE(screen.logic().controls().Stdtextbox1, std::string("list.zip"));
}

// Follows the two options through one cycle: compression ticked, full import ticked, full import
// unticked. Widget and logic are both checked, since the import works from the logic's copy.
void ImportNdncListTest::fullImportDisablesCompression() {
    import_ndnc_list screen;
    screen.show();
    auto* full = control<QCheckBox>(screen, "fullimport");
    auto* compress = control<QCheckBox>(screen, "compresstable");
    // Ticked first, so the next click shows that a full import clears the option as well as
    // disabling it.
    QTest::mouseClick(compress, Qt::LeftButton);
    QVERIFY(compress->isChecked());
    QVERIFY(screen.logic().controls().compresstable);

    QTest::mouseClick(full, Qt::LeftButton);
    QVERIFY(full->isChecked());
    QVERIFY(!compress->isChecked());
    QVERIFY(!compress->isEnabled());
    QVERIFY(!screen.logic().controls().compresstable);
    QTest::mouseClick(compress, Qt::LeftButton);  // disabled: nothing happens
    QVERIFY(!compress->isChecked());

    QTest::mouseClick(full, Qt::LeftButton);
    QVERIFY(!full->isChecked());
    QVERIFY(compress->isEnabled());
    QVERIFY(!compress->isChecked());  // left unchecked

    // The all-files option takes no part in the rule; the click only has to reach the logic.
    QTest::mouseClick(control<QCheckBox>(screen, "chkAllFiles"), Qt::LeftButton);
    QVERIFY(screen.logic().controls().chkAllFiles);
}

void ImportNdncListTest::pickerStoresTheFolderAndFillsTheFileName() {
    import_ndnc_list screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto* pick = control<QPushButton>(screen, "Folderselect1");
    auto* path = control<QLineEdit>(screen, "txtImportPath");
    auto* name = control<QLineEdit>(screen, "Stdtextbox1");
    // Kept so the last check can show that no pick changed the current folder of the process.
    const QString cwd = QDir::currentPath();

    // No import folder yet: the picker starts in the current folder; cancelling changes nothing.
    pick->click();
    QCOMPARE(pickerCalls_, 1);
    QCOMPARE(pickerTexts_.title, QString("Select Import File"));
    QCOMPARE(pickerTexts_.filter, QString("Zip (*.zip *.ZIP)"));
    QCOMPARE(pickerTexts_.prompt, QString("Import File:"));
    QCOMPARE(pickerTexts_.confirm, QString("Select"));
    // Both sides are made canonical, so links or a different spelling of the same folder do not
    // matter.
    QCOMPARE(QDir(pickerStart_).canonicalPath(), QDir(cwd).canonicalPath());
    QVERIFY(path->text().isEmpty());
    QVERIFY(boxes().empty());

    // Moves the focus away from the name box, so finding it there after the pick is the work of
    // the pick.
    control<QPushButton>(screen, "importbutton")->setFocus();
    // registry.zip is never created here: picking only splits the path into folder and name, and
    // the file itself is looked for when importing.
    pickerAnswer_ = QString::fromStdString((importDir() / "registry.zip").string());
    pick->click();
    const std::string folderText = imports::importFolderText(importDir());
    QCOMPARE(path->text().toStdString(), folderText);
    QCOMPARE(name->text(), QString("registry.zip"));
    QTRY_COMPARE(QApplication::focusWidget(), name);
    // Stored at once, for this screen and the state import alike.
    auto stored = imports::readImportFolder(dataDir());
    QVERIFY(stored.isOk());
    QCOMPARE(*stored, folderText);

    // The next pick starts in the import folder; the current folder is left as it was.
    pick->click();
    QCOMPARE(pickerStart_.toStdString(), folderText);
    QCOMPARE(QDir::currentPath(), cwd);
}

// Each row lists the boxes expected, in order. The first two stop with one message; the third
// passes the file check, so it gets the question and then the advice that follows a No.
void ImportNdncListTest::importButtonStopsBeforeTheTables_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("compress");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no file name")
        << "" << false
        << QStringList{"You must select a file before the translation process can continue!"};
    QTest::newRow("missing file")
        << "gone.zip" << false
        << QStringList{
               "GONE.ZIP does not exist in the default NDNC path!\r\rPlease select another "
               "file..."};
    QTest::newRow("compress question answered No")
        << "changes.txt" << true
        << QStringList{
               "You have indicated that you want to compress the National DNC table.\rThis "
               "process add a significant amount of time to the import process.\r\rAre "
               "you sure you want to continue?",
               "Please revise your selections and try again."};
}

void ImportNdncListTest::importButtonStopsBeforeTheTables() {
    QFETCH(QString, fileName);
    QFETCH(bool, compress);
    QFETCH(QStringList, messages);
    // Must exist for the compress row, which would otherwise stop at the missing-file message
    // before its question.
    norvane::testing::writeFile(importDir() / "changes.txt", "2125551234,d,A\n");
    QVERIFY(imports::storeImportFolder(dataDir(), imports::importFolderText(importDir())).isOk());
    // The No matters for the compress row, the one row that puts a question.
    prompter_.answers() = {framework::box::kAnswerNo};
    import_ndnc_list screen;
    screen.setStatusPause(std::chrono::milliseconds(0));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto* name = control<QLineEdit>(screen, "Stdtextbox1");
    name->setText(fileName);
    if (compress) QTest::mouseClick(control<QCheckBox>(screen, "compresstable"), Qt::LeftButton);
    auto* import = control<QPushButton>(screen, "importbutton");
    import->setFocus();
    // Presses the button through its shortcut, so the "&Import" caption is tested along with the
    // action.
    QTest::keyClick(&screen, Qt::Key_I, Qt::AltModifier);
    // Waits for the expected number of boxes, not a fixed time. The cast is needed because
    // QCOMPARE wants both sides of the same type.
    QTRY_COMPARE(prompter_.requests().size(), std::size_t(messages.size()));

    QStringList shown;
    for (const std::string& text : boxes()) shown << QString::fromStdString(text);
    QCOMPARE(shown, messages);
    QVERIFY(screen.isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), name);
    // No progress title and an empty table together show that the import stopped before it began
    // any work.
    QVERIFY(progress_.titles.empty());
    QVERIFY(numbers().empty());
    // The name box has its own cursor back, so no hourglass was left behind.
    QCOMPARE(name->cursor().shape(), Qt::IBeamCursor);
}

void ImportNdncListTest::wholeImportOfAnArchive() {
    // A list already loaded, and an archive holding a full list and a change file.
    QVERIFY(writeZip(importDir() / "registry.ZIP",
                     {{"full.txt",
                       "212,5551234\n212,5551235\n212,5551236\n305,5550000\n305,"
                       "5550001\n"},
                      {"changes.txt",
                       "3055559990,d,A\n3055559991,d,A\n3055559992,d,A\n"
                       "3055559993,d,A\n3055559994,d,A\n"}}));
    // Gives the all-files option something it must refuse without stopping the import of the
    // archive.
    norvane::testing::writeFile(importDir() / "notes.txt", "not a registry file\n");
    {
        // The inner block closes the session before the screen starts, so this exclusive hold on
        // the table cannot stand in the import's way.
        auto session = store::DataSession::open(dataDir());
        QVERIFY(session.isOk());
        auto national = (*session)->useNational(store::OpenMode::Exclusive);
        QVERIFY(national.isOk());
        QVERIFY((*session)->begin().isOk());
        // This number is in neither imported file, so its absence later shows that the full import
        // replaced the list and did not add to it.
        QVERIFY((*national)->appendNumber(999, 1234567).isOk());
        QVERIFY((*session)->commit().isOk());
        QVERIFY((*session)->closeAll().isOk());
    }
    pickerAnswer_ = QString::fromStdString((importDir() / "registry.ZIP").string());

    import_ndnc_list screen;
    screen.setStatusPause(std::chrono::milliseconds(0));
    progress_.screen = &screen;
    bool closedByImport = false;
    // exec() blocks, so the clicks are queued beforehand and run once its event loop starts.
    QTimer::singleShot(0, &screen, [&] {
        control<QPushButton>(screen, "Folderselect1")->click();
        QTest::mouseClick(control<QCheckBox>(screen, "fullimport"), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(screen, "chkAllFiles"), Qt::LeftButton);
        control<QPushButton>(screen, "importbutton")->click();
        closedByImport = !screen.isVisible();
        // If the import left the screen open, this ends exec() and the test fails below; without
        // it the run would hang.
        if (!closedByImport) screen.reject();
    });
    QCOMPARE(screen.exec(), int(QDialog::Accepted));
    QVERIFY(closedByImport);

    // The old list is gone; the full file of the first listed file is the whole list, its
    // change file is applied, and the unrelated file is reported.
    QCOMPARE(numbers(),
             (std::vector<std::string>{"212/5551234", "212/5551235", "212/5551236", "305/5550000",
                                       "305/5550001", "305/5559990", "305/5559991", "305/5559992",
                                       "305/5559993", "305/5559994"}));
    // Two boxes remain: the refusal of notes.txt and the closing message.
    std::vector<std::string> shown = boxes();
    QCOMPARE(shown.size(), std::size_t(2));  // the compress question is not asked
    QCOMPARE(shown[0], imports::importFolderText(importDir()) +
                           "notes.txt\ris not in a recognizable format.\r\rThis file will not be "
                           "imported....");
    // The first 25 characters are exactly "Import procedure complete"; what follows is left open.
    QCOMPARE(shown[1].substr(0, 25), std::string("Import procedure complete"));
    QVERIFY(progress_.titles.size() >= 2);
    QCOMPARE(progress_.titles.front(), std::string("Importing DNC List File...Please Wait..."));
    // Every step of the readers stood in a window over the screen, under the hourglass.
    QVERIFY(progress_.steps > 0);
    QCOMPARE(progress_.shownModalOverScreen, progress_.steps);
    QCOMPARE(progress_.withHourglass, progress_.steps);
    QCOMPARE(control<QLineEdit>(screen, "Stdtextbox1")->cursor().shape(), Qt::IBeamCursor);
    // The archive and the plain file stay; the extracted entries are gone.
    QCOMPARE(folderListing(importDir()), (std::vector<std::string>{"notes.txt", "registry.ZIP"}));
}

void ImportNdncListTest::menuButtonOpensTheScreen() {
    program::sys_main menu(false);
    // Opened screens take this window as their parent, which overMenu checks below.
    framework::stdform::setMainWindow(&menu);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    bool overMenu = false;
    bool modal = false;
    bool focused = false;
    // Opening the screen blocks the key press further down, so the checks run inside the watch.
    // They only set flags, because QVERIFY in a lambda would leave the lambda and not the test.
    norvane::testing::ModalWatch<import_ndnc_list> watch([&](import_ndnc_list* screen) {
        overMenu = screen->parentWidget() == &menu;
        modal = QApplication::activeModalWidget() == screen;
        // It comes up with the focus in the file name box, and Alt+C closes it.
        focused = QTest::qWaitFor(
            [&] {
                return QApplication::focusWidget() == screen->findChild<QWidget*>("Stdtextbox1");
            },
            2000);
        QTest::keyClick(screen, Qt::Key_C, Qt::AltModifier);
        // Closes the screen by force if Alt+C did not, so the blocked key press returns.
        if (!QTest::qWaitFor([&] { return !screen->isVisible(); }, 2000)) screen->reject();
    });
    QTest::keyClick(&menu, Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(watch.seen());
    QVERIFY(overMenu);
    QVERIFY(modal);
    QVERIFY(focused);
    QVERIFY(boxes().empty());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The menu is a local object, so the pointer to it is cleared before it is destroyed.
    framework::stdform::setMainWindow(nullptr);
}

void ImportNdncListTest::unreadableSystemRecordKeepsTheScreenShut() {
    // With the whole data folder gone the screen cannot read its import folder while it is being
    // built.
    std::filesystem::remove_all(dataDir());
    import_ndnc_list screen;
    QVERIFY(!screen.opened());
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().text.substr(0, 31), std::string("The import folder cannot be rea"));
    // A screen that failed to open returns Rejected from exec() without showing itself or waiting
    // for the user.
    QCOMPARE(screen.exec(), int(QDialog::Rejected));
    QVERIFY(!screen.isVisible());
}

// Creates the QApplication and runs the slots. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ImportNdncListTest)
#include "import_ndnc_list_test.moc"
