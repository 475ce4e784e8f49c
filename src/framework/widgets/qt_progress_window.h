#pragma once
// The desktop's progress window: a small window with the title, a percentage bar and a caption
// line. Long operations run on the interface's only thread, so the window draws itself when it
// changes, at most every 50 ms within a step; the first update of a new step and complete() are
// always drawn (framework/progress_pace.h). Each opening stands over, and above, the screen the
// person works in at that moment (dialogOwner()), however often the window is used again.

#include <QPointer>
#include <functional>
#include <string>

#include "framework/ports.h"
#include "framework/progress_pace.h"

class QDialog;
class QLabel;
class QProgressBar;

namespace norvane::framework {

class QtProgressWindow : public ProgressWindow {
  public:
    QtProgressWindow();
    ~QtProgressWindow() override;
    void open(const std::string& title) override;
    void update(double percent, const std::string& caption) override;
    void complete() override;
    void close() override;

    // The window while it is open, else nullptr (tests).
    QDialog* window() const;
    // Called each time the window has been opened and placed (the status message moves clear).
    void setOpened(std::function<void()> opened) { opened_ = std::move(opened); }

  private:
    void draw();

    QPointer<QDialog> window_;
    QLabel* title_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* caption_ = nullptr;
    int percent_ = 0;
    std::string captionText_;
    int shownPercent_ = -1;
    std::string shownCaption_;
    ProgressPace pace_{std::chrono::milliseconds(50)};
    std::function<void()> opened_;
};

}  // namespace norvane::framework
