#include "framework/widgets/qt_status_message.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace norvane::framework {

QtStatusMessage::~QtStatusMessage() {
    delete window_.data();
}

QLabel* QtStatusMessage::window() const {
    return window_ && window_->isVisible() ? window_.data() : nullptr;
}

void QtStatusMessage::show(const std::string& text) {
    if (!window_) {
        window_ =
            new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window_->setObjectName("statusmessage");
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        window_->setMargin(10);
        window_->setStyleSheet(
            "QLabel { background: #2b2f36; color: #ffffff; border-radius: 6px; padding: 2px 8px; "
            "}");
    }
    window_->setText(QString::fromStdString(text));
    window_->adjustSize();
    place();
    window_->show();
    window_->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtStatusMessage::place() {
    if (!window_) return;
    QWidget* progress = progressWindow_ ? progressWindow_() : nullptr;
    QWidget* owner = QApplication::activeWindow();
    // The foot of the window the work was started from, not of the progress window over it.
    if (progress && (owner == progress || !owner)) owner = progress->parentWidget();
    if (owner) owner = owner->window();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    QRect area = owner ? owner->frameGeometry() : desk;
    constexpr int kGap = 12;
    // Beside the window, below it or else above it, so that it covers none of its controls (an
    // import screen's buttons sit at its foot); at its foot only where the screen has no room.
    QRect at(QPoint(area.center().x() - window_->width() / 2, area.bottom() + 1 + kGap),
             window_->size());
    if (owner && at.bottom() > desk.bottom()) at.moveBottom(area.top() - 1 - kGap);
    if (!owner || at.top() < desk.top()) at.moveBottom(area.bottom() - 24);
    if (progress) {
        QRect covered = progress->frameGeometry();
        if (at.intersects(covered)) {
            at.moveTop(covered.bottom() + 1 + kGap);
            if (at.bottom() > desk.bottom()) at.moveBottom(covered.top() - 1 - kGap);
        }
    }
    // Within the screen, left and right.
    if (at.right() > desk.right()) at.moveRight(desk.right());
    if (at.left() < desk.left()) at.moveLeft(desk.left());
    window_->move(at.topLeft());
}

void QtStatusMessage::pause(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return;
    QEventLoop wait;
    QTimer::singleShot(duration, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtStatusMessage::clear() {
    if (window_) window_->hide();
}

}  // namespace norvane::framework
