#include "program/screens/desktop_startup.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "framework/utilities.h"
#include "framework/widgets/resources.h"
#include "framework/widgets/std_form.h"
#include "program/screens/sys_about.h"
#include "program/screens/sys_main.h"

namespace norvane::program {
namespace {

// Ends the splash screen's pause at the first key press or mouse click anywhere.
class PauseBreaker : public QObject {
  public:
    explicit PauseBreaker(QEventLoop& loop) : loop_(loop) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
                loop_.quit();
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

  private:
    QEventLoop& loop_;
};

}  // namespace

DesktopProgram::DesktopProgram(DesktopOptions options) : options_(std::move(options)) {}

DesktopProgram::~DesktopProgram() {
    menu_.reset();
}

bool DesktopProgram::start() {
    // The program ends when the main menu closes, not when its last window does (the splash
    // screen closes before the menu opens).
    QApplication::setQuitOnLastWindowClosed(false);
    // Settings file and memory caps, executable, data folder and system record; the start-up
    // environment is worked out here and kept for the work that runs outside a screen.
    framework::utilities utilities;
    auto started = runStartupCore(options_.workDir, utilities);
    if (!started.isOk()) {
        utilities.msgbox(started.status().message(), framework::msgtype::kSysError);
        return false;
    }
    state_ = std::move(*started);
    framework::stdform::setDataFolder(state_.folder.dataDir());

    showSplash();

    menu_ = std::make_unique<sys_main>(true);
    framework::stdform::setMainWindow(menu_.get());
    menu_->show();
    menu_->raise();
    menu_->activateWindow();

    // With the menu on screen the structure check (dbc_convert, which ends the program when the
    // user declines an upgrade), the seeding of the state list (stateupdate) and the national,
    // subscription and state list alerts run here, in that order.
    StartupChecks checks;
    checks.alerts = &menu_->Utilities;
    if (!runStartupChecks(state_, utilities, checks)) {
        // The program ends without the later steps: the menu goes with it.
        framework::stdform::setMainWindow(nullptr);
        menu_.reset();
        releasePresence();
        return false;
    }
    return true;
}

void DesktopProgram::showSplash() {
    sys_splash splash;
    splash.show();
    splash.raise();
    QEventLoop pause;
    PauseBreaker breaker(pause);
    qApp->installEventFilter(&breaker);
    QTimer::singleShot(options_.splashPause, &pause, &QEventLoop::quit);
    pause.exec();
    qApp->removeEventFilter(&breaker);
    splash.close();
}

int DesktopProgram::run() {
    int status = 0;
    if (menu_ && menu_->isVisible()) {
        menu_->update();
        status = QApplication::exec();
    }
    menu_.reset();
    framework::stdform::setMainWindow(nullptr);
    framework::stdform::setDataFolder({});
    setProgramExecutable({});
    releasePresence();
    return status;
}

}  // namespace norvane::program
