#pragma once
// The utilities object a form carries as its member `Utilities`: the message box service, plus
// the busy pointer, which acts on the form that carries the object, and the pending-change test.

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/utilities.h"

namespace norvane::framework {

class FormUtilities : public utilities {
  public:
    // `form` may be null: a free-standing object, used for messages only.
    explicit FormUtilities(QWidget* form = nullptr) : form_(form) {}

    // A state that, upper-cased, begins with "WAIT" gives every control of the form the
    // hourglass; one that begins with "NORMAL" gives every control its own pointer back (the
    // default pointer, or the one the control had before, such as a link label's hand); any
    // other word changes nothing. The form's own pointer is not touched.
    void setmouse(const std::string& state = "NORMAL");

    // The pending-change test of the table buffered under `alias` in the form's data session
    // (store::chkchg); false when the form buffers no such table.
    bool chkchg(const std::string& alias);

  private:
    QWidget* form_;
    // The pointers the controls had when the hourglass went up (nullopt: the default one).
    std::vector<std::pair<QPointer<QWidget>, std::optional<QCursor>>> saved_;
};

}  // namespace norvane::framework
