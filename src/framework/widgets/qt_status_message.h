#pragma once
// The desktop's status message: a small window with one line of text just below the active
// window (above it, or at its foot, where the screen ends there), shown without stopping the
// program until it is replaced or cleared; it covers none of the window's controls. It never covers
// the progress window it is told of: it moves below it (above, where the screen ends).

#include <QPointer>
#include <functional>

#include "framework/ports.h"

class QLabel;
class QWidget;

namespace norvane::framework {

class QtStatusMessage : public StatusMessage {
  public:
    ~QtStatusMessage() override;
    void show(const std::string& text) override;
    void clear() override;
    // Waits, drawing, for `duration`; what the person types meanwhile waits as well.
    void pause(std::chrono::milliseconds duration) override;

    // The window while it shows, else nullptr (tests).
    QLabel* window() const;

    // The progress window to keep clear of (it gives its window while it is open, else nullptr).
    void keepClearOf(std::function<QWidget*()> progressWindow) {
        progressWindow_ = std::move(progressWindow);
    }
    // Places a showing message again (after the progress window has opened or moved).
    void place();

  private:
    QPointer<QLabel> window_;
    std::function<QWidget*()> progressWindow_;
};

}  // namespace norvane::framework
