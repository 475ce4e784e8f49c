#include "framework/widgets/qt_progress_window.h"

#include "framework/widgets/dialog_owner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace norvane::framework {
namespace {

void drawNow() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A window that has just been shown is drawn only once the window system has mapped it (under a
// window manager that takes some milliseconds). The work that follows holds the only thread, so
// the window is waited for here, up to a second, and drawn, or it would stand empty, showing what
// lay beneath it, until the next caption.
void drawWhenMapped(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
           waited.elapsed() < 1000) {
        drawNow();
        QThread::msleep(2);
    }
    window->repaint();
    drawNow();
}

// The window stands until the work closes it: a close box that a window manager draws all the
// same (and Alt+F4) would hide it while the work goes on, with nothing left to show its progress.
class ProgressDialog : public QDialog {
  public:
    explicit ProgressDialog(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (event->spontaneous()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Esc would reject the dialog the same way.
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace

QtProgressWindow::QtProgressWindow() = default;

QtProgressWindow::~QtProgressWindow() {
    delete window_.data();
}

QDialog* QtProgressWindow::window() const {
    return window_ && window_->isVisible() ? window_.data() : nullptr;
}

void QtProgressWindow::open(const std::string& title) {
    // Each opening belongs to the screen that asks for it, not to the one that opened it first.
    QWidget* owner = dialogOwner();
    if (window_ && !window_->isVisible() && window_->parentWidget() != owner)
        window_->setParent(owner, window_->windowFlags());
    if (!window_) {
        window_ = new ProgressDialog(owner);
        window_->setObjectName("progresswindow");
        setNeverOwner(*window_);
        window_->setWindowModality(Qt::ApplicationModal);
        title_ = new QLabel(window_);
        title_->setObjectName("lblTitle");
        QFont heading = title_->font();
        heading.setBold(true);
        title_->setFont(heading);
        bar_ = new QProgressBar(window_);
        bar_->setObjectName("barProgress");
        bar_->setRange(0, 100);
        bar_->setTextVisible(true);
        caption_ = new QLabel(window_);
        caption_->setObjectName("lblCaption");
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(18, 16, 18, 16);
        layout->setSpacing(8);
        layout->addWidget(title_);
        layout->addWidget(bar_);
        layout->addWidget(caption_);
        // Wide enough for the longest caption the imports show (rate and time left).
        window_->setMinimumWidth(600);
    }
    if (!window_->isVisible()) standAboveOwner(*window_);
    QString shown = QString::fromStdString(title);
    window_->setWindowTitle(shown);
    title_->setText(shown);
    percent_ = 0;
    captionText_.clear();
    bar_->setValue(0);
    caption_->clear();
    shownPercent_ = 0;
    shownCaption_.clear();
    window_->show();
    window_->raise();
    pace_.restart();
    pace_.drawn(0, {});
    drawWhenMapped(window_);
    if (opened_) opened_();
}

void QtProgressWindow::update(double percent, const std::string& caption) {
    if (!window_) return;
    int whole = static_cast<int>(std::clamp(std::floor(percent), 0.0, 100.0));
    percent_ = whole;
    captionText_ = caption;
    if (whole == shownPercent_ && caption == shownCaption_) return;
    if (pace_.due(whole, caption)) draw();
}

void QtProgressWindow::complete() {
    if (!window_) return;
    percent_ = 100;
    pace_.drawn(100, captionText_);
    draw();
}

void QtProgressWindow::close() {
    if (window_) window_->hide();
}

void QtProgressWindow::draw() {
    bar_->setValue(percent_);
    caption_->setText(QString::fromStdString(captionText_));
    shownPercent_ = percent_;
    shownCaption_ = captionText_;
    drawNow();
}

}  // namespace norvane::framework
