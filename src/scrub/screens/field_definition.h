#pragma once
// field_definition: the small modal screen "Field Definition" that names one field of a
// fixed-width call list. It shows the start position and the length of the marked characters,
// proposes a name, checks the name when the user leaves the box and adds the row on Save. The
// rules live in scrub::FieldDefinition.

#include "framework/widgets/std_button.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_text_box.h"
#include "scrub/fixed_width_layout.h"

namespace norvane::scrub {

class field_definition : public framework::stdform {
    Q_OBJECT
  public:
    field_definition(FieldDefinition definition, QWidget* parent = nullptr);

    // Save: adds the row and closes, or keeps the screen open with the focus in the name box.
    void save();

  private:
    void nameLeft();

    FieldDefinition definition_;
    framework::stdtextbox* txtFieldName_ = nullptr;
};

}  // namespace norvane::scrub
