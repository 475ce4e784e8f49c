/*
 * Lets the user mark, in a modal dialog, the area codes that call lists must leave out. The
 * constructor opens the buffered ACSTATS table and only then builds the widgets and ties grid,
 * model and control bar to it; otherwise table_ stays null and exec() refuses to run. Leaving the
 * search box leads through eventFilter() to search(), which looks up the typed code in the table,
 * and refresh() then brings grid and buttons back in line with it.
 */
#include "program/screens/sys_system_nosell.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "framework/widgets/std_label.h"
#include "platform/text.h"

namespace norvane::program {
namespace {

// Every ACSTATS row is a national one; the search looks for this type before the area code.
constexpr std::string_view kNational = "NDNC";

}  // namespace

sys_system_nosell::sys_system_nosell(QWidget* parent) : stdform(parent) {
    setObjectName("sys_system_nosell");
    setWindowTitle("Select No-Sell Zones...");
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto session = this->session();
    Status failed = Status::ok();
    if (!session.isOk()) {
        failed = session.status();
    } else if (auto buffered = (*session)->buffered("ACSTATS"); !buffered.isOk()) {
        failed = buffered.status();
    } else {
        failed = (*buffered)->setOrder("typeac");
        // Set only once the order is in place as well, so a non-null table_ means a table that is
        // open and sorted; build(), refresh() and the search rely on that.
        if (failed.isOk()) table_ = *buffered;
    }
    if (!table_) {
        Utilities.msgbox("The no-sell zones cannot be opened:\r" + failed.message(),
                         framework::msgtype::kSysError);
        return;
    }
    build();
    // The control bar exists only after build(), and *session may be read here because a non-null
    // table_ implies that the session was opened.
    stdcontrols1_->setCalias("ACSTATS", *session);
    refresh();
}

int sys_system_nosell::exec() {
    // Without the table build() has not run, so there is no widget to show; the caller gets the
    // same answer as for a dismissed dialog.
    if (!opened()) return QDialog::Rejected;
    return stdform::exec();
}

void sys_system_nosell::build() {
    auto* instructions = new framework::stdinstructions(
        "Norvane allows you to select area codes considered to be 'No-Sell Zones'. During the "
        "scrub process any phone number with an area code in a No-Sell Zone will be "
        "automatically removed from the call list.",
        this);
    instructions->setObjectName("lblInstructions");

    grid_ = new framework::stdgrid(this);
    grid_->setObjectName("grdAcstats");
    model_ = new framework::BufferedTableModel(
        table_, {{"Area Code", "areacode", false}, {"No-Sell Zone", "exclude", true}}, this);
    grid_->setItemDelegate(new framework::FieldDelegate(grid_, 1));
    grid_->setModel(model_);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setSectionsClickable(false);
    // Two columns of 120 take 240 of the minimum width of 280, which leaves 40 for the frame and
    // the vertical scroll bar that is always on.
    grid_->setColumnWidth(0, 120);
    grid_->setColumnWidth(1, 120);
    grid_->setMinimumSize(280, 300);

    auto* searchLabel = new framework::stdlabel("Search:", this);
    searchLabel->setObjectName("lblSearch");
    Stdtextbox1_ = new framework::stdtextbox(this);
    Stdtextbox1_->setObjectName("Stdtextbox1");
    Stdtextbox1_->setEntryMask("XXX");
    Stdtextbox1_->setMaximumWidth(90);
    Stdtextbox1_->installEventFilter(this);
    searchLabel->setBuddy(Stdtextbox1_);

    stdcontrols1_ = new framework::stdcontrols(this);
    stdcontrols1_->hideButton(framework::stdcontrols::Button::Add);
    stdcontrols1_->hideButton(framework::stdcontrols::Button::Delete);
    binding_ = new framework::GridBinding(grid_, model_, stdcontrols1_, [this] { refresh(); });

    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(Stdtextbox1_);
    search->addStretch(1);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(stdcontrols1_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(instructions);
    layout->addLayout(search);
    layout->addWidget(grid_, 1);
    layout->addLayout(bar);
    setFixedWidth(420);
    resize(420, 480);
}

void sys_system_nosell::showEvent(QShowEvent* event) {
    stdform::showEvent(event);
    centre(*this, framework::CentreOn::OwnerOrScreen);
}

void sys_system_nosell::refresh() {
    if (!table_) return;
    binding_->refreshGrid();
    stdcontrols1_->navupdate();
    stdform::refresh();
}

void sys_system_nosell::search() {
    std::string text(kNational);
    // Typing 503 gives the key NDNC503, and an empty box gives NDNC alone. Trimming keeps blanks
    // at either end out of the key.
    text += platform::trim(Stdtextbox1_->text().toStdString());
    auto found = table_->seekPrefix(text);
    if (!found.isOk()) stdcontrols1_->reportCommitFailure(found.status());
    binding_->refreshGrid();
    binding_->showCurrent(0);
    refresh();
    grid_->setFocus(Qt::OtherFocusReason);
}

bool sys_system_nosell::eventFilter(QObject* watched, QEvent* event) {
    // A popup such as the box's context menu takes the focus only for a moment and must not start
    // a search. The event goes on to the base class in either case.
    if (watched == Stdtextbox1_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && table_)
        search();
    return stdform::eventFilter(watched, event);
}

}  // namespace norvane::program
