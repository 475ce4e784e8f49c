#pragma once
// The ports through which the logic reaches a person. The logic never shows anything itself: it
// calls these interfaces, and each front end installs its own implementations (Qt windows in the
// desktop program, the terminal in norvane-cli, recorders in tests).

#include <chrono>
#include <string>

#include "framework/report_document.h"

namespace norvane::framework {

// The Windows message box numbers the program speaks in (buttons + icon + default = style).
namespace box {
inline constexpr int kOk = 0;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
inline constexpr int kIconStop = 16;
inline constexpr int kIconQuestion = 32;
inline constexpr int kIconExclamation = 48;
inline constexpr int kIconInformation = 64;
inline constexpr int kDefaultFirst = 0;
// Answer codes.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
}  // namespace box

struct MessageBoxRequest {
    std::string text;  // lines broken by carriage returns, passed on unchanged
    std::string title;
    int buttons = box::kOk;
    int icon = box::kIconQuestion;
    int defaultButton = box::kDefaultFirst;
    int style() const { return buttons + icon + defaultButton; }
};

// Shows a modal message box and returns the answer code of the button pressed.
class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual int show(const MessageBoxRequest& request) = 0;
};

// A window with a title, a percentage bar and a caption line, opened, updated and completed by
// its caller. update() may be called very often; implementations keep it cheap.
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    virtual void open(const std::string& title) = 0;
    virtual void update(double percent, const std::string& caption) = 0;
    // The bar reaches 100 %; the window stays until close() or the next open().
    virtual void complete() = 0;
    virtual void close() = 0;
};

// The small transient window with one line of text.
class StatusMessage {
  public:
    virtual ~StatusMessage() = default;
    virtual void show(const std::string& text) = 0;
    virtual void clear() = 0;
    // Lets the message stand for `duration` before the work goes on, where a person watches it:
    // the desktop waits, drawing; the command line (and any port that shows nothing) goes on at
    // once.
    virtual void pause(std::chrono::milliseconds duration) { (void)duration; }
};

// What is handed to the desktop's shell: an action ("OPEN") on a target (a web address or a
// document), with parameters for a program and a working folder.
struct ShellRequest {
    std::string action;
    std::string target;
    std::string folder;
    std::string parameters;
};

// The operating system's shell. Returns the shell's result number: greater than 32 is success.
class ShellPort {
  public:
    virtual ~ShellPort() = default;
    virtual int open(const ShellRequest& request) = 0;
};

// Where a report goes when the logic shows it: a print preview with a printer choice and Save as
// PDF on the desktop, standard output as text on the command line. show() returns when the person
// has closed the preview.
class ReportOutput {
  public:
    virtual ~ReportOutput() = default;
    virtual void show(const report::Document& document) = 0;
};

// The hourglass pointer over the screen while long work runs. Calls nest: the pointer comes back
// at the setBusy(false) that matches the first setBusy(true).
class BusyPointer {
  public:
    virtual ~BusyPointer() = default;
    virtual void setBusy(bool busy) = 0;
};

// The set of ports a process runs with. Pointers are never null once installed.
struct Ports {
    Prompter* prompter = nullptr;
    ProgressWindow* progress = nullptr;
    StatusMessage* status = nullptr;
    ShellPort* shell = nullptr;
    ReportOutput* report = nullptr;
    BusyPointer* busy = nullptr;
};

// The process-wide ports, installed by the front end at start (tests install recorders). Until
// something is installed, silent ports are in place: questions answer No, OK boxes OK, and nothing
// is shown (reports and the hourglass too); the shell is the platform's own (xdg-open).
// installPorts() puts the same defaults in place of the members it is given as null. The ports
// outlive every call made through them: the installer keeps them alive until it installs others.
Ports& ports();
void installPorts(const Ports& ports);

// Installs ports for the life of the object and puts the previous ones back afterwards (tests).
class ScopedPorts {
  public:
    explicit ScopedPorts(const Ports& ports);
    ~ScopedPorts();
    ScopedPorts(const ScopedPorts&) = delete;
    ScopedPorts& operator=(const ScopedPorts&) = delete;

  private:
    Ports previous_;
};

// Shows a status message for the life of the object and clears it when the object goes, however
// the work it stands over ends (an early return, a failure).
class StatusShown {
  public:
    explicit StatusShown(const std::string& text) { ports().status->show(text); }
    ~StatusShown() { ports().status->clear(); }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;
};

}  // namespace norvane::framework
