/*
 * Lets the user pick one of five database repair tools and run it, while RepairTools does the work
 * and this code supplies the windows it needs. The chosen radio button's id becomes the tool, and
 * a selected list row becomes its item. On Start both go to the logic together with a set of
 * callbacks, through which the running tool shows text, progress notes or the import/export
 * screen. The tool runs inside the click handler, so the notes window has to pump events itself to
 * be painted.
 */
#include "program/screens/sys_repair.h"

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/widgets/captions.h"
#include "framework/widgets/qt_text.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/text_viewer.h"
#include "program/screens/sys_impexp.h"

namespace norvane::program {
namespace {

using framework::qt;

// The working folder that holds the program's data folder.
WorkFolder programWorkFolder() {
    // A trailing separator leaves an empty last component, so it is dropped first: "x/data/"
    // becomes "x/data", whose parent is "x". Without that step the result would be the data folder
    // itself.
    std::filesystem::path data = framework::stdform::dataFolder().lexically_normal();
    if (!data.has_filename()) data = data.parent_path();
    return WorkFolder{data.parent_path()};
}

using framework::ScreenButton;

// The order of the entries matters: entry i gets button id i + 1, and start() casts that id
// straight to RepairTools::Tool.
struct ToolDef {
    const char* caption;
    const char* name;
};
constexpr ToolDef kTools[] = {
    {"Validate Database", "optValidate"},      {"Rebuild Indexes", "optRebuild"},
    {"Import/Export Data", "optImportExport"}, {"Update Structure", "optUpdate"},
    {"Recreate Data Files", "optRecreate"},
};

}  // namespace

repair_notes::repair_notes(QWidget* parent) : QDialog(parent) {
    setObjectName("repair_notes");
    setWindowTitle("Rebuilding Indexes...");
    list_ = new QListWidget(this);
    list_->setObjectName("lstNotes");
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(list_);
    resize(420, 300);
}

void repair_notes::add(const QString& note) {
    list_->addItem(note);
    list_->scrollToBottom();
    // Paints the new line although the tool still occupies the thread. User input stays queued, so
    // no click can start or close anything halfway through a run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QStringList repair_notes::notes() const {
    QStringList all;
    for (int i = 0; i < list_->count(); ++i) all << list_->item(i)->text();
    return all;
}

sys_repair::sys_repair(QWidget* parent) : stdform(parent), logic_(programWorkFolder(), Utilities) {
    setObjectName("sys_repair");
    setWindowTitle("Repair Database");
    setModal(false);
    // Closing only hides the screen, so the object and its notesShown() outlive the close() at the
    // end of start().
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    // Checking a button in code does not emit idClicked, so the list's first state is set here,
    // after build() has created it.
    chooseTool(1);
    adjustSize();
    centre(*this, framework::CentreOn::Owner);
}

void sys_repair::build() {
    auto* warning = new framework::stdinstructions(qt(kRepairWarning).replace('\r', '\n'), this);
    warning->setObjectName("lblWarning");
    warning->setMinimumWidth(520);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);

    auto* toolBox = new QGroupBox(this);
    toolBox->setObjectName("opgTools");
    auto* toolLayout = new QVBoxLayout(toolBox);
    tools_ = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* option = new QRadioButton(kTools[i].caption, toolBox);
        option->setObjectName(kTools[i].name);
        tools_->addButton(option, i + 1);
        toolLayout->addWidget(option);
    }
    toolLayout->addStretch(1);
    tools_->button(1)->setChecked(true);
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) { chooseTool(id); });

    lstObjects_ = new framework::stdlistbox(this);
    lstObjects_->setObjectName("lstObjects");
    lstObjects_->setMinimumSize(220, 170);

    auto* start = new ScreenButton(
        "\\<Start", [this] { this->start(); }, this);
    start->setObjectName("cmdStart");
    auto* exit = new ScreenButton(
        "E\\<xit", [this] { close(); }, this);
    exit->setObjectName("cmdExit");
    auto* remote = new ScreenButton(
        "\\<Remote Support", [this] { logic_.remoteSupport(); }, this);
    remote->setObjectName("cmdRemoteSupport");

    // The list serves option 5 alone; its caption says so while it stands disabled and empty.
    objectsLabel_ = new framework::stdlabel("Files to Recreate (option 5):", this);
    objectsLabel_->setObjectName("lblObjects");
    objectsLabel_->setBuddy(lstObjects_);
    auto* objects = new QVBoxLayout;
    objects->setSpacing(4);
    objects->addWidget(objectsLabel_);
    objects->addWidget(lstObjects_, 1);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(toolBox, 1);
    body->addLayout(objects, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remote);
    buttons->addStretch(1);
    buttons->addWidget(start);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(14);
    layout->addWidget(warning);
    layout->addLayout(body);
    layout->addLayout(buttons);
}

void sys_repair::chooseTool(int tool) {
    if (tool == static_cast<int>(RepairTools::Tool::Recreate)) {
        // Cleared before each fill, since choosing option 5 again would otherwise list every
        // object twice.
        lstObjects_->clear();
        for (const std::string& item : logic_.objects()) lstObjects_->addItem(qt(item));
        lstObjects_->setEnabled(true);
    } else {
        lstObjects_->setEnabled(false);
    }
    objectsLabel_->setEnabled(lstObjects_->isEnabled());
}

RepairViews sys_repair::views() {
    RepairViews views;
    views.showText = [this](const std::filesystem::path& file, const std::string& caption) {
        framework::textviewer viewer(file, qt(caption), this);
        viewer.exec();
    };
    // Both note callbacks outlive this call and must reach the same window, so they share
    // ownership of the pointer that holds it.
    auto notes = std::make_shared<std::unique_ptr<repair_notes>>();
    notesShown_.clear();
    views.note = [this, notes](const std::string& note) {
        // The window is made at the first note, so a tool that reports none never opens it.
        if (!*notes) {
            *notes = std::make_unique<repair_notes>(this);
            (*notes)->show();
        }
        (*notes)->add(qt(note));
        notesShown_ << qt(note);
    };
    views.notesDone = [this, notes] {
        if (!*notes) return;
        // A local event loop keeps the window painted for notesPause_ (2000 ms by default) before
        // reset() destroys it.
        QEventLoop pause;
        QTimer::singleShot(notesPause_, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
        notes->reset();
    };
    views.openImportExport = [this] {
        sys_impexp screen(this);
        screen.exec();
    };
    return views;
}

void sys_repair::start() {
    auto tool = static_cast<RepairTools::Tool>(tools_->checkedId());
    std::string item;
    // A list can have a current row that is not selected, so both are checked; otherwise the item
    // stays empty.
    if (auto* current = lstObjects_->currentItem(); current && current->isSelected())
        item = current->text().toStdString();
    // The hourglass on the screen's controls while the tool runs.
    Utilities.setmouse("WAIT");
    bool ran = logic_.run(tool, item, views());
    Utilities.setmouse("NORMAL");
    // When run() returns false the screen stays open, with the chosen tool still checked.
    if (ran) close();
}

void sys_repair::keyPressEvent(QKeyEvent* event) {
    // Escape presses Exit.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    stdform::keyPressEvent(event);
}

}  // namespace norvane::program
