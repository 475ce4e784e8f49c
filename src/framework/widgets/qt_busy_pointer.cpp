#include "framework/widgets/qt_busy_pointer.h"

#include "framework/widgets/dialog_owner.h"

namespace norvane::framework {

void QtBusyPointer::setBusy(bool busy) {
    if (busy) {
        if (depth_++ > 0) return;
        form_ = dialogOwner();
        cursors_ = std::make_unique<FormUtilities>(form_);
        cursors_->setmouse("WAIT");
    } else if (depth_ > 0 && --depth_ == 0) {
        if (form_) cursors_->setmouse("NORMAL");  // a screen closed meanwhile has no controls left
        cursors_.reset();
        form_ = nullptr;
    }
}

}  // namespace norvane::framework
