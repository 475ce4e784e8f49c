#pragma once
// stdcontrols: the data-entry control bar, a row of five buttons, Add, Delete, Undo, Save and
// Exit, bound to one table buffered in the screen's data session.
//
// The bar decides when Save and Undo are enabled (they become enabled together on the first
// navupdate() that sees a pending change, and only a save or a confirmed undo disables them),
// asks before anything is discarded or deleted, commits or reverts the buffered edits and
// reports a refused commit. A screen places it under the object name "stdcontrols1"; the
// standard controls then tell it after each edit.
//
// Each button's behaviour is the bar's class behaviour (addClick() and so on); a screen may
// replace a button's click with its own (setClick), run its checks and call the class behaviour,
// hide buttons and change captions.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "framework/widgets/control_bar.h"
#include "framework/widgets/std_button.h"
#include "store/data_session.h"

namespace norvane::framework {

class stdcontrols : public QWidget, public ControlBar {
    Q_OBJECT
  public:
    enum class Button { Add, Delete, Undo, Save, Exit };

    explicit stdcontrols(QWidget* parent = nullptr);
    ~stdcontrols() override;

    // Binds the bar to the table of that name buffered in `session` (DataSession::buffered()),
    // or unbinds it with an empty alias. The bar records the session's multi-record locking
    // setting in cmultilocks and turns it on; it puts the recorded setting back when it is
    // unbound or destroyed. The session must outlive the binding (a standard form closes its
    // controls before its session).
    void setCalias(const QString& alias, store::DataSession* session);
    QString calias() const { return calias_; }
    // "ON" or "OFF": the setting found when the bar was bound; empty before.
    QString cmultilocks() const { return cmultilocks_; }
    // The bound table; nullptr when unbound or when the session buffers no such table.
    store::BufferedTable* table() const;

    _stdbtn* addbutton() const { return buttons_[0]; }
    _stdbtn* deletebutton() const { return buttons_[1]; }
    _stdbtn* undobutton() const { return buttons_[2]; }
    _stdbtn* savebutton() const { return buttons_[3]; }
    _stdbtn* exitbutton() const { return buttons_[4]; }
    _stdbtn* button(Button which) const { return buttons_[static_cast<std::size_t>(which)]; }

    // Refreshes Save and Undo from the pending-change test of the table and returns the test.
    bool navupdate() override;
    // Commits the pending changes; on a refusal reverts the current record's changes and shows
    // the store's error number and text with the failed-save explanation. True on success.
    bool savechgs();
    // Asks, then discards the current record's pending changes; true if discarded.
    bool undochgs();
    // Marks the current record deleted and moves on (to the next row, past the end to the last),
    // or removes the mark of a record already marked.
    void recorddelete();

    // The failed-commit report, for a commit the screen started (a move to another row, a new
    // order): reverts the current record's pending changes and shows the store's error number
    // and text with the failed-save explanation.
    void reportCommitFailure(const Status& status);

    // The class behaviour of the buttons.
    void addClick();
    void deleteClick();
    void undoClick();
    void saveClick();
    void exitClick();

    // Replaces a button's click with the screen's own; an empty function restores the class
    // behaviour.
    void setClick(Button which, std::function<void()> click);
    // Hides and disables a button for good: the bar never enables it again, and it is never the
    // default button.
    void hideButton(Button which);
    // A caption in the program's form, such as "\<Close".
    void setCaption(Button which, std::string_view caption);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void press(Button which);
    // Enables a button unless it is hidden.
    void enable(Button which, bool enabled);
    void redrawScreen();
    void closeScreen();
    // The failed-commit report of a refused save or move: reverts and shows the error.
    void reportRefused(store::BufferedTable& table, const Status& status);
    void restoreMultiLocks();
    // Gives the focus back to the control of the screen the person was in before a button of the
    // bar took it (a button that disables itself would pass it on to the next one, Exit).
    void returnFocus();

    std::array<_stdbtn*, 5> buttons_{};
    QPointer<QWidget> before_;  // the screen's control that had the focus before the bar
    std::array<std::function<void()>, 5> clicks_;
    std::array<bool, 5> hidden_{};
    QString calias_;
    QString cmultilocks_;
    store::DataSession* session_ = nullptr;
};

}  // namespace norvane::framework
