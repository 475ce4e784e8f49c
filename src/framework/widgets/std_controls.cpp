#include "framework/widgets/std_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "framework/widgets/captions.h"
#include "framework/widgets/std_form.h"

namespace norvane::framework {
namespace {

struct ButtonText {
    const char* name;
    const char* caption;
    const char* tip;
};

constexpr std::array<ButtonText, 5> kButtons{{
    {"addbutton", "\\<Add", "Click to add an item..."},
    {"deletebutton", "\\<Delete", "Click to delete an item..."},
    {"undobutton", "\\<Undo", "Click to undo a change..."},
    {"savebutton", "\\<Save", "Click to save changes..."},
    {"exitbutton", "E\\<xit", "Click to exit this screen..."},
}};

// A button of the bar: its onclick is the bar's press of that button.
class BarButton : public _stdbtn {
  public:
    BarButton(std::string_view caption, QWidget* parent, std::function<void()> press)
        : _stdbtn(caption, parent), press_(std::move(press)) {}
    void onclick(const QVariant&) override { press_(); }

  private:
    std::function<void()> press_;
};

constexpr const char* kSaveFailed =
    "\r\rThere was an error saving the data.\rAll changes have been undone and the data "
    "restored.\r\rDouble check your input and retry.";

}  // namespace

stdcontrols::stdcontrols(QWidget* parent) : QWidget(parent) {
    setObjectName(kControlBarName);
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto which = static_cast<Button>(i);
        auto* button = new BarButton(kButtons[i].caption, this, [this, which] { press(which); });
        button->setObjectName(kButtons[i].name);
        button->setToolTip(kButtons[i].tip);
        button->installEventFilter(this);
        layout->addWidget(button);
        buttons_[i] = button;
    }
    enable(Button::Undo, false);
    enable(Button::Save, false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now || !isAncestorOf(now) || !old || isAncestorOf(old) || old->window() != window())
            return;
        // A grid cell's editor goes when the edit ends: the grid is where the person was.
        for (QWidget* up = old->parentWidget(); up && up != window(); up = up->parentWidget())
            if (qobject_cast<QAbstractItemView*>(up)) old = up;
        before_ = old;
    });
}

void stdcontrols::returnFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (!before_ || !before_->isVisible() || !before_->isEnabled()) return;
    // Only from the bar: a screen's own click may have put the focus somewhere on purpose.
    if (focus && focus != this && !isAncestorOf(focus) && focus->window() == window()) return;
    before_->setFocus(Qt::OtherFocusReason);
}

stdcontrols::~stdcontrols() {
    restoreMultiLocks();
}

void stdcontrols::setCalias(const QString& alias, store::DataSession* session) {
    restoreMultiLocks();
    calias_ = alias;
    session_ = alias.isEmpty() ? nullptr : session;
    cmultilocks_.clear();
    if (!session_) return;
    bool on = session_->environment().multiLocks;
    cmultilocks_ = on ? "ON" : "OFF";
    session_->environment().multiLocks = true;
}

void stdcontrols::restoreMultiLocks() {
    if (!session_ || cmultilocks_.isEmpty()) return;
    bool recorded = cmultilocks_ == "ON";
    if (session_->environment().multiLocks != recorded)
        session_->environment().multiLocks = recorded;
}

store::BufferedTable* stdcontrols::table() const {
    if (!session_ || calias_.isEmpty()) return nullptr;
    return session_->bufferedTable(calias_.toStdString());
}

bool stdcontrols::navupdate() {
    store::BufferedTable* bound = table();
    bool pending = bound && store::chkchg(*bound);
    if (!savebutton()->isEnabled()) {
        enable(Button::Save, pending);
        enable(Button::Undo, pending);
    }
    update();
    return pending;
}

void stdcontrols::reportCommitFailure(const Status& status) {
    if (store::BufferedTable* bound = table())
        reportRefused(*bound, status);
    else
        utilities().msgbox(status.message(), framework::msgtype::kDataError);
}

void stdcontrols::reportRefused(store::BufferedTable& bound, const Status& status) {
    int number = bound.lastError().number;
    std::string message = bound.lastError().message;
    if (number == 0) {
        number = store::kErrorWrite;
        message = status.message();
    }
    bound.revert();
    utilities().msgbox("Error #" + std::to_string(number) + " - " + message + kSaveFailed,
                       framework::msgtype::kDataError);
}

bool stdcontrols::savechgs() {
    store::BufferedTable* bound = table();
    if (bound) {
        Status committed = bound->commit();
        if (!committed.isOk()) {
            reportRefused(*bound, committed);
            return false;
        }
    }
    enable(Button::Save, false);
    enable(Button::Undo, false);
    return true;
}

bool stdcontrols::undochgs() {
    if (utilities().msgbox("Are you sure you want to discard changes?",
                           framework::msgtype::kBigQuestion) != box::kAnswerYes)
        return false;
    if (store::BufferedTable* bound = table()) bound->revert();
    enable(Button::Save, false);
    enable(Button::Undo, false);
    return true;
}

void stdcontrols::recorddelete() {
    store::BufferedTable* bound = table();
    if (!bound || !bound->currentRow()) return;
    auto current = bound->row(*bound->currentRow());
    if (!current.isOk()) return;
    if (current->deleted) {
        (void)bound->markDeleted(false);
        return;
    }
    if (!bound->markDeleted(true).isOk()) return;
    navupdate();
    // Under row buffering the move commits the deletion.
    Status moved = bound->skipOrLast();
    if (!moved.isOk()) reportRefused(*bound, moved);
    redrawScreen();
}

void stdcontrols::addClick() {
    store::BufferedTable* bound = table();
    if (!bound) return;
    Status appended = bound->appendBlank();
    if (!appended.isOk()) {
        reportRefused(*bound, appended);
        return;
    }
    redrawScreen();
    navupdate();
}

void stdcontrols::deleteClick() {
    if (utilities().msgbox("Are you sure you want to permanently delete this record?",
                           framework::msgtype::kBigQuestion) != box::kAnswerYes)
        return;
    recorddelete();
    navupdate();
}

void stdcontrols::undoClick() {
    if (undochgs()) {
        enable(Button::Undo, false);
        enable(Button::Save, false);
    }
    navupdate();
    redrawScreen();
    returnFocus();
}

void stdcontrols::saveClick() {
    if (savechgs()) {
        enable(Button::Undo, false);
        utilities().msgbox("Data has been saved.", framework::msgtype::kDataInfo);
    }
    navupdate();
    returnFocus();
}

void stdcontrols::exitClick() {
    store::BufferedTable* bound = table();
    if (!calias_.isEmpty() && ((bound && store::chkchg(*bound)) || savebutton()->isEnabled())) {
        if (utilities().msgbox("Do you want to save your changes?",
                               framework::msgtype::kQuestion) == box::kAnswerYes) {
            savechgs();
        } else if (!undochgs()) {
            return;
        }
    }
    closeScreen();
}

void stdcontrols::press(Button which) {
    // An access key presses the button without moving the focus; moving it finishes an edit
    // still open in a control (a grid cell's editor writes its text when it loses the focus).
    if (QPushButton* pressed = button(which); pressed->isVisible() && !pressed->hasFocus())
        pressed->setFocus(Qt::ShortcutFocusReason);
    if (auto& click = clicks_[static_cast<std::size_t>(which)]) {
        click();
        return;
    }
    switch (which) {
        case Button::Add:
            addClick();
            break;
        case Button::Delete:
            deleteClick();
            break;
        case Button::Undo:
            undoClick();
            break;
        case Button::Save:
            saveClick();
            break;
        case Button::Exit:
            exitClick();
            break;
    }
}

void stdcontrols::setClick(Button which, std::function<void()> click) {
    clicks_[static_cast<std::size_t>(which)] = std::move(click);
}

void stdcontrols::hideButton(Button which) {
    hidden_[static_cast<std::size_t>(which)] = true;
    button(which)->setEnabled(false);
    button(which)->setVisible(false);
    button(which)->setAutoDefault(false);
    button(which)->setDefault(false);
}

void stdcontrols::enable(Button which, bool enabled) {
    button(which)->setEnabled(enabled && !hidden_[static_cast<std::size_t>(which)]);
}

void stdcontrols::setCaption(Button which, std::string_view caption) {
    button(which)->setText(accessCaption(caption));
}

void stdcontrols::redrawScreen() {
    if (auto* form = qobject_cast<stdform*>(formOf(this)))
        form->refresh();
    else if (QWidget* window = this->window())
        window->update();
}

void stdcontrols::closeScreen() {
    if (QWidget* form = formOf(this)) form->close();
}

bool stdcontrols::eventFilter(QObject* watched, QEvent* event) {
    // The bar has the focus whenever one of its buttons has it.
    if (event->type() == QEvent::FocusIn) navupdate();
    return QWidget::eventFilter(watched, event);
}

void stdcontrols::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    navupdate();
}

}  // namespace norvane::framework
