// The data-entry control bar over a buffered COMPDATA: when Save and Undo are enabled, the
// questions of Add, Delete, Undo and Exit, the saved notice, and a commit another process has
// made impossible, reported and undone. A title bar's close box takes the way of Exit.
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest>

#include "close_box.h"
#include "framework/recording_ports.h"
#include "framework/widgets/std_controls.h"
#include "framework/widgets/std_form.h"
#include "store/data_session.h"
#include "store/dbcbuilder.h"
#include "temp_dir.h"

using namespace norvane::framework;
namespace store = norvane::store;
using norvane::testing::TempDir;

namespace {

constexpr int kYes = box::kAnswerYes;
constexpr int kNo = box::kAnswerNo;

class BarForm : public stdform {
  public:
    BarForm() {
        bar = new stdcontrols(this);
        auto opened = session();
        QVERIFY2(opened.isOk(), opened.status().message().c_str());
        table = *(*opened)->buffered("COMPDATA");
        QVERIFY(table->setOrder("name").isOk());
        bar->setCalias("COMPDATA", *opened);
    }
    void refresh() override {
        ++redrawn;
        stdform::refresh();
    }
    std::string nameAt(std::size_t row) {
        return std::get<std::string>(table->row(row)->values[2]);
    }
    // What a grid cell's edit does: writes the buffer and tells the bar.
    void edit(const char* name) {
        QVERIFY(table->setValue("name", std::string(name)).isOk());
        tellBar(bar);
    }
    stdcontrols* bar = nullptr;
    store::BufferedTable* table = nullptr;
    int redrawn = 0;
};

// Another process gives record `recno` of COMPDATA the name `name` and commits; true when it did.
bool anotherProcessNames(std::int64_t recno, const char* name) {
    pid_t child = fork();
    if (child == 0) {
        auto s = store::DataSession::open(stdform::dataFolder());
        bool ok = s.isOk() &&
                  (*(*s)->useTable("COMPDATA"))->update(recno, "name", std::string(name)).isOk();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

class ControlBarTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void buttonsAtStart();
    void editEnablesSaveAndUndoAndTypingBackKeepsThem();
    void aHiddenButtonStaysDisabledAfterAnEdit();
    void saveCommitsAndSaysSo();
    void undoAnsweredNoKeepsTheEdits();
    void undoAnsweredYesRestoresTheRecord();
    void exitQuestions_data();
    void exitQuestions();
    void deleteTheLastRecordMovesToTheNewLast();
    void deleteAnsweredNoChangesNothing();
    void aRefusedSaveReportsTheStoreErrorAndUndoes();
    void aRefusedSaveFromExitStillCloses_data();
    void aRefusedSaveFromExitStillCloses();
    void screensHideButtonsRecaptionAndReplaceClicks();
    void multiLocksRecordedAndRestored();

  private:
    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<ScopedPorts> ports_;
};

void ControlBarTest::init() {
    dir_ = std::make_unique<TempDir>();
    auto data = dir_->path() / "data";
    QVERIFY(store::dbcbuilder(store::kCreateAll, "norvane", data).isOk());
    auto s = std::move(*store::DataSession::open(data));
    auto* compdata = *s->useTable("COMPDATA");
    for (const char* name : {"Adams", "Baker", "Carter"})
        QVERIFY(compdata->append({std::string("201"), std::string("5550000"), std::string(name)})
                    .isOk());
    stdform::setDataFolder(data);
    prompter_ = std::make_unique<ScriptedPrompter>();
    Ports ports;
    ports.prompter = prompter_.get();
    ports_ = std::make_unique<ScopedPorts>(ports);
}

void ControlBarTest::cleanup() {
    ports_.reset();
    prompter_.reset();
    stdform::setDataFolder({});
    dir_.reset();
}

void ControlBarTest::buttonsAtStart() {
    BarForm form;
    QCOMPARE(form.bar->objectName(), QString("stdcontrols1"));
    struct Expected {
        const char* name;
        const char* text;
        const char* tip;
        bool enabled;
    };
    for (const Expected& e : {Expected{"addbutton", "&Add", "Click to add an item...", true},
                              {"deletebutton", "&Delete", "Click to delete an item...", true},
                              {"undobutton", "&Undo", "Click to undo a change...", false},
                              {"savebutton", "&Save", "Click to save changes...", false},
                              {"exitbutton", "E&xit", "Click to exit this screen...", true}}) {
        auto* button = form.bar->findChild<QPushButton*>(e.name);
        QVERIFY2(button, e.name);
        QCOMPARE(button->text(), QString(e.text));
        QCOMPARE(button->toolTip(), QString(e.tip));
        QCOMPARE(button->isEnabled(), e.enabled);
    }
    QVERIFY(!form.bar->navupdate());
}

void ControlBarTest::editEnablesSaveAndUndoAndTypingBackKeepsThem() {
    BarForm form;
    form.edit("Abbot");
    QVERIFY(form.bar->savebutton()->isEnabled());
    QVERIFY(form.bar->undobutton()->isEnabled());
    form.edit("Adams");
    QVERIFY(form.bar->navupdate());
    QVERIFY(form.bar->savebutton()->isEnabled());
    QVERIFY(form.bar->undobutton()->isEnabled());
}

void ControlBarTest::aHiddenButtonStaysDisabledAfterAnEdit() {
    BarForm form;
    form.bar->hideButton(stdcontrols::Button::Undo);
    form.edit("Abbot");
    QVERIFY(form.bar->savebutton()->isEnabled());
    QVERIFY(!form.bar->undobutton()->isEnabled());
    QVERIFY(!form.bar->undobutton()->isDefault());
}

void ControlBarTest::saveCommitsAndSaysSo() {
    BarForm form;
    form.edit("Abbot");
    form.bar->savebutton()->click();
    QCOMPARE(prompter_->requests().size(), std::size_t{1});
    QCOMPARE(prompter_->last().text, std::string("Data has been saved."));
    QCOMPARE(prompter_->last().icon, box::kIconInformation);
    QVERIFY(!form.bar->savebutton()->isEnabled());
    QVERIFY(!form.bar->undobutton()->isEnabled());
    QVERIFY(!form.table->anyPending());
    auto stored = (*(*form.session())->useTable("COMPDATA"))->read(1);
    QCOMPARE(std::get<std::string>((*stored)->values[2]), std::string("Abbot"));
}

void ControlBarTest::undoAnsweredNoKeepsTheEdits() {
    BarForm form;
    form.edit("Abbot");
    prompter_->answers() = {kNo};
    form.bar->undobutton()->click();
    QCOMPARE(prompter_->last().text, std::string("Are you sure you want to discard changes?"));
    QVERIFY(form.bar->savebutton()->isEnabled());
    QVERIFY(form.bar->undobutton()->isEnabled());
    QCOMPARE(form.nameAt(0), std::string("Abbot"));
}

void ControlBarTest::undoAnsweredYesRestoresTheRecord() {
    BarForm form;
    form.edit("Abbot");
    prompter_->answers() = {kYes};
    int redrawn = form.redrawn;
    form.bar->undobutton()->click();
    QCOMPARE(form.nameAt(0), std::string("Adams"));
    QVERIFY(!form.bar->savebutton()->isEnabled());
    QVERIFY(!form.bar->undobutton()->isEnabled());
    QVERIFY(form.redrawn > redrawn);
}

void ControlBarTest::exitQuestions_data() {
    QTest::addColumn<bool>("closeBox");  // the title bar's close box instead of Exit
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<qint64>("rows");  // rows left in the table
    const QString save = "Do you want to save your changes?";
    const QString discard = "Are you sure you want to discard changes?";
    for (bool closeBox : {false, true}) {
        const char* by = closeBox ? "close box: " : "Exit: ";
        QTest::addRow("%ssave", by)
            << closeBox << QList<int>{kYes} << QStringList{save} << true << qint64{4};
        QTest::addRow("%sdiscard", by)
            << closeBox << QList<int>{kNo, kYes} << QStringList{save, discard} << true << qint64{3};
        QTest::addRow("%skeep editing", by)
            << closeBox << QList<int>{kNo, kNo} << QStringList{save, discard} << false << qint64{3};
    }
}

void ControlBarTest::exitQuestions() {
    QFETCH(bool, closeBox);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, closed);
    QFETCH(qint64, rows);
    BarForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.bar->addbutton()->click();
    QVERIFY(form.bar->savebutton()->isEnabled());
    prompter_->answers().assign(answers.begin(), answers.end());
    if (closeBox) {
        norvane::testing::pressCloseBox(&form);
        QVERIFY(form.isVisible());  // nothing closes before the question is answered
        QCoreApplication::processEvents();
    } else {
        form.bar->exitbutton()->click();
    }
    QStringList shown;
    for (const auto& request : prompter_->requests()) shown << QString::fromStdString(request.text);
    QCOMPARE(shown, asked);  // a save started by Exit shows no notice
    QCOMPARE(!form.isVisible(), closed);
    QCOMPARE(*form.table->recordCount(), rows);
    if (!closed) QVERIFY(form.table->isAppended());  // the blank record is still there
}

void ControlBarTest::deleteTheLastRecordMovesToTheNewLast() {
    BarForm form;
    QVERIFY(form.table->go(2).isOk());
    prompter_->answers() = {kYes};
    form.bar->deletebutton()->click();
    QCOMPARE(prompter_->last().text,
             std::string("Are you sure you want to permanently delete this record?"));
    QCOMPARE(prompter_->last().icon, box::kIconExclamation);
    QCOMPARE(form.table->rowCount(), std::size_t{2});
    QCOMPARE(form.nameAt(*form.table->currentRow()), std::string("Baker"));
    QCOMPARE(*form.table->recordCount(), qint64{3});  // marked, kept until pack
    // Save and Undo stay enabled with nothing left to commit.
    QVERIFY(form.bar->savebutton()->isEnabled());
    QVERIFY(!form.table->anyPending());
}

void ControlBarTest::deleteAnsweredNoChangesNothing() {
    BarForm form;
    prompter_->answers() = {kNo};
    form.bar->deletebutton()->click();
    QCOMPARE(form.table->rowCount(), std::size_t{3});
    QVERIFY(!form.bar->savebutton()->isEnabled());
}

void ControlBarTest::aRefusedSaveReportsTheStoreErrorAndUndoes() {
    BarForm form;
    QCOMPARE(form.nameAt(0), std::string("Adams"));
    form.edit("Mine");
    // Another process changes the same record and commits.
    QVERIFY(anotherProcessNames(1, "Theirs"));

    form.bar->savebutton()->click();
    QCOMPARE(prompter_->requests().size(), std::size_t{1});
    const std::string& text = prompter_->last().text;
    QVERIFY2(text.rfind("Error #1585 - Update conflict", 0) == 0, text.c_str());
    QVERIFY(text.find("COMPDATA") != std::string::npos);
    QVERIFY(text.ends_with(
        " after it was read.\r\rThere was an error saving the data.\rAll changes have been "
        "undone and the data restored.\r\rDouble check your input and retry."));
    QCOMPARE(prompter_->last().title, std::string("Data Entry Error!"));
    QVERIFY(!form.table->anyPending());
    // Save and Undo stay as they were; the other process's value stands, and the record shows
    // it without being read again.
    QVERIFY(form.bar->savebutton()->isEnabled());
    QCOMPARE(form.table->currentRecno(), std::int64_t{1});
    QCOMPARE(form.nameAt(*form.table->rowOf(1)), std::string("Theirs"));
    // An edit made after that saves.
    form.edit("Mine again");
    prompter_->clear();
    form.bar->savebutton()->click();
    QCOMPARE(prompter_->requests().size(), std::size_t{1});
    QVERIFY2(prompter_->last().text.find("Data has been saved.") != std::string::npos,
             prompter_->last().text.c_str());
    QVERIFY(form.table->requery().isOk());
    QCOMPARE(form.nameAt(*form.table->rowOf(1)), std::string("Mine again"));
}

void ControlBarTest::aRefusedSaveFromExitStillCloses_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Exit") << false;
    QTest::newRow("close box") << true;
}

// Exit, "Do you want to save your changes?", Yes, and the store refuses the save: the user sees
// the error and the screen closes all the same.
void ControlBarTest::aRefusedSaveFromExitStillCloses() {
    QFETCH(bool, closeBox);
    BarForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.nameAt(0), std::string("Adams"));
    form.edit("Mine");
    QVERIFY(anotherProcessNames(1, "Theirs"));

    prompter_->answers() = {kYes, box::kAnswerOk};
    if (closeBox) {
        norvane::testing::pressCloseBox(&form);
        QCoreApplication::processEvents();
    } else {
        form.bar->exitbutton()->click();
    }
    QCOMPARE(prompter_->requests().size(), std::size_t{2});
    QCOMPARE(prompter_->requests()[0].text, std::string("Do you want to save your changes?"));
    QVERIFY2(prompter_->last().text.rfind("Error #1585 - Update conflict", 0) == 0,
             prompter_->last().text.c_str());
    QVERIFY(!form.isVisible());
    auto s = std::move(*store::DataSession::open(stdform::dataFolder()));
    QCOMPARE(std::get<std::string>((*(*s->useTable("COMPDATA"))->read(1))->values[2]),
             std::string("Theirs"));
}

void ControlBarTest::screensHideButtonsRecaptionAndReplaceClicks() {
    BarForm form;
    form.show();
    form.bar->hideButton(stdcontrols::Button::Add);
    form.bar->setCaption(stdcontrols::Button::Exit, "\\<Close");
    QVERIFY(!form.bar->addbutton()->isVisible());
    QVERIFY(!form.bar->addbutton()->isEnabled());
    QCOMPARE(form.bar->exitbutton()->text(), QString("&Close"));
    int checked = 0;
    form.bar->setClick(stdcontrols::Button::Save, [&] {
        ++checked;
        form.bar->saveClick();
    });
    form.edit("Abbot");
    form.bar->savebutton()->click();
    QCOMPARE(checked, 1);
    QCOMPARE(prompter_->last().text, std::string("Data has been saved."));
}

void ControlBarTest::multiLocksRecordedAndRestored() {
    BarForm form;
    store::DataSession* s = *form.session();
    QCOMPARE(form.bar->cmultilocks(), QString("OFF"));
    QVERIFY(s->environment().multiLocks);
    delete form.bar;
    form.bar = nullptr;
    QVERIFY(!s->environment().multiLocks);
}

QTEST_MAIN(ControlBarTest)
#include "control_bar_test.moc"
