#pragma once
// sys_about_memory: the dedication panel the About picture opens. Modal, above every window,
// without a title bar, centred: a name line, a photograph, a line of dates and Close.

#include "framework/widgets/std_form.h"

namespace norvane::program {

class sys_about_memory : public framework::stdform {
    Q_OBJECT
  public:
    explicit sys_about_memory(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace norvane::program
