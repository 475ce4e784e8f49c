#include "framework/widgets/dialog_owner.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "framework/widgets/std_form.h"

namespace norvane::framework {
namespace {

constexpr const char* kNeverOwnerProperty = "neverOwner";

bool neverOwns(const QWidget* window) {
    return window->property(kNeverOwnerProperty).toBool() || window->windowType() == Qt::ToolTip ||
           window->windowType() == Qt::Popup;
}

// The showing window that owns what opens over `widget`: its window, or, for a window that
// never owns, the window under it.
QWidget* owningWindow(QWidget* widget) {
    QWidget* window = widget ? widget->window() : nullptr;
    while (window && neverOwns(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

QPointer<QWidget>& lastActive() {
    static QPointer<QWidget> window;
    return window;
}

// The window system tells of an activation some time after it happened (a window that has just
// closed may leave no active window for a moment), so the last window that had the focus is
// kept.
void followActiveWindows() {
    static bool following = false;
    if (following || !qApp) return;
    following = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        if (QWidget* window = owningWindow(now)) lastActive() = window;
    });
}

}  // namespace

QWidget* dialogOwner() {
    followActiveWindows();
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow(),
                               lastActive().data(), stdform::mainWindow()}) {
        if (QWidget* window = owningWindow(candidate)) return window;
    }
    return nullptr;
}

void setNeverOwner(QWidget& window) {
    followActiveWindows();
    window.setProperty(kNeverOwnerProperty, true);
}

void standAboveOwner(QWidget& dialog) {
    bool above = false;
    for (QWidget* window = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
         window && !above;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        above = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != above)
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, above);
}

}  // namespace norvane::framework
