#pragma once
// sys_system_nosell: the modal screen "Select No-Sell Zones...", opened from the settings
// screen. A grid of the area codes with national data (ACSTATS in type and area code order) with
// a No-Sell Zone check box each, a search box and the control bar without Add and Delete.

#include <QEvent>

#include "framework/widgets/buffered_table_model.h"
#include "framework/widgets/grid_binding.h"
#include "framework/widgets/std_controls.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_grid.h"
#include "framework/widgets/std_text_box.h"

namespace norvane::program {

class sys_system_nosell : public framework::stdform {
    Q_OBJECT
  public:
    // Opens ACSTATS in the screen's own data session; without a parent the screen stands over
    // the program's main window.
    explicit sys_system_nosell(QWidget* parent = nullptr);

    // False when ACSTATS could not be opened (the message has been shown); exec() then returns at
    // once.
    bool opened() const { return table_ != nullptr; }
    int exec() override;

    store::BufferedTable* table() const { return table_; }
    framework::stdgrid* grid() const { return grid_; }

    // The search box lost the focus.
    void search();
    void refresh() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build();

    store::BufferedTable* table_ = nullptr;
    framework::BufferedTableModel* model_ = nullptr;
    framework::stdgrid* grid_ = nullptr;
    framework::GridBinding* binding_ = nullptr;
    framework::stdtextbox* Stdtextbox1_ = nullptr;
    framework::stdcontrols* stdcontrols1_ = nullptr;
};

}  // namespace norvane::program
