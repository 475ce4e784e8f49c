#pragma once
// sys_about and sys_splash: one screen layout shown twice. It shows the product's name, version
// and copyright from the program's version record and the maker's contact lines.
//
// The show-buttons flag decides the form: true (the About screen, opened without an argument,
// modal, over the main menu) shows Close and Repair; false (the splash screen the start-up shows
// while it prepares, a window of its own that stays above the others) shows "Loading
// Application...Please Wait..." instead. A click on the picture opens the dedication panel.

#include <QLabel>
#include <optional>

#include "framework/widgets/std_form.h"

namespace norvane::program {

class sys_about : public framework::stdform {
    Q_OBJECT
  public:
    // Without a flag the screen shows its buttons and is modal.
    explicit sys_about(std::optional<bool> showButtons = std::nullopt, QWidget* parent = nullptr);

    bool showsButtons() const { return showButtons_; }

    // Opens the dedication panel, as a click on the picture does.
    void openMemory();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void build();
    void setVersionLines();

    bool showButtons_;
    QLabel* product_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* copyright_ = nullptr;
};

class sys_splash : public sys_about {
    Q_OBJECT
  public:
    sys_splash();
};

}  // namespace norvane::program
