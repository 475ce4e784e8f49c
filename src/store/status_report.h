#pragma once
// How long work in the store tells its caller what it is doing. The store shows nothing itself:
// the caller passes the callbacks that show a step's text (the desktop's status message, a line
// on the command line) and take it away again, or passes none and nothing is shown.

#include <functional>
#include <string>

namespace norvane::store {

struct StatusReport {
    std::function<void(const std::string& text)> show;  // a step begins
    std::function<void()> clear;                        // the text shown goes away

    void step(const std::string& text) const {
        if (show) show(text);
    }
    void done() const {
        if (clear) clear();
    }
};

// Shows a text while it lives, cleared however the work ends.
class StatusShown {
  public:
    StatusShown(const StatusReport& report, const std::string& text) : report_(report) {
        report_.step(text);
    }
    ~StatusShown() { report_.done(); }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;

  private:
    const StatusReport& report_;
};

}  // namespace norvane::store
