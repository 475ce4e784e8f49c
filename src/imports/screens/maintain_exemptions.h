#pragma once
// maintain_exemptions: the modal screen "Maintain Exemptions", built as the company list screen
// is. A grid over EXEMPTS (rows read in pages as they are shown), sorted by a click on a column
// heading, searched from the search box, edited in place and through the control bar (Add with
// today's date, Delete, Undo, Save, Close), with the count of stored rows and the import button.

#include <QEvent>

#include "framework/widgets/buffered_table_model.h"
#include "framework/widgets/grid_binding.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_controls.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_grid.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/std_text_box.h"

namespace norvane::imports {

class maintain_exemptions : public framework::stdform {
    Q_OBJECT
  public:
    explicit maintain_exemptions(QWidget* parent = nullptr);

    // False when EXEMPTS could not be opened (the message has been shown); exec() then returns
    // at once.
    bool opened() const { return table_ != nullptr; }
    int exec() override;

    store::BufferedTable* table() const { return table_; }
    framework::stdgrid* grid() const { return grid_; }

    // A click on a column heading.
    void sortBy(int column);
    // The search box lost the focus.
    void search();
    // The import button.
    void openImport();

    void refresh() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void add();

    store::BufferedTable* table_ = nullptr;
    framework::BufferedTableModel* model_ = nullptr;
    framework::stdgrid* grid_ = nullptr;
    framework::stdlabel* searchLabel_ = nullptr;
    framework::stdtextbox* Stdtextbox1_ = nullptr;
    framework::stdlabel* exempt_records_ = nullptr;
    framework::stdcontrols* stdcontrols1_ = nullptr;
    framework::_stdbtn* importbutton_ = nullptr;
    framework::GridBinding* binding_ = nullptr;
};

}  // namespace norvane::imports
