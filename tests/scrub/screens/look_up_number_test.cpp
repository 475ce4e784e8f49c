// The look-up window: its controls, the answers and their colours, clearing on typing, the
// opening notice, Escape, and the main menu's button that opens it beside the menu.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "close_box.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "hours/moment.h"
#include "program/screens/sys_main.h"
#include "scrub/screens/look_up_number.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "temp_dir.h"

using namespace norvane;
using scrub::look_up_number;

namespace {

// National 212-555-1234, a state number 212-555-0001, the company's 718-555-4444.
void fillLists(const std::filesystem::path& dataDir) {
    // The session is a local, so it ends when this function returns and the exclusive use of the
    // national list is over before a window opens the same folder.
    auto session = std::move(*store::DataSession::open(dataDir));
    std::vector<std::uint32_t> n212{5551234};
    // The national list takes the seven digits as one number under its area code, so 212-555-1234
    // is 5551234 filed under 212.
    QVERIFY((*session->useNational(store::OpenMode::Exclusive))->appendNumbers(212, n212).isOk());
    QVERIFY((*session->use("STATEDNC"))
                ->append({std::string("NY"), std::string("212"), std::string("5550001")})
                .isOk());
    // 718 stands on the company list alone. That makes it a known area code without national data,
    // which the two company rows of answers_data() rely on.
    QVERIFY((*session->useTable("COMPDATA"))
                ->append({std::string("718"), std::string("5554444")})
                .isOk());
}

// Builds the colour text as the style sheet must hold it, spaces included: red 0, green 100, blue
// 0 gives "rgb(0, 100, 0)". The checks search for this exact text, so a sheet that wrote the
// colour in another form would fail them.
QString sheetOf(const QColor& colour) {
    return QString("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

}  // namespace

// All tests share one database, made once in initTestCase(), so a test that needs other data makes
// its own folder. The recorded boxes, the ports and the data folder setting are renewed around
// each test and each data row by init() and cleanup().
class LookUpNumberTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controls();
    void answers_data();
    void answers();
    void typingClearsTheAnswer();
    void callingHours();
    void openingNoticeWithoutNationalData();
    void aWholeNumberIsTypedInOneGo();
    void closeEscapeAndTheCloseBoxClose();
    void menuButtonOpensItBesideTheMenu();

  private:
    look_up_number* typed(look_up_number& screen, const QString& areacode, const QString& number);

    testing::TempDir dir_;
    // Declared before ports_, which holds its address, so that it is destroyed after them.
    framework::ScriptedPrompter prompter_;
    std::unique_ptr<framework::ScopedPorts> ports_;
};

void LookUpNumberTest::initTestCase() {
    // The tests close their only window again and again. Without this, Qt would ask the
    // application to quit at the first such close while later tests still need it.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dir_ / "data").isOk());
    fillLists(dir_ / "data");
}

// Runs before each data row too, so counts of boxes start from zero. The data folder is a setting
// shared by all forms and must be in place before a window is constructed.
void LookUpNumberTest::init() {
    prompter_.clear();
    ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{.prompter = &prompter_});
    framework::stdform::setDataFolder(dir_ / "data");
}

// Undoes the shared settings even after a failed check, because Qt Test calls it in that case as
// well. A folder set by one test therefore can't reach the next.
void LookUpNumberTest::cleanup() {
    ports_.reset();
    framework::stdform::setDataFolder({});
}

// Fills both boxes with real key presses, so the window reacts as it does to a user. Each box is
// emptied first by selecting all and pressing Backspace. Only digits are passed: the mask supplies
// the hyphen, and 5551234 shows as 555-1234. The explicit focus on the second box also serves area
// codes shorter than three digits.
look_up_number* LookUpNumberTest::typed(look_up_number& screen, const QString& areacode,
                                        const QString& number) {
    auto* area = screen.findChild<QLineEdit*>("txtAreaCode");
    auto* phone = screen.findChild<QLineEdit*>("txtPhoneNumber");
    area->setFocus();
    area->selectAll();
    QTest::keyClick(area, Qt::Key_Backspace);
    QTest::keyClicks(area, areacode);
    phone->setFocus();
    phone->selectAll();
    QTest::keyClick(phone, Qt::Key_Backspace);
    QTest::keyClicks(phone, number);
    return &screen;
}

// The window is constructed but not shown, so these are the properties it has from its
// constructor.
void LookUpNumberTest::controls() {
    look_up_number screen;
    QCOMPARE(screen.windowTitle(), QString("Look Up Single Numbers"));
    QVERIFY(!screen.isModal());
    QVERIFY(!(screen.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(prompter_.requests().empty());  // the national list has numbers
    QCOMPARE(screen.findChild<QLineEdit*>("txtAreaCode")->inputMask(), QString("999"));
    QCOMPARE(screen.findChild<QLineEdit*>("txtPhoneNumber")->inputMask(), QString("999-9999"));
    auto* results = screen.findChild<QLineEdit*>("txtResults");
    QVERIFY(results->isReadOnly());
    QVERIFY(results->text().isEmpty());
    QVERIFY(results->styleSheet().contains(sheetOf(scrub::kClearedColour)));
    auto* lookUp = screen.findChild<QPushButton*>("btnLookUp");
    auto* close = screen.findChild<QPushButton*>("btnClose");
    QCOMPARE(lookUp->text(), QString("&Look Up"));
    QCOMPARE(close->text(), QString("&Close"));
    // The focus policy is a set of bits, so the Tab bit is tested alone; Close may still take the
    // focus in other ways.
    QVERIFY(!(close->focusPolicy() & Qt::TabFocus));
}

// An area code counts as known when the national or the company list has it: 212 comes from the
// first and 718 from the second. 646 is on neither, so it is refused before the number matters.
void LookUpNumberTest::answers_data() {
    QTest::addColumn<QString>("areacode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");  // empty: refused with the message
    QTest::newRow("national") << "212"
                              << "5551234"
                              << "DO NOT CALL!";
    QTest::newRow("state") << "212"
                           << "5550001"
                           << "DO NOT CALL!";
    QTest::newRow("on no list") << "212"
                                << "5550002"
                                << "Good Number!";
    QTest::newRow("company area") << "718"
                                  << "5550000"
                                  << "Good Number!";
    QTest::newRow("company number") << "718"
                                    << "5554444"
                                    << "DO NOT CALL!";
    // Only the area code is checked for being usable. Three digits of a number are not refused;
    // they match no listed number and so get the good answer.
    QTest::newRow("short number") << "212"
                                  << "555"
                                  << "Good Number!";
    QTest::newRow("unknown area") << "646"
                                  << "5550000"
                                  << "";
    // Two digits are refused with the same message as an unknown area code, although 212-555-1234
    // itself is listed.
    QTest::newRow("incomplete area") << "21"
                                     << "5551234"
                                     << "";
}

void LookUpNumberTest::answers() {
    QFETCH(QString, areacode);
    QFETCH(QString, number);
    QFETCH(QString, text);
    look_up_number screen;
    screen.show();
    // Key presses and focus checks need an active window, so the test waits for it before typing.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // A standing answer, so that a refusal can be seen to leave it.
    screen.showAnswer(scrub::LookUpAnswer::Good);
    typed(screen, areacode, number);
    // Typing has just cleared the answer, so it is put back here. A refusal must then leave "Good
    // Number!" standing, and a real answer must replace it or set it anew.
    screen.showAnswer(scrub::LookUpAnswer::Good);
    QTest::mouseClick(screen.findChild<QPushButton*>("btnLookUp"), Qt::LeftButton);
    auto* results = screen.findChild<QLineEdit*>("txtResults");
    if (text.isEmpty()) {
        QCOMPARE(prompter_.requests().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(prompter_.last().text),
                 QString("The area code you have entered is either invalid, or DNC data is not "
                         "available."));
        QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
        QCOMPARE(results->text(), QString("Good Number!"));
    } else {
        QVERIFY(prompter_.requests().empty());
        QCOMPARE(results->text(), text);
        QVERIFY(results->styleSheet().contains(
            sheetOf(text == "Good Number!" ? scrub::kGoodColour : scrub::kDoNotCallColour)));
    }
    // The focus goes back to the area code after an answer and after a refusal alike. The check
    // polls, since the change may come only once events have been processed.
    QTRY_COMPARE(QApplication::focusWidget(), screen.findChild<QLineEdit*>("txtAreaCode"));
}

void LookUpNumberTest::typingClearsTheAnswer() {
    // A fresh window for each box, so the clearing seen in the second pass can't be left over from
    // the first.
    for (const char* box : {"txtAreaCode", "txtPhoneNumber"}) {
        look_up_number screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Six digits leave the phone box room for the one more that is typed below, and an
        // incomplete number still gets an answer to clear.
        typed(screen, "212", "555123");
        QTest::mouseClick(screen.findChild<QPushButton*>("btnLookUp"), Qt::LeftButton);
        auto* results = screen.findChild<QLineEdit*>("txtResults");
        QCOMPARE(results->text(), QString("Good Number!"));
        auto* edit = screen.findChild<QLineEdit*>(box);
        edit->setFocus();
        edit->end(false);
        if (QString(box) == "txtAreaCode") edit->backspace();  // make room for one more digit
        QTest::keyClick(edit, Qt::Key_4);
        QCOMPARE(results->text(), QString());
        QVERIFY(results->styleSheet().contains(sheetOf(scrub::kClearedColour)));
    }
}

// Fixes the moment instead of using the clock, and takes the two sides of the evening limit:
// 01:00:00Z is 21:00 EDT and closed, while 00:59:59Z, one second earlier, is 20:59 EDT and open.
void LookUpNumberTest::callingHours() {
    look_up_number screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto* local = screen.findChild<QLabel*>("lblLocalTime");
    auto* verdict = screen.findChild<QLabel*>("lblCallingHours");
    QVERIFY(local && verdict);
    // 21:00 EDT on the day the clocks went forward: closed until 08:00 the next morning there.
    screen.setCallingMoment(*hours::parseMoment("2026-03-09T01:00:00Z", nullptr));
    typed(screen, "212", "5551234");
    QTest::mouseClick(screen.findChild<QPushButton*>("btnLookUp"), Qt::LeftButton);
    QCOMPARE(screen.findChild<QLineEdit*>("txtResults")->text(), QString("DO NOT CALL!"));
    QCOMPARE(local->text(),
             QString("Local time: Sunday 03/08/2026 09:00 PM EDT (America/New_York)"));
    // The opening time is shown in the user's own zone, not the called one. 12:00Z is 08:00 EDT,
    // and building the text with the same function and zone lets the test pass wherever it runs.
    const QString until =
        "Calling not allowed until " +
        QString::fromStdString(hours::usMinutes(
            *hours::parseMoment("2026-03-09T12:00:00Z", nullptr), hours::userZone()));
    QVERIFY2(verdict->text().startsWith(until), qPrintable(verdict->text()));
    QVERIFY(verdict->toolTip().contains("47 CFR 64.1200(c)(1)"));
    // The rule that closed it is on the screen as well, as norvane-cli lookup prints it.
    auto* closedBy = screen.findChild<QLabel*>("lblClosedBy");
    QVERIFY(closedBy);
    QCOMPARE(closedBy->text(), "Closed by " + verdict->toolTip());
    QVERIFY(closedBy->isVisible());

    const QString green = "#006400";
    // The label keeps its place while the number changes, so this colour check is repeated below
    // for a listed number in the same open hour.
    screen.setCallingMoment(*hours::parseMoment("2026-03-09T00:59:59Z", nullptr));
    typed(screen, "212", "5550002");
    QVERIFY(verdict->text().isEmpty());  // typing clears it with the answer
    QVERIFY(closedBy->text().isEmpty());
    QTest::mouseClick(screen.findChild<QPushButton*>("btnLookUp"), Qt::LeftButton);
    QCOMPARE(verdict->text(), QString("Calling allowed now"));
    QCOMPARE(local->text(),
             QString("Local time: Sunday 03/08/2026 08:59 PM EDT (America/New_York)"));
    QVERIFY(closedBy->text().isEmpty());
    QVERIFY(verdict->styleSheet().contains(green));
    // Open hours beside "DO NOT CALL!" are not shown in the colour of leave to call.
    typed(screen, "212", "5551234");
    QTest::mouseClick(screen.findChild<QPushButton*>("btnLookUp"), Qt::LeftButton);
    QCOMPARE(screen.findChild<QLineEdit*>("txtResults")->text(), QString("DO NOT CALL!"));
    QCOMPARE(verdict->text(), QString("Calling allowed now"));
    QVERIFY2(!verdict->styleSheet().contains(green), qPrintable(verdict->styleSheet()));
}

void LookUpNumberTest::openingNoticeWithoutNationalData() {
    testing::TempDir empty;
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", empty / "data").isOk());
    // Must come before the window is constructed: the notice is given in the constructor, and the
    // check below finds it before show().
    framework::stdform::setDataFolder(empty / "data");
    look_up_number screen;
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().text,
             std::string("Do-Not-Call Registry data MUST be imported before scrubbing a call "
                         "list!\r\rOtherwise, all telephone numbers checked will be invalid."));
    QCOMPARE(prompter_.last().title, std::string("System Message..."));
    // It opens all the same, and refuses an area code the company list does not hold.
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    typed(screen, "212", "5551234");
    screen.lookUp();
    // The opening notice is still counted, so two boxes mean exactly one refusal.
    QCOMPARE(prompter_.requests().size(), std::size_t(2));
    QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
}

void LookUpNumberTest::aWholeNumberIsTypedInOneGo() {
    look_up_number screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.findChild<QLineEdit*>("txtAreaCode")->setFocus();
    for (char digit : std::string("2125551234"))  // each key to the box that has the focus
        QTest::keyClick(QApplication::focusWidget(), digit);
    // The third digit must move the focus by itself: of the ten keys, three land in the first box
    // and seven in the second. Had the focus stayed, the second box would be empty.
    QCOMPARE(screen.findChild<QLineEdit*>("txtAreaCode")->text(), QString("212"));
    QCOMPARE(screen.findChild<QLineEdit*>("txtPhoneNumber")->text(), QString("555-1234"));
}

void LookUpNumberTest::closeEscapeAndTheCloseBoxClose() {
    look_up_number screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // The key goes to the box with the cursor, so this also shows that the box lets Escape through
    // to the window.
    QTest::keyClick(screen.findChild<QLineEdit*>("txtAreaCode"), Qt::Key_Escape);
    QTRY_VERIFY(!screen.isVisible());
    // The window asks for no close box; a window manager that draws one all the same closes it
    // as Close does.
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    testing::pressCloseBox(&screen);
    QTRY_VERIFY(!screen.isVisible());
}

void LookUpNumberTest::menuButtonOpensItBesideTheMenu() {
    program::sys_main menu(false);
    menu.show();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTest::keyClick(&menu, Qt::Key_G, Qt::AltModifier);
    look_up_number* screen = nullptr;
    // The assignment is part of the polled condition, so each try searches again until the menu
    // has a look-up window as a child and it is visible.
    QTRY_VERIFY((screen = menu.findChild<look_up_number*>()) && screen->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(prompter_.requests().empty());
    // The pointer turns null when the window is destroyed, which tells real deletion from mere
    // hiding. After the click, the raw pointer must not be used.
    QPointer<look_up_number> watched(screen);
    QTest::mouseClick(screen->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    QTRY_VERIFY(watched.isNull());  // closing ends the window
    QVERIFY(menu.isVisible());
}

QTEST_MAIN(LookUpNumberTest)
#include "look_up_number_test.moc"
