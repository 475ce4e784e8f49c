// The table import/export screen: its controls and modes, the checks of its process button in
// their order with the focus they leave, an export that asks only about the file that exists,
// an import into a table that holds records, a round trip, and the file picker.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "framework/ports.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "program/screens/sys_impexp.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using program::sys_impexp;
namespace fs = std::filesystem;

namespace {

// Leaves exactly the named tables selected: every other item is deselected, and a name not in the
// list has no effect. Names must match the list's spelling, "Compdata" and not "COMPDATA".
void select(sys_impexp& screen, const QStringList& names) {
    auto* list = screen.findChild<QListWidget*>("lstFiles");
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

// Clicks the button rather than setting its state, so the screen gets the same signals as from a
// user.
void setMode(sys_impexp& screen, bool import) {
    screen.findChild<QRadioButton*>(import ? "optImport" : "optExport")->click();
}

void setText(sys_impexp& screen, const char* name, const QString& text) {
    screen.findChild<QLineEdit*>(name)->setText(text);
}

}  // namespace

// init builds a database whose COMPDATA table holds two records, and each test then sets mode,
// selection, path and file on the screen and presses the process button. What happened is read
// from the scripted prompter, the recorded progress, the files written and the table itself.
// Answers to the screen's questions must be scripted before the button is pressed, since the
// questions come up while it is being handled.
class SysImpexpTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void controlsAndModes();
    void refusalsInTheirOrder_data();
    void refusalsInTheirOrder();
    void exportAsksOnlyAboutTheFileThatExists();
    void importIntoATableThatHoldsRecords_data();
    void importIntoATableThatHoldsRecords();
    void filePickerFillsPathAndFile();

  private:
    // Counts the records through a session of its own, so the number is what the import left in
    // the data folder. The results are dereferenced unchecked, so the database must exist when
    // this is called.
    std::int64_t compdata() {
        auto s = store::DataSession::open(dir_->path() / "data");
        return *(*(*s)->useTable("COMPDATA"))->recordCount();
    }

    std::unique_ptr<testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    framework::RecordingProgress progress_;
    // Points at prompter_ and progress_, so it is declared after them and destroyed first.
    std::unique_ptr<framework::ScopedPorts> ports_;
};

void SysImpexpTest::init() {
    dir_ = std::make_unique<testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dir_->path() / "data").isOk());
    QVERIFY(store::checksys(dir_->path() / "data").isOk());
    {
        // The session ends with this block, before a screen opens the same data folder.
        auto s = store::DataSession::open(dir_->path() / "data");
        auto comp = *(*s)->useTable("COMPDATA");
        QVERIFY(
            comp->append({std::string("212"), std::string("5550001"), std::string("Ann")}).isOk());
        // The quotes inside this name put the quoting of the CSV file to the test in the round
        // trip. It is appended last, so it is also the last record after an import.
        QVERIFY(comp->append({std::string("305"), std::string("5550002"), std::string("Bo \"B\"")})
                    .isOk());
    }
    framework::stdform::setDataFolder(dir_->path() / "data");
    // The folder of the last transfer is remembered from one screen to the next, so it is cleared
    // to keep one test's folder out of another.
    program::TableTransfer::rememberFolder({});
    prompter_.clear();
    // Answers left over from one test must not reply to the questions of the next.
    prompter_.answers().clear();
    progress_.clear();
    ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{&prompter_, &progress_});
}

void SysImpexpTest::cleanup() {
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

void SysImpexpTest::controlsAndModes() {
    sys_impexp screen;
    QVERIFY(screen.opened());
    QCOMPARE(screen.windowTitle(), QString("Import/Export Data"));
    QVERIFY(screen.isModal());
    QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* list = screen.findChild<QListWidget*>("lstFiles");
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    // The exact list in its order; the tests pick tables by these spellings, and the export names
    // its files after them.
    QCOMPARE(items, (QStringList{"Acstats", "Compdata", "Dncdata", "Exempts", "Fieldlist",
                                 "Statednc", "Statelist", "System"}));
    QCOMPARE(list->selectionMode(), QAbstractItemView::MultiSelection);
    // Export is the mode at opening. The file name and its picker are for import only, so both
    // stay disabled until the mode changes.
    QVERIFY(screen.findChild<QRadioButton*>("optExport")->isChecked());
    auto* process = screen.findChild<QPushButton*>("cmdProcess");
    QCOMPARE(process->text(), QString("&Export"));
    QVERIFY(!screen.findChild<QLineEdit*>("txtFile")->isEnabled());
    QVERIFY(!screen.findChild<QPushButton*>("cmdFile")->isEnabled());
    setMode(screen, true);
    QCOMPARE(process->text(), QString("&Import"));
    QVERIFY(screen.findChild<QLineEdit*>("txtFile")->isEnabled());
    QVERIFY(screen.findChild<QPushButton*>("cmdFile")->isEnabled());
    QCOMPARE(screen.findChild<QPushButton*>("cmdCancel")->text(), QString("&Cancel"));
}

void SysImpexpTest::refusalsInTheirOrder_data() {
    QTest::addColumn<bool>("import");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Stands for the test's temporary folder. QtTest calls this function before init, when dir_ is
    // still empty, so the real path can only be put in by the test itself.
    const QString here = "<here>";
    QTest::newRow("nothing selected") << false << QStringList{} << here << ""
                                      << "You must select at least one file to process..."
                                      << "lstFiles";
    // Two things are wrong in this row, the number of tables and the empty path. Expecting the
    // message about the tables shows that the selection is checked first.
    QTest::newRow("two to import, before the path")
        << true << QStringList{"Acstats", "Compdata"} << ""
        << ""
        << "You can only import one file at a time. Select one file to import..."
        << "lstFiles";
    // A path of spaces counts as no path at all, not as an invalid one.
    QTest::newRow("no path") << false << QStringList{"Acstats"} << "   "
                             << ""
                             << "You must select a path for import/export processing..."
                             << "txtPath";
    // The folder "nowhere" is never created, so the path has text but leads to no folder.
    QTest::newRow("a path that is no folder")
        << false << QStringList{"Acstats"} << "<here>/nowhere"
        << ""
        << "The path you have selected is invalid. Please select another..."
        << "txtPath";
    QTest::newRow("import without a file name")
        << true << QStringList{"Compdata"} << here << ""
        << "You must enter a file name or extension to use. Please re-enter..."
        << "txtFile";
    // All the other entries are good here, so only the last check, that the file exists, can
    // refuse.
    QTest::newRow("import of a file that is not there")
        << true << QStringList{"Compdata"} << here << "missing.csv"
        << "You must select a valid file to import..."
        << "txtFile";
}

void SysImpexpTest::refusalsInTheirOrder() {
    QFETCH(bool, import);
    QFETCH(QStringList, selected);
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    sys_impexp screen;
    screen.show();
    // Keyboard focus is checked at the end, and that needs a window that is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The mode is set before the file name, as the name field is enabled for import only.
    setMode(screen, import);
    select(screen, selected);
    setText(screen, "txtPath",
            QString(path).replace("<here>", QString::fromStdString(dir_->path().string())));
    setText(screen, "txtFile", file);
    screen.findChild<QPushButton*>("cmdProcess")->click();
    // Exactly one message: the first check that fails ends the processing, and the later ones are
    // not reached.
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(prompter_.last().text), message);
    QCOMPARE(prompter_.last().title, std::string("Data Entry Error!"));
    QVERIFY(screen.isVisible());
    QCOMPARE(QApplication::focusWidget(), screen.findChild<QWidget*>(focus));
    // The refusal comes before any progress is shown.
    QVERIFY(progress_.events().empty());
}

void SysImpexpTest::exportAsksOnlyAboutTheFileThatExists() {
    fs::path out = dir_->path() / "out";
    fs::create_directory(out);
    // Only one of the three output files exists beforehand, so exactly one question is expected.
    testing::writeFile(out / "Compdata.csv", "old");
    prompter_.answers() = {framework::box::kAnswerNo};
    sys_impexp screen;
    screen.show();
    select(screen, {"Acstats", "Compdata", "System"});
    setText(screen, "txtPath", QString::fromStdString(out.string()));
    screen.findChild<QPushButton*>("cmdProcess")->click();
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    // The question breaks its lines with \r alone, so the expected text must do the same.
    QCOMPARE(prompter_.last().text, "The output file: \r" + (out / "Compdata.csv").string() +
                                        "\ralready exists!\r\rDo you want to overwrite this file?");
    QCOMPARE(prompter_.last().title, std::string("Procedure Request..."));
    // Answering No keeps this file as it was but does not stop the export: the tables before and
    // after it are still written.
    QCOMPARE(testing::readFile(out / "Compdata.csv"), std::string("old"));
    QVERIFY(fs::exists(out / "Acstats.csv"));
    // The first six characters are the start of the header line, which holds the column names.
    QCOMPARE(testing::readFile(out / "System.csv").substr(0, 6), std::string("sysid,"));
    QVERIFY(!screen.isVisible());
    // A file skipped by the user does not count as a failure, so the dialog still closes as
    // accepted.
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    // The first event carries the overall caption, and the names of the files follow it in list
    // order.
    QCOMPARE(progress_.events().front().text, std::string("Exporting Selected Datafiles..."));
    QCOMPARE(progress_.events().at(1).text, std::string("File: Acstats"));
    // Opened again for the import, the screen offers the folder the export went to.
    sys_impexp again;
    QCOMPARE(again.findChild<QLineEdit*>("txtPath")->text(), QString::fromStdString(out.string()));
}

void SysImpexpTest::importIntoATableThatHoldsRecords_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("records");
    // The table holds 2 records and the file brings the same 2. Appending gives 2 + 2 = 4;
    // emptying first gives 0 + 2 = 2.
    QTest::newRow("No appends") << int(framework::box::kAnswerNo) << 4;
    QTest::newRow("Yes empties it first") << int(framework::box::kAnswerYes) << 2;
}

void SysImpexpTest::importIntoATableThatHoldsRecords() {
    QFETCH(int, answer);
    QFETCH(int, records);
    {
        // Export, then import the file back.
        sys_impexp screen;
        // The screen opens in export mode, and no Compdata.csv exists yet, so this first pass
        // needs no answer.
        select(screen, {"Compdata"});
        setText(screen, "txtPath", QString::fromStdString(dir_->path().string()));
        screen.findChild<QPushButton*>("cmdProcess")->click();
    }
    // Drops what the export left behind, so the request count below is the import's alone.
    prompter_.clear();
    prompter_.answers() = {answer};
    progress_.clear();
    sys_impexp screen;
    setMode(screen, true);
    select(screen, {"Compdata"});
    setText(screen, "txtPath", QString::fromStdString(dir_->path().string()));
    // The name the export gave the file: the table's name in the list with .csv added.
    setText(screen, "txtFile", "Compdata.csv");
    screen.findChild<QPushButton*>("cmdProcess")->click();
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().text, std::string("The datafile file: Compdata\ralready contains "
                                                "data!\r\rDo you want clear this file before "
                                                "importing?"));
    QCOMPARE(compdata(), std::int64_t(records));
    QCOMPARE(progress_.events().front().text, std::string("Importing Data..."));
    // The records came back as they were.
    auto s = store::DataSession::open(dir_->path() / "data");
    auto comp = *(*s)->useTable("COMPDATA");
    // Records are numbered from 1, so the expected count is also the number of the last record, 4
    // or 2. In both cases that is the second line of the file.
    auto last = comp->read(records);
    // Reading can fail, or succeed without finding a record, so both are ruled out before the
    // value is used.
    QVERIFY(last.isOk() && last->has_value());
    QCOMPARE(std::get<std::string>((**last).values[2]), std::string("Bo \"B\""));
}

void SysImpexpTest::filePickerFillsPathAndFile() {
    fs::path chosen = dir_->path() / "in" / "Compdata.csv";
    fs::create_directory(chosen.parent_path());
    testing::writeFile(chosen, "areacode\r\n");
    QString startedIn;
    // Replaces the file dialog, which would otherwise wait for a user, and keeps the folder it was
    // asked to start in.
    auto previous = sys_impexp::setPicker([&](QWidget*, const QString& start) {
        startedIn = start;
        return QString::fromStdString(chosen.string());
    });
    sys_impexp screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    setMode(screen, true);
    setText(screen, "txtPath", QString::fromStdString(dir_->path().string()));
    screen.findChild<QPushButton*>("cmdFile")->click();
    // Put back before the checks below, because the replacement refers to local variables and must
    // not remain if one of them fails and returns.
    sys_impexp::setPicker(previous);
    QCOMPARE(startedIn, QString::fromStdString(dir_->path().string()));
    // The path field takes the folder with a slash at its end, and the file field takes the bare
    // name.
    QCOMPARE(screen.findChild<QLineEdit*>("txtPath")->text(),
             QString::fromStdString(chosen.parent_path().string() + "/"));
    QCOMPARE(screen.findChild<QLineEdit*>("txtFile")->text(), QString("Compdata.csv"));
    QCOMPARE(QApplication::focusWidget(), screen.findChild<QWidget*>("txtFile"));
}

QTEST_MAIN(SysImpexpTest)
#include "sys_impexp_test.moc"
