#pragma once
// The desktop's hourglass: the wait cursor on every control of the screen in front
// (dialogOwner()) while long work runs, and each control's own cursor back
// afterwards, as setmouse("WAIT") and setmouse("NORMAL") do. Nested requests keep it until the
// outermost one ends.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "framework/ports.h"
#include "framework/widgets/form_utilities.h"

namespace norvane::framework {

class QtBusyPointer : public BusyPointer {
  public:
    void setBusy(bool busy) override;

  private:
    int depth_ = 0;
    QPointer<QWidget> form_;                  // the screen that shows the hourglass
    std::unique_ptr<FormUtilities> cursors_;  // its controls' own cursors, kept for the way back
};

}  // namespace norvane::framework
