// What the company list and exemptions screens share, for each of them: a table file that cannot
// be opened, and the import screen's captions and picker.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <memory>

#include "find_control.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_form.h"
#include "imports/screens/maintain_cdnc_list.h"
#include "imports/screens/maintain_cdnc_list_import.h"
#include "imports/screens/maintain_exemptions.h"
#include "imports/screens/maintain_exemptions_import.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "store/record_helpers.h"
#include "temp_dir.h"

using namespace norvane;
using imports::ListFilePicker;
using norvane::testing::control;

namespace {

// Picks the list under test. It is a column in both data tables, so one test body runs once per
// list and the three helpers below are the places that turn the value into a concrete class.
enum class List { Company, Exemptions };

// Returns the screen through the base class the two share, so a test body can call opened() and
// exec() without knowing which list it has.
std::unique_ptr<imports::ListMaintenanceScreen> listScreen(List list) {
    if (list == List::Company) return std::make_unique<imports::maintain_cdnc_list>();
    return std::make_unique<imports::maintain_exemptions>();
}

std::unique_ptr<imports::ListImportScreen> importScreen(List list, store::DataSession& session) {
    if (list == List::Company) return std::make_unique<imports::maintain_cdnc_list_import>(session);
    return std::make_unique<imports::maintain_exemptions_import>(session);
}

// The picker is set through a static member of the chosen import class, not on an instance, so it
// can be put in place before a screen exists and it stays there until replaced. Passing nullptr
// takes a test's picker out again.
ListFilePicker setPicker(List list, ListFilePicker picker) {
    if (list == List::Company) return imports::maintain_cdnc_list_import::setPicker(picker);
    return imports::maintain_exemptions_import::setPicker(picker);
}

}  // namespace

// Lets QTest::addColumn and QFETCH carry the enum. The macro specialises a Qt template, so it has
// to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(List)

class ListMaintenanceTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs init and cleanup around each data row, not once per function, so the second
    // list starts with new tables and an empty prompter.
    void init();
    void cleanup();
    void aDamagedTableIsNotOpened_data();
    void aDamagedTableIsNotOpened();
    void importScreenCaptionsAndPicker_data();
    void importScreenCaptionsAndPicker();

  private:
    // Dereferences dir_, so it may be called only between init and cleanup.
    std::filesystem::path dataDir() const { return dir_->path() / "data"; }

    std::unique_ptr<norvane::testing::TempDir> dir_;
    framework::ScriptedPrompter prompter_;
    // Holds a pointer to prompter_. Being declared after it, this member is destroyed first.
    std::unique_ptr<framework::ScopedPorts> ports_;
};

void ListMaintenanceTest::init() {
    dir_ = std::make_unique<norvane::testing::TempDir>();
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", dataDir()).isOk());
    QVERIFY(store::checksys(dataDir()).isOk());
    framework::stdform::setDataFolder(dataDir());
    // The same test object serves all rows. Without a new prompter the requests of the previous
    // row would still be counted, and the check for exactly one message would fail.
    prompter_ = framework::ScriptedPrompter();
    ports_ = std::make_unique<framework::ScopedPorts>(framework::Ports{&prompter_});
}

void ListMaintenanceTest::cleanup() {
    // The pickers outlive the test function, and the ones set there capture its locals by
    // reference, so they must be gone before anything can call them again.
    for (List list : {List::Company, List::Exemptions}) setPicker(list, nullptr);
    ports_.reset();
    framework::stdform::setDataFolder({});
    dir_.reset();
}

// The expected messages end in a carriage return because the test compares them as a prefix; what
// follows the break is checked separately for the table name.
void ListMaintenanceTest::aDamagedTableIsNotOpened_data() {
    QTest::addColumn<List>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("company list") << List::Company << "COMPDATA"
                                  << "The company list cannot be opened:\r";
    QTest::newRow("exemptions") << List::Exemptions << "EXEMPTS"
                                << "The exemptions cannot be opened:\r";
}

void ListMaintenanceTest::aDamagedTableIsNotOpened() {
    QFETCH(List, list);
    QFETCH(QString, table);
    QFETCH(QString, message);
    // A table file that is no table file any more.
    std::ofstream(dataDir() / (table.toStdString() + ".db"), std::ios::binary)
        << std::string(4096, 'x');
    // The temporary stream above is destroyed at the end of its own statement, so the 4096 bytes
    // have replaced the table's content before the constructor tries to open it.
    auto screen = listScreen(list);
    QVERIFY(!screen->opened());
    // Nothing here would close a dialog, so exec has to return by itself. The count that follows
    // covers constructor and exec together: the failure is reported once, not by both.
    QCOMPARE(screen->exec(), int(QDialog::Rejected));
    QCOMPARE(prompter_.requests().size(), std::size_t(1));
    QCOMPARE(prompter_.last().title, std::string("System Error!"));
    const std::string text = prompter_.last().text;
    QVERIFY2(text.starts_with(message.toStdString()), text.c_str());
    QVERIFY2(text.find(table.toStdString()) != std::string::npos, text.c_str());
}

void ListMaintenanceTest::importScreenCaptionsAndPicker_data() {
    QTest::addColumn<List>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileLabel");
    QTest::addColumn<QString>("clearCaption");
    QTest::addColumn<QString>("layoutLine");
    QTest::newRow("company list") << List::Company << "Import Company Do Not Call List"
                                  << "Company List to Import:"
                                  << "Clear Company DNC table before import..."
                                  << "Area Code, Phone Number, Name, 99/99/9999";
    QTest::newRow("exemptions") << List::Exemptions << "Import Exemptions"
                                << "Exemptions to Import:"
                                << "Clear the exemptions table before import..."
                                << "Area Code, Phone Number, Kind, 99/99/9999[, 99/99/9999, Note]";
}

void ListMaintenanceTest::importScreenCaptionsAndPicker() {
    QFETCH(List, list);
    QFETCH(QString, title);
    QFETCH(QString, fileLabel);
    QFETCH(QString, clearCaption);
    QFETCH(QString, layoutLine);
    // Each screen has a picker of its own: the other list's is never asked.
    QString start;
    QString answer = "/somewhere/list.csv";
    int otherAsked = 0;
    const List other = list == List::Company ? List::Exemptions : List::Company;
    // Captures by reference: the picker reads answer at the moment of the click, so clearing the
    // variable further down turns the second click into a cancelled choice.
    setPicker(list, [&](QWidget*, const QString& from) {
        start = from;
        return answer;
    });
    setPicker(other, [&](QWidget*, const QString&) {
        ++otherAsked;
        return QString();
    });
    // The screen takes the session by reference. Declared first, the session is destroyed after
    // the screen.
    auto session = std::move(*store::DataSession::open(dataDir()));
    auto screen = importScreen(list, *session);
    // Uses show, not exec, so control returns here and the test can work the controls itself.
    screen->show();
    QCOMPARE(screen->windowTitle(), title);
    QVERIFY(screen->isModal());
    QCOMPARE(control<QLabel>(*screen, "lblFileName")->text(), fileLabel);
    QCOMPARE(control<QCheckBox>(*screen, "cleartable")->text(), clearCaption);
    QVERIFY(!control<QCheckBox>(*screen, "cleartable")->isChecked());
    QCOMPARE(control<QLabel>(*screen, "lblLayout")->text(), layoutLine);
    auto* name = control<QLineEdit>(*screen, "Stdtextbox1");
    auto* picker = control<QPushButton>(*screen, "Folderselect1");
    picker->click();
    QCOMPARE(name->text(), answer);
    QCOMPARE(start, QDir::currentPath());
    answer.clear();
    picker->click();
    QCOMPARE(name->text(), QString());  // cancelled: emptied
    QCOMPARE(otherAsked, 0);
    control<QPushButton>(*screen, "cancelbutton")->click();
    QVERIFY(!screen->isVisible());
}

QTEST_MAIN(ListMaintenanceTest)
#include "list_maintenance_test.moc"
