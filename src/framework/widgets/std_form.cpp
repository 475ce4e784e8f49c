#include "framework/widgets/std_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "framework/widgets/std_controls.h"

namespace norvane::framework {
namespace {

std::filesystem::path& programDataFolder() {
    static std::filesystem::path folder;
    return folder;
}

QPointer<QWidget>& programMainWindow() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

stdform::stdform(QWidget* parent) : tform(parent ? parent : mainWindow()), Utilities(this) {
    setWindowTitle("Standard Form");
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    setModal(false);
}

void stdform::centre(QWidget& window, CentreOn on) {
    QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QRect area;
    if (owner && on != CentreOn::Screen) {
        area = owner->frameGeometry();
    } else if (on != CentreOn::Owner) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    }
    if (area.isValid()) window.move(area.center() - window.rect().center());
}

stdform::~stdform() {
    // The controls go before the session: a control bar or a grid may still reach the tables
    // it shows while it is taken down.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    if (session_) (void)session_->closeAll();
}

Result<store::DataSession*> stdform::session() {
    if (session_) return session_.get();
    if (dataFolder().empty()) return Status::notFound("No data folder is set for the screens.");
    auto opened = store::DataSession::open(dataFolder(), store::screenEnvironment());
    if (!opened.isOk()) return opened.status();
    session_ = std::move(*opened);
    return session_.get();
}

void stdform::refresh() {
    update();
}

void stdform::setDataFolder(const std::filesystem::path& folder) {
    programDataFolder() = folder;
}

const std::filesystem::path& stdform::dataFolder() {
    return programDataFolder();
}

void stdform::setMainWindow(QWidget* window) {
    programMainWindow() = window;
}

QWidget* stdform::mainWindow() {
    return programMainWindow().data();
}

void stdform::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    tform::keyPressEvent(event);
}

void stdform::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        tform::closeEvent(event);
        return;
    }
    event->ignore();
    // Queued: a close() made while this close event is delivered would be dropped.
    QMetaObject::invokeMethod(
        this, [this] { closeBox(); }, Qt::QueuedConnection);
}

void stdform::hideEvent(QHideEvent* event) {
    tform::hideEvent(event);
    if (event->spontaneous()) return;  // minimised: nothing to hand over
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) return;
    // Only when the person was here: in this screen, in a window over it, or nowhere.
    QWidget* active = QApplication::activeWindow();
    for (QWidget* up = active; up; up = up->parentWidget() ? up->parentWidget()->window() : nullptr)
        if (up == this) active = nullptr;
    if (active && active != owner) return;
    QPointer<QWidget> target(owner);
    QMetaObject::invokeMethod(
        owner,
        [target] {
            QWidget* modal = QApplication::activeModalWidget();
            if (target && target->isVisible() && (!modal || modal == target.data()))
                target->activateWindow();
        },
        Qt::QueuedConnection);
}

void stdform::closeBox() {
    for (auto* bar : findChildren<stdcontrols*>()) {
        if (!bar->exitbutton()->isHidden()) {
            bar->exitbutton()->onclick();
            return;
        }
    }
    close();
}

}  // namespace norvane::framework
