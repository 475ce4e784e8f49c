#pragma once
// _stdbtn: the standard command button. Its behaviour lives in onclick(), which a click calls, so
// that a screen can override it, run its own checks and then call the class behaviour, or not.

#include <QVariant>
#include <functional>
#include <string_view>

#include "framework/widgets/root_classes.h"

namespace norvane::framework {

class _stdbtn : public tcommandbutton {
    Q_OBJECT
  public:
    explicit _stdbtn(QWidget* parent = nullptr);
    // A button with a caption in the program's form ("E\<xit").
    _stdbtn(std::string_view caption, QWidget* parent);

    // The button's behaviour; a click calls it without a value.
    virtual void onclick(const QVariant& value = QVariant());
};

// A standard button whose click runs the screen's own function. It never becomes a dialog's
// default button, so the Enter key in a box of the screen never presses it.
class ScreenButton : public _stdbtn {
  public:
    ScreenButton(std::string_view caption, std::function<void()> click, QWidget* parent)
        : _stdbtn(caption, parent), click_(std::move(click)) {
        setAutoDefault(false);
    }
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

}  // namespace norvane::framework
