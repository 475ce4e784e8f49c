#include "framework/ports.h"

#include "platform/shell_open.h"

namespace norvane::framework {
namespace {

class SilentPrompter : public Prompter {
  public:
    int show(const MessageBoxRequest& request) override {
        return request.buttons == box::kOk ? box::kAnswerOk : box::kAnswerNo;
    }
};

class SilentProgress : public ProgressWindow {
  public:
    void open(const std::string&) override {}
    void update(double, const std::string&) override {}
    void complete() override {}
    void close() override {}
};

class SilentStatus : public StatusMessage {
  public:
    void show(const std::string&) override {}
    void clear() override {}
};

class SilentReport : public ReportOutput {
  public:
    void show(const report::Document&) override {}
};

class SilentBusyPointer : public BusyPointer {
  public:
    void setBusy(bool) override {}
};

class PlatformShell : public ShellPort {
  public:
    int open(const ShellRequest& request) override {
        return platform::shellOpen(request.action, request.target, request.parameters,
                                   request.folder);
    }
};

Ports withDefaults(const Ports& given) {
    // Never destroyed, so that a port is still there for anything that runs at exit.
    static auto* silentPrompter = new SilentPrompter;
    static auto* silentProgress = new SilentProgress;
    static auto* silentStatus = new SilentStatus;
    static auto* platformShell = new PlatformShell;
    static auto* silentReport = new SilentReport;
    static auto* silentBusy = new SilentBusyPointer;
    Ports p = given;
    if (!p.prompter) p.prompter = silentPrompter;
    if (!p.progress) p.progress = silentProgress;
    if (!p.status) p.status = silentStatus;
    if (!p.shell) p.shell = platformShell;
    if (!p.report) p.report = silentReport;
    if (!p.busy) p.busy = silentBusy;
    return p;
}

Ports& current() {
    static Ports ports = withDefaults({});
    return ports;
}

}  // namespace

Ports& ports() {
    return current();
}

void installPorts(const Ports& given) {
    current() = withDefaults(given);
}

ScopedPorts::ScopedPorts(const Ports& given) : previous_(current()) {
    installPorts(given);
}

ScopedPorts::~ScopedPorts() {
    current() = previous_;
}

}  // namespace norvane::framework
