#pragma once
// The desktop's ports, installed for the life of the object and replaced by the previous ones
// afterwards.

#include <QDialog>

#include "framework/ports.h"
#include "framework/widgets/qt_busy_pointer.h"
#include "framework/widgets/qt_progress_window.h"
#include "framework/widgets/qt_prompter.h"
#include "framework/widgets/qt_report_output.h"
#include "framework/widgets/qt_shell_port.h"
#include "framework/widgets/qt_status_message.h"

namespace norvane::framework {

class QtPorts {
  public:
    QtPorts() : installed_(Ports{&prompter_, &progress_, &status_, &shell_, &report_, &busy_}) {
        status_.keepClearOf([this]() -> QWidget* { return progress_.window(); });
        progress_.setOpened([this]() { status_.place(); });
    }

    QtPrompter& prompter() { return prompter_; }
    QtProgressWindow& progress() { return progress_; }
    QtStatusMessage& status() { return status_; }

  private:
    QtPrompter prompter_;
    QtProgressWindow progress_;
    QtStatusMessage status_;
    QtShellPort shell_;
    QtReportOutput report_;
    QtBusyPointer busy_;
    ScopedPorts installed_;
};

}  // namespace norvane::framework
