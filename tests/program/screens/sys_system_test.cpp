// The settings screen: its boxes and their limits, the statistics list, the day counts' check on
// Save and Close, the masked passwords stored protected, a save over another user's change, the
// print button, the link label and the main menu's button.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <cstdlib>

#include "close_box.h"

#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/xhyper_label.h"
#include "modal_watch.h"
#include "platform/secret_box.h"
#include "program/nosell.h"
#include "program/screens/sys_main.h"
#include "program/screens/sys_system.h"
#include "program/screens/sys_system_nosell.h"
#include "program/startup.h"
#include "program/system_settings.h"
#include "store/data_session.h"
#include "store/schema.h"
#include "temp_dir.h"

using namespace norvane;
using program::sys_system;

namespace {

// Reads one field of the system record as text through a session of its own, so the tests see what
// is stored and not what the screen holds. Numbers and dates come back as text as well: 31 as
// "31", a date as "02/28/2027".
std::string systemText(const std::filesystem::path& dataDir, std::string_view field) {
    auto session = std::move(*store::DataSession::open(dataDir));
    auto record = program::readSystemRecord(*session);
    return store::toText((**record).get(field));
}

// Writes record 1 directly, past the screen. Before a screen is opened this prepares its data;
// while one is open it plays a second user. The session ends on return and holds nothing
// afterwards.
void setSystemField(const std::filesystem::path& dataDir, std::string_view field,
                    const store::Value& value) {
    auto session = std::move(*store::DataSession::open(dataDir));
    QVERIFY((*session->useTable("SYSTEM"))->update(1, field, value).isOk());
}

}  // namespace

// Fixture for the settings screen. init() runs the program's own startup on an empty data folder,
// so each test begins with the record a new installation has, plus two ACSTATS rows. Results are
// read in three places: the stored record through systemText(), the recorded messages, and for
// passwords the raw bytes of the table file.
class SysSystemTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void boxesAndLimits();
    void statisticsList();
    void withoutARecordTheScreenStartsANewOne();
    void dayCountsAreCheckedOnSaveAndClose_data();
    void dayCountsAreCheckedOnSaveAndClose();
    void typingEnablesSaveAndSaveSaysSo();
    void aClearPasswordIsShownMaskedAndSavedProtected();
    void aPasswordSavedByCloseIsStoredProtected_data();
    void aPasswordSavedByCloseIsStoredProtected();
    void aChangeByAnotherUserIsNotOverwritten();
    void aPasswordSealedByAnotherUserIsKeptAsStored();
    void aMissingKeyFileIsNamedAndOnlyASaveMakesANewOne();
    void aRefusedKeyFileSavesNoPasswordInTheClear();
    void anExpiryThatIsNoDateIsRefused();
    void closeAsksAboutUnsavedChanges();
    void printShowsTheReport();
    void linkOpensTheDownloadPage();
    void noSellButtonOpensTheZonesScreen();
    void menuButtonOpensTheScreen();
    void theStoreInUseIsNamed();

  private:
    std::filesystem::path dataDir() const { return dir_ / "data"; }
    // This and the next two helpers find a control by its object name and return null when the
    // screen has no such control of that type.
    QLineEdit* box(sys_system& s, const char* name) { return s.findChild<QLineEdit*>(name); }
    QSpinBox* spin(sys_system& s, const char* name) { return s.findChild<QSpinBox*>(name); }
    QPushButton* button(sys_system& s, const char* name) { return s.findChild<QPushButton*>(name); }
    // Types `text` over what the box holds, as a person does.
    void type(sys_system& s, const char* name, const QString& text) {
        // Key events and not setText(), which sends no textEdited signal. They also pass through
        // the input mask, so the date box takes plain digits: "02302027" becomes 02/30/2027.
        QLineEdit* edit = box(s, name);
        edit->setFocus();
        // Delete first, so that the old text neither stays in front of the new one nor uses up the
        // length limit.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // One folder for the whole run. init() empties the data folder in it, but the configuration
    // folder beside it stays, so the password key file is shared by the tests.
    testing::TempDir dir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingReport report_;
    framework::RecordingShell shell_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

// Points the user's configuration folder into the temporary one before a test can use it, so the
// run doesn't touch the key file of the person who runs it. The last argument replaces a value
// that is already set.
void SysSystemTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
}

void SysSystemTest::init() {
    // Startup has to find no data, so that it builds a new database and not one with the last
    // test's changes.
    std::filesystem::remove_all(dataDir());
    framework::utilities utilities;
    QVERIFY(program::runStartupCore(dir_.path(), utilities).isOk());
    auto session = std::move(*store::DataSession::open(dataDir()));
    auto stats = session->useTable("ACSTATS");
    // 212 is added before 201 and is the one marked no-sell. The list and the report are expected
    // to sort them, star 212, and add the counts to 1,234,572.
    QVERIFY((*stats)
                ->append({std::string("NDNC"), std::string("212"), std::int64_t{1234567}, true,
                          store::DateTime{{2026, 1, 15}, 13, 5, 9}})
                .isOk());
    QVERIFY((*stats)
                ->append({std::string("NDNC"), std::string("201"), std::int64_t{5}, false,
                          store::DateTime{{2025, 12, 31}, 23, 59, 59}})
                .isOk());
    prompter_.clear();
    prompter_.answers().clear();
    // The screen under test gets recorders for its messages, opened links and printed reports.
    // They are members and so outlive ports_.
    ports_ = std::make_unique<framework::ScopedPorts>(
        framework::Ports{.prompter = &prompter_, .shell = &shell_, .report = &report_});
    framework::stdform::setDataFolder(dataDir());
}

// The data folder itself is left for the next init() to clear.
void SysSystemTest::cleanup() {
    ports_.reset();
    framework::stdform::setDataFolder({});
}

// Covers limits, masking and captions without showing the window. A new screen has nothing to
// save, so Save starts disabled.
void SysSystemTest::boxesAndLimits() {
    sys_system screen;
    QVERIFY(screen.opened());
    QCOMPARE(screen.windowTitle(), QString("Norvane System Information"));
    QVERIFY(screen.isModal());
    // The expected length limit and masking of one text box; the two password boxes are the masked
    // ones.
    struct Box {
        const char* name;
        int maxLength;
        bool masked;
    };
    for (Box b :
         {Box{"txtRegistered", 60, false}, Box{"txtOrganization", 20, false},
          Box{"txtRpassword", 15, true}, Box{"txtDpassword", 15, true}, Box{"txtSan", 15, false}}) {
        QVERIFY2(box(screen, b.name), b.name);
        QCOMPARE(box(screen, b.name)->maxLength(), b.maxLength);
        QCOMPARE(box(screen, b.name)->echoMode() == QLineEdit::Password, b.masked);
    }
    QCOMPARE(box(screen, "txtSanexpires")->inputMask(), QString("99/99/9999"));
    QVERIFY(!button(screen, "savebutton")->isEnabled());
    for (const char* name : {"spnNotifydays", "spnComplydays"}) {
        QCOMPARE(spin(screen, name)->minimum(), 1);
        QCOMPARE(spin(screen, name)->maximum(), 31);
        // A value outside the range is pulled to the nearest limit and not refused: 32 becomes 31
        // and 0 becomes 1.
        spin(screen, name)->setValue(32);
        QCOMPARE(spin(screen, name)->value(), 31);
        spin(screen, name)->setValue(0);
        QCOMPARE(spin(screen, name)->value(), 1);
    }
    QCOMPARE(box(screen, "txtRegistered")->text(), QString("YOUR COMPANY NAME"));
    QCOMPARE(button(screen, "cmdPrint")->text(), QString("&Print NDNC Statistics"));
    QCOMPARE(button(screen, "cmdNoSell")->text(), QString("Select 'No-Sell' &Zones"));
    QCOMPARE(button(screen, "exitbutton")->text(), QString("&Close"));
    for (const char* hidden : {"addbutton", "deletebutton", "undobutton"}) {
        // isVisibleTo() and not isVisible(), which would be false for every button here because
        // the screen is not shown. None may be the default button either, or Enter would be aimed
        // at a control nobody can see.
        QVERIFY2(!button(screen, hidden)->isVisibleTo(&screen), hidden);
        QVERIFY2(!button(screen, hidden)->isEnabled(), hidden);
        QVERIFY2(!button(screen, hidden)->isDefault(), hidden);
    }
    QVERIFY(screen.findChild<QWidget*>("stdcontrols1"));
    // Tab skips the list, which is there to be read; TabFocus is the bit that would let Tab stop
    // on it.
    QVERIFY(!(screen.findChild<QListWidget*>("lstStatistics")->focusPolicy() & Qt::TabFocus));
    for (const char* label : {"lblAreaCd", "lblLastUpdate", "lblCount", "lblUpdateBefore"})
        QVERIFY2(screen.findChild<QLabel*>(label), label);
}

// The last column is the update date plus the compliance days: with 10 days, 12/31/2025 gives
// 01/10/2026 and 01/15/2026 gives 01/25/2026. The star marks a no-sell zone, and the last line is
// the sum 5 + 1,234,567.
void SysSystemTest::statisticsList() {
    setSystemField(dataDir(), "complydays", std::int64_t{10});
    // Kept below the 10 compliance days, as the screen requires of the pair.
    setSystemField(dataDir(), "notifydays", std::int64_t{3});
    sys_system screen;
    auto* list = screen.findChild<QListWidget*>("lstStatistics");
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    QCOMPARE(lines, (QStringList{"201     12/31/2025 11:59:59 PM             5   01/10/2026",
                                 "212*    01/15/2026 01:05:09 PM     1,234,567   01/25/2026",
                                 "    TOTAL NDNC NUMBERS:            1,234,572"}));
    // Changing Compliance Days does not fill the list again.
    spin(screen, "spnComplydays")->setValue(31);
    // With 31 days the line would end in 01/31/2026 if it were filled again. It keeps the text
    // made from the stored 10.
    QCOMPARE(list->item(0)->text(), lines[0]);
}

void SysSystemTest::withoutARecordTheScreenStartsANewOne() {
    {
        auto session = std::move(*store::DataSession::open(dataDir()));
        // Empties the table altogether, so the screen finds no record to show.
        QVERIFY((*session->useTable("SYSTEM"))->zap().isOk());
    }
    sys_system screen;
    QVERIFY(screen.opened());
    QCOMPARE(box(screen, "txtRegistered")->text(), QString("YOUR COMPANY NAME"));
    QCOMPARE(spin(screen, "spnComplydays")->value(), 31);
    QCOMPARE(spin(screen, "spnNotifydays")->value(), 7);
    QVERIFY(button(screen, "savebutton")->isEnabled());  // the new record is a pending change
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    // The defaults shown in the boxes reach the table through Save, and the new record gets the id
    // 1.
    QCOMPARE(systemText(dataDir(), "registered"), std::string("YOUR COMPANY NAME"));
    QCOMPARE(systemText(dataDir(), "sysid"), std::string("1"));
}

void SysSystemTest::dayCountsAreCheckedOnSaveAndClose_data() {
    QTest::addColumn<int>("alert");
    QTest::addColumn<int>("comply");
    QTest::addColumn<bool>("byClose");
    QTest::addColumn<bool>("accepted");
    // Equal counts of 31 pass, 8 alert days over 7 compliance days are refused through both
    // buttons, and 7 under 8 passes on Close. The stored values start at 7 and 31, so all the rows
    // change something.
    QTest::newRow("31/31 save") << 31 << 31 << false << true;
    QTest::newRow("8/7 save") << 8 << 7 << false << false;
    QTest::newRow("8/7 close") << 8 << 7 << true << false;
    QTest::newRow("7/8 close") << 7 << 8 << true << true;
}

// Save and Close have to apply the same check on the two day counts. When it fails nothing is
// stored, the screen stays open, and the focus goes to the box to correct.
void SysSystemTest::dayCountsAreCheckedOnSaveAndClose() {
    QFETCH(int, alert);
    QFETCH(int, comply);
    QFETCH(bool, byClose);
    QFETCH(bool, accepted);
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    spin(screen, "spnComplydays")->setValue(comply);
    spin(screen, "spnNotifydays")->setValue(alert);
    prompter_.answers() = {framework::box::kAnswerYes};  // save when asked on Close
    QTest::mouseClick(button(screen, byClose ? "exitbutton" : "savebutton"), Qt::LeftButton);
    if (accepted) {
        QCOMPARE(systemText(dataDir(), "complydays"), std::to_string(comply));
        QCOMPARE(systemText(dataDir(), "notifydays"), std::to_string(alert));
        // Save leaves the screen open, Close ends it.
        QCOMPARE(screen.isVisible(), !byClose);
    } else {
        // The single request is the refusal itself. On Close the check comes before the question
        // about saving, so the queued Yes is not used.
        QCOMPARE(prompter_.requests().size(), std::size_t(1));
        QCOMPARE(prompter_.last().text,
                 std::string("The Alert Days must be less than the Compliance Days!"));
        QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
        // The compliance count was changed to 7 in the box, but the stored one is still 31.
        QCOMPARE(systemText(dataDir(), "complydays"), std::string("31"));
        QVERIFY(screen.isVisible());
        // The focus arrives through the event loop, so the check is repeated until it holds.
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(spin(screen, "spnNotifydays")));
    }
}

// Save goes by whether something was edited, not by comparing values: five backspaces take "ORG-9"
// back to the empty start and the button stays enabled. A finished save disables it.
void SysSystemTest::typingEnablesSaveAndSaveSaysSo() {
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto* org = box(screen, "txtOrganization");
    org->setFocus();
    QTest::keyClicks(org, "ORG-9");
    QVERIFY(button(screen, "savebutton")->isEnabled());
    // Typing the previous value back does not disable it.
    for (int i = 0; i < 5; ++i) QTest::keyClick(org, Qt::Key_Backspace);
    QVERIFY(button(screen, "savebutton")->isEnabled());
    QTest::keyClicks(org, "ORG-9");
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    QCOMPARE(prompter_.last().icon, framework::box::kIconInformation);
    QVERIFY(!button(screen, "savebutton")->isEnabled());
    QCOMPARE(systemText(dataDir(), "organization"), std::string("ORG-9"));
}

// One password is stored in the clear and one protected; both open readable, without a message.
// Saving a change to another field protects the first and keeps the second.
void SysSystemTest::aClearPasswordIsShownMaskedAndSavedProtected() {
    setSystemField(dataDir(), "rpassword", std::string("Old-Clear-1"));
    // Opens the same default key file the screen uses, so the test can unprotect what the screen
    // stores.
    auto protectedPw = platform::SecretBox::open();
    QVERIFY(protectedPw.isOk());
    setSystemField(dataDir(), "dpassword", protectedPw->protect("Sealed-2"));
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(box(screen, "txtRpassword")->text(), QString("Old-Clear-1"));
    // One mask character for each character of the password.
    QCOMPARE(box(screen, "txtRpassword")->displayText().size(), 11);
    QVERIFY(!box(screen, "txtRpassword")->displayText().contains("Old"));
    QCOMPARE(box(screen, "txtDpassword")->text(), QString("Sealed-2"));
    QVERIFY(prompter_.requests().empty());
    spin(screen, "spnNotifydays")->setValue(6);  // the next save, of another field
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    const std::string stored = systemText(dataDir(), "rpassword");
    QVERIFY(platform::isProtected(stored));
    QCOMPARE(*protectedPw->unprotect(stored), std::string("Old-Clear-1"));
    QCOMPARE(*protectedPw->unprotect(systemText(dataDir(), "dpassword")), std::string("Sealed-2"));
    // Searches the whole file and not just the record: SQLite can leave an overwritten value in
    // unused parts of a page, and the clear password must be gone from there too.
    const std::string bytes = testing::readFile(store::tableFile(dataDir(), "SYSTEM"));
    QVERIFY(bytes.find("Old-Clear-1") == std::string::npos);
    QVERIFY(bytes.find("Sealed-2") == std::string::npos);
}

// Close, "Do you want to save your changes?", Yes: the passwords are stored protected, as
// through Save, whether typed now or kept in the clear by an earlier version.
void SysSystemTest::aPasswordSavedByCloseIsStoredProtected_data() {
    QTest::addColumn<bool>("closeBox");  // the title bar's close box instead of Close
    QTest::addColumn<bool>("typed");     // else stored in the clear before, another field typed
    QTest::newRow("typed, Close") << false << true;
    QTest::newRow("typed, close box") << true << true;
    QTest::newRow("earlier clear value, Close") << false << false;
}

// Closing with Yes takes another path than the Save button, and the close box another one than
// Close. All have to protect the password before it is written.
void SysSystemTest::aPasswordSavedByCloseIsStoredProtected() {
    QFETCH(bool, closeBox);
    QFETCH(bool, typed);
    const std::string password = "Typed-Pw-9";
    // When the password is to be typed, the record starts empty. Otherwise it already holds the
    // password in the clear, and a different box is edited so that there is something to save.
    setSystemField(dataDir(), "rpassword", typed ? std::string() : password);
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    if (typed)
        type(screen, "txtRpassword", QString::fromStdString(password));
    else
        type(screen, "txtOrganization", "ORG");
    prompter_.answers() = {framework::box::kAnswerYes};
    if (closeBox) {
        testing::pressCloseBox(&screen);
        // Lets the close request be delivered; the click in the other branch is handled at once.
        QCoreApplication::processEvents();
    } else {
        QTest::mouseClick(button(screen, "exitbutton"), Qt::LeftButton);
    }
    // The question is the sole message: a save made by closing does not announce itself.
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().text, std::string("Do you want to save your changes?"));
    QVERIFY(!screen.isVisible());
    const std::string stored = systemText(dataDir(), "rpassword");
    QVERIFY(platform::isProtected(stored));
    auto box = platform::SecretBox::open();
    QVERIFY(box.isOk());
    QCOMPARE(*box->unprotect(stored), password);
    const std::string bytes = testing::readFile(store::tableFile(dataDir(), "SYSTEM"));
    QVERIFY(bytes.find(password) == std::string::npos);
}

// The first save is refused because the record changed after the screen read it. The screen then
// drops the user's edit and shows the stored value, so typing again and saving succeeds against
// the record as now read.
void SysSystemTest::aChangeByAnotherUserIsNotOverwritten() {
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    type(screen, "txtOrganization", "MINE");
    // Has to come after the screen was opened and edited; written earlier, it would simply be the
    // value the screen loads.
    setSystemField(dataDir(), "organization", std::string("THEIRS"));  // meanwhile
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
    const std::string text = prompter_.last().text;
    QVERIFY2(text.rfind("Error #1585 - ", 0) == 0, text.c_str());
    QVERIFY(text.find("\r\rThere was an error saving the data.\rAll changes have been undone and "
                      "the data restored.\r\rDouble check your input and retry.") !=
            std::string::npos);
    QCOMPARE(systemText(dataDir(), "organization"), std::string("THEIRS"));
    // The box has been filled again from the table, and "MINE" is gone from it.
    QCOMPARE(box(screen, "txtOrganization")->text(), QString("THEIRS"));
    // The next save goes over the record as it stands now.
    type(screen, "txtOrganization", "MINE");
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QCOMPARE(prompter_.last().text, std::string("Data has been saved."));
    QCOMPARE(systemText(dataDir(), "organization"), std::string("MINE"));
}

// A password this user's key can't open is shown as an empty box with a message. Saving another
// field must not take that empty box for a cleared password and overwrite what the other user
// stored.
void SysSystemTest::aPasswordSealedByAnotherUserIsKeptAsStored() {
    // A key file at another path gives a different key, which stands for a second user.
    auto theirs = platform::SecretBox::open(dir_ / "other-user" / "secret.key");
    QVERIFY(theirs.isOk());
    const std::string sealed = theirs->protect("Their-Pw");
    setSystemField(dataDir(), "dpassword", sealed);
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("System Message..."));
    QVERIFY(prompter_.last().text.find("another user") != std::string::npos);
    QCOMPARE(box(screen, "txtDpassword")->text(), QString());
    type(screen, "txtOrganization", "ORG");
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QCOMPARE(systemText(dataDir(), "organization"), std::string("ORG"));
    // Compared in its protected form: the value was left alone, not written again under this
    // user's key.
    QCOMPARE(systemText(dataDir(), "dpassword"), sealed);
}

// The user's key file is gone: opening the screen names it and makes no key; a password typed
// and saved makes one, and the screen says that the older password stays as stored.
void SysSystemTest::aMissingKeyFileIsNamedAndOnlyASaveMakesANewOne() {
    const std::filesystem::path keyFile = platform::defaultKeyFile();
    std::string sealed;
    {
        // Opening makes the key file if there is none, and the value is protected with that key.
        // The block ends its use before the file is removed.
        auto mine = platform::SecretBox::open(keyFile);
        QVERIFY(mine.isOk());
        sealed = mine->protect("Old-Pw");
    }
    setSystemField(dataDir(), "dpassword", sealed);
    std::filesystem::remove(keyFile);
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    const std::string opening = prompter_.last().text;
    QVERIFY2(opening.find(keyFile.string() + " does not exist") != std::string::npos,
             opening.c_str());
    // A missing file and a foreign key both leave the password unreadable, but they need different
    // advice, so the messages must not be mixed up.
    QVERIFY2(opening.find("another user") == std::string::npos, opening.c_str());
    // Reading alone must not make a key: a new one could not open the old password and would hide
    // why.
    QVERIFY(!std::filesystem::exists(keyFile));
    QCOMPARE(box(screen, "txtDpassword")->text(), QString());

    prompter_.clear();
    type(screen, "txtRpassword", "New-Pw");
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QVERIFY(std::filesystem::exists(keyFile));
    // First the usual confirmation, then the notice about the new key.
    QCOMPARE(prompter_.requests().size(), std::size_t(2));
    QCOMPARE(prompter_.requests()[0].text, std::string("Data has been saved."));
    const std::string notice = prompter_.last().text;
    QVERIFY2(notice.find("There was no key file " + keyFile.string() + ": a new key was made") !=
                 std::string::npos,
             notice.c_str());
    // The new key can't open the old password. It stays as stored, so it can be read again if the
    // old key file comes back.
    QCOMPARE(systemText(dataDir(), "dpassword"), sealed);
    QCOMPARE(box(screen, "txtRpassword")->text(), QString("New-Pw"));
}

// The key file is one that other users may read, so it is refused: a typed password is not
// saved, and the screen says why, whether saved with Save or with Close.
void SysSystemTest::aRefusedKeyFileSavesNoPasswordInTheClear() {
    const std::filesystem::path keyFile = platform::defaultKeyFile();
    // Makes the key file if it isn't there yet, so that there is a file whose permissions can be
    // widened.
    QVERIFY(platform::SecretBox::open(keyFile).isOk());
    std::filesystem::permissions(keyFile, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    // Takes the permission back when the test ends, also when a failed check returns early. The
    // key file is shared by the tests of this run, and later ones would find it refused as well.
    struct Restore {
        std::filesystem::path file;
        ~Restore() {
            std::filesystem::permissions(file, std::filesystem::perms::others_read,
                                         std::filesystem::perm_options::remove);
        }
    } restore{keyFile};
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // Drops whatever was reported on opening, so the count below covers the save alone.
    prompter_.clear();
    type(screen, "txtRpassword", "Typed-Pw");
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    // One message, the refusal, and no confirmation of a save after it.
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("System Error!"));
    const std::string text = prompter_.last().text;
    QVERIFY2(text.ends_with("\r\rThe passwords are not saved in the clear."), text.c_str());
    QVERIFY2(text.find(keyFile.string()) != std::string::npos, text.c_str());
    QCOMPARE(systemText(dataDir(), "rpassword"), std::string());
    QVERIFY(screen.isVisible());
    prompter_.clear();
    QTest::mouseClick(button(screen, "exitbutton"), Qt::LeftButton);
    // Close is refused before it asks about saving, so the screen stays open and the typed
    // password isn't lost without a word.
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QVERIFY(prompter_.last().text.ends_with("The passwords are not saved in the clear."));
    QVERIFY(screen.isVisible());
    QCOMPARE(systemText(dataDir(), "rpassword"), std::string());
    // The refused password must not have reached the file in any form, not even in a part that no
    // record uses.
    const std::string bytes = testing::readFile(store::tableFile(dataDir(), "SYSTEM"));
    QVERIFY(bytes.find("Typed-Pw") == std::string::npos);
}

// The input mask lets any digits through, so 02/30/2027 can be typed and is caught at Save or
// Close. Neither field is stored until the date is a real one.
void SysSystemTest::anExpiryThatIsNoDateIsRefused() {
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    type(screen, "txtSan", "SAN-1");
    type(screen, "txtSanexpires", "02302027");  // shown as 02/30/2027
    QCOMPARE(box(screen, "txtSanexpires")->text(), QString("02/30/2027"));
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
    QVERIFY(prompter_.last().text.find("SAN Expiration Date") != std::string::npos);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box(screen, "txtSanexpires")));
    QCOMPARE(systemText(dataDir(), "sanexpires"), std::string());
    // The valid SAN typed beside the date is held back too: a refusal stops the whole save.
    QCOMPARE(systemText(dataDir(), "san"), std::string());
    // Close refuses it too, with or without other changes.
    prompter_.clear();
    QTest::mouseClick(button(screen, "exitbutton"), Qt::LeftButton);
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
    QVERIFY(screen.isVisible());
    type(screen, "txtSanexpires", "02282027");
    QTest::mouseClick(button(screen, "savebutton"), Qt::LeftButton);
    // Both fields pass once the day exists; the text comes back in the form the box shows.
    QCOMPARE(systemText(dataDir(), "sanexpires"), std::string("02/28/2027"));
}

// Close asks up to two questions. Yes to saving stores and closes; No leads to the question about
// discarding, where Yes closes without saving and No keeps the screen open.
void SysSystemTest::closeAsksAboutUnsavedChanges() {
    struct Case {
        std::deque<int> answers;
        bool closes;
        std::string organization;
    };
    using framework::box::kAnswerNo;
    using framework::box::kAnswerYes;
    // The answers are used in the order given. Their number is also the number of questions
    // expected, so {No, Yes} means both were asked.
    for (const Case& c : {Case{{kAnswerYes}, true, "NEW"}, Case{{kAnswerNo, kAnswerYes}, true, ""},
                          Case{{kAnswerNo, kAnswerNo}, false, ""}}) {
        prompter_.clear();
        // The first case stores "NEW", so the field is emptied before each one; the later cases
        // expect it to be still empty.
        setSystemField(dataDir(), "organization", std::string());
        sys_system screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        type(screen, "txtOrganization", "NEW");
        prompter_.answers() = c.answers;
        QTest::mouseClick(button(screen, "exitbutton"), Qt::LeftButton);
        QCOMPARE(prompter_.requests().front().text,
                 std::string("Do you want to save your changes?"));
        if (c.answers.size() > 1)
            QCOMPARE(prompter_.requests()[1].text,
                     std::string("Are you sure you want to discard changes?"));
        QCOMPARE(prompter_.requests().size(), c.answers.size());  // no "Data has been saved."
        QCOMPARE(screen.isVisible(), !c.closes);
        QCOMPARE(systemText(dataDir(), "organization"), c.organization);
    }
    prompter_.clear();
    // Without an edit Close asks nothing.
    sys_system unchanged;
    unchanged.show();
    QTest::mouseClick(button(unchanged, "exitbutton"), Qt::LeftButton);
    QVERIFY(prompter_.requests().empty());
    QVERIFY(!unchanged.isVisible());
}

// The report has one row for each area code, sorted as in the list, so 212 is the second. The
// total is 5 + 1,234,567.
void SysSystemTest::printShowsTheReport() {
    sys_system screen;
    QTest::mouseClick(button(screen, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(report_.documents().size(), std::size_t(1));
    const auto& doc = report_.documents()[0];
    QCOMPARE(doc.name, std::string("vyxdnc_statistics"));
    QCOMPARE(doc.rows.size(), std::size_t(2));
    QCOMPARE(doc.rows[1].cells[0], std::string("212"));
    QCOMPARE(doc.totals[0].cells[3], std::string("1,234,572"));
}

void SysSystemTest::linkOpensTheDownloadPage() {
    sys_system screen;
    auto* link = screen.findChild<framework::xhyperlabel*>("lnkDownloads");
    QCOMPARE(link->text(), QString("Access DNC Registry Downloads"));
    QVERIFY(link->cjumptarget().startsWith("https://"));
    // The label and the screen's own address function have to give the same address, and the click
    // has to pass on exactly that one.
    QCOMPARE(link->cjumptarget(), sys_system::downloadAddress());
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(shell_.requests().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(shell_.requests()[0].target), link->cjumptarget());
}

// The zones screen changes data that this screen shows. The list must be read again when it
// closes, and the report must read the marks at the time of printing.
void SysSystemTest::noSellButtonOpensTheZonesScreen() {
    sys_system screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto* list = screen.findChild<QListWidget*>("lstStatistics");
    QVERIFY(list->item(0)->text().startsWith("201 "));
    QString title;
    testing::ModalWatch<program::sys_system_nosell> watch([&](program::sys_system_nosell* zones) {
        title = zones->windowTitle();
        // What the zones screen writes when 201 is marked.
        auto session = std::move(*store::DataSession::open(dataDir()));
        // Stored directly instead of clicking through the other screen, whose ticking has its own
        // tests. The button's click returns after reject() has closed it.
        QVERIFY(program::setNosell(*session, {"201"}, true).isOk());
        zones->reject();
    });
    QTest::mouseClick(button(screen, "cmdNoSell"), Qt::LeftButton);  // waits for it to close
    QVERIFY(watch.seen());
    QCOMPARE(title, QString("Select No-Sell Zones..."));
    QVERIFY(screen.isVisible());
    // The list and the printed report show the zone marked a moment ago.
    QVERIFY2(list->item(0)->text().startsWith("201*"), qPrintable(list->item(0)->text()));
    {
        auto session = std::move(*store::DataSession::open(dataDir()));
        // A change made after the list was filled and without the screen knowing: the report can
        // show it only by reading the table again.
        QVERIFY(program::setNosell(*session, {"212"}, false).isOk());
    }
    const std::size_t printed = report_.documents().size();
    QTest::mouseClick(button(screen, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(report_.documents().size(), printed + 1);
    const auto& rows = report_.documents().back().rows;
    // 201 carries the mark set in the zones screen. 212 was marked by init() and has just been
    // cleared.
    QCOMPARE(rows[0].cells[1], std::string("*"));  // 201
    QCOMPARE(rows[1].cells[1], std::string(""));   // 212, cleared since the list was filled
}

// Opens the settings from the main menu by the keyboard, Alt+I. The screen is modal, so the watch
// notes whether it opened its data and presses Close from inside.
void SysSystemTest::menuButtonOpensTheScreen() {
    program::sys_main menu(false);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    bool wasOpened = false;
    testing::ModalWatch<sys_system> watch([&](sys_system* screen) {
        wasOpened = screen->opened();
        screen->findChild<QPushButton*>("exitbutton")->click();
    });
    QTest::keyClick(&menu, Qt::Key_I, Qt::AltModifier);
    // The key press may be acted on later through the event loop, so the test waits for the screen
    // to have been seen.
    QTRY_VERIFY(watch.seen());
    QVERIFY(wasOpened);
    QVERIFY2(prompter_.requests().empty(), prompter_.requests().front().text.c_str());
}

// The screen says which store it works on, with the full path of the data folder set in init().
void SysSystemTest::theStoreInUseIsNamed() {
    sys_system screen;
    QVERIFY(screen.opened());
    auto* store = screen.findChild<QLabel*>("lblStore");
    QVERIFY(store);
    QCOMPARE(store->text().toStdString(), "Store: SQLite files in " + dataDir().string());
}

QTEST_MAIN(SysSystemTest)
#include "sys_system_test.moc"
