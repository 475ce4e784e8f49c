#pragma once
// The desktop program's start-up: the screenless steps (settings file, memory caps, executable,
// data folder and system record, environment), the splash screen, the main menu, and the event
// loop that runs until the main menu is closed.

#include <QPointer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "program/startup.h"

namespace norvane::program {

class sys_main;

struct DesktopOptions {
    std::filesystem::path workDir;
    // How long the splash screen stays unless a key or a click ends it early.
    std::chrono::milliseconds splashPause{2000};
};

class DesktopProgram {
  public:
    explicit DesktopProgram(DesktopOptions options);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // The start-up up to the event loop: the screenless steps; the splash screen in its loading
    // form, for the pause; the main menu, opened as the start-up's and brought to the front; then
    // the checks that run with the menu on screen. False when the program must end at once: the
    // working folder could not be prepared (the message has been shown).
    bool start();

    // Runs the event loop until the main menu closes, then releases the menu and the
    // program-wide values. Returns the program's exit status.
    int run();

    sys_main* menu() const { return menu_.get(); }
    const StartupState& state() const { return state_; }

  private:
    void showSplash();

    DesktopOptions options_;
    StartupState state_;
    std::unique_ptr<sys_main> menu_;
};

}  // namespace norvane::program
