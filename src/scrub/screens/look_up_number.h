#pragma once
// look_up_number: the window "Look Up Single Numbers". The user types an area code and a
// seven-digit number and presses Look Up; the answer box shows "Good Number!" on green or
// "DO NOT CALL!" on red. The window does not block the main menu and has no close box; Close
// (or Escape) closes it. The rules are scrub/lookup.h's; the screen holds no table open between
// two look-ups. Below the answer the window shows the number's local time and whether it may be
// called now (hours/hours_text.h), from the shipped calling-hours tables.

#include <QColor>
#include <QString>
#include <optional>
#include <string>

#include "hours/calling_hours.h"

#include "framework/widgets/std_form.h"
#include "scrub/lookup.h"

class QLabel;
class QLineEdit;

namespace norvane::framework {
class _stdbtn;
class stdtextbox;
}  // namespace norvane::framework

namespace norvane::scrub {

inline const QColor kClearedColour{192, 192, 192};
inline const QColor kGoodColour{128, 255, 128};
inline const QColor kDoNotCallColour{255, 128, 128};

class look_up_number : public framework::stdform {
    Q_OBJECT
  public:
    // Shows the opening notice when the national list holds no number, then builds the window.
    explicit look_up_number(QWidget* parent = nullptr);

    // The Look Up button.
    void lookUp();
    // The answer box in one of its four states; Exempt shows `exemptText`.
    void showAnswer(LookUpAnswer answer, const std::string& exemptText = {});
    LookUpAnswer answer() const { return answer_; }
    // The moment the calling hours are worked out for; unset: the moment of each Look Up.
    void setCallingMoment(std::optional<hours::Instant> moment) { moment_ = moment; }

  protected:
    // Escape presses Close.
    void keyPressEvent(QKeyEvent* event) override;
    // A close box that a window manager draws all the same presses Close.
    void closeBox() override;

  private:
    void build();
    void showCallingHours();

    framework::stdtextbox* txtAreaCode_ = nullptr;
    framework::stdtextbox* txtPhoneNumber_ = nullptr;
    QLineEdit* txtResults_ = nullptr;
    QLabel* lblLocalTime_ = nullptr;
    QLabel* lblCallingHours_ = nullptr;
    QLabel* lblClosedBy_ = nullptr;
    std::optional<hours::CallingHours> calling_;
    std::string callingFailure_;  // why the tables could not be read
    std::optional<hours::Instant> moment_;
    framework::_stdbtn* btnLookUp_ = nullptr;
    framework::_stdbtn* btnClose_ = nullptr;
    LookUpAnswer answer_ = LookUpAnswer::Cleared;
    std::string exemptText_;
};

}  // namespace norvane::scrub
