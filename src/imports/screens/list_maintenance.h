#pragma once
// ListMaintenanceScreen: the modal screen over one of the program's own number lists (the company
// list, the exemptions). A grid over the list's table (rows read in pages as they are shown),
// sorted by a click on a column heading, searched from the search box, edited in place and
// through the control bar (Add, Delete, Undo, Save, Close), with the count of stored rows and the
// import button. What the lists do not share (their table, columns, captions, sizes, sort, what a
// new row gets and the import screen) comes from a ListMaintenanceLayout.

#include <QEvent>
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "framework/widgets/buffered_table_model.h"
#include "framework/widgets/grid_binding.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_controls.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_grid.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/std_text_box.h"
#include "platform/status.h"
#include "store/buffered_table.h"
#include "store/data_session.h"

namespace norvane::imports {

// One column of the grid: its heading, its field, the index a click on the heading sorts by, the
// search box's label in that order, and its width in pixels.
struct ListColumn {
    std::string_view heading;
    std::string_view field;
    std::string_view order;
    std::string_view searchLabel;
    int width = 0;
};

// The grid's columns from a list's column table (anything with heading, field, order and
// searchLabel) and one width per column.
template <class Column, std::size_t N>
std::vector<ListColumn> listColumns(const std::array<Column, N>& columns,
                                    const std::array<int, N>& widths) {
    std::vector<ListColumn> made;
    for (std::size_t i = 0; i < N; ++i)
        made.push_back({columns[i].heading, columns[i].field, columns[i].order,
                        columns[i].searchLabel, widths[i]});
    return made;
}

// What one list's screen is made of.
struct ListMaintenanceLayout {
    const char* objectName = "";
    const char* title = "";
    const char* table = "";        // the table's alias: the grid's and the control bar's
    const char* openFailure = "";  // the message before the reason the table cannot be opened
    const char* gridName = "";     // the grid's object name
    std::vector<ListColumn> columns;
    std::size_t openingColumn = 0;  // the order the list opens in
    int gridMinimumWidth = 0;
    int width = 0;                  // the screen's width as it opens
    const char* countCaption = "";  // the label before the count
    const char* countName = "";     // the count's object name
    const char* instructions = "";
    const char* importTip = "";
    // Sorts the table by a column's order; the first row of the new order becomes current.
    std::function<Status(store::BufferedTable&, std::size_t column)> sort;
    // What follows the control bar's Add: the new row's dates become `today`.
    std::function<Status(store::BufferedTable&, const store::Date& today)> fillAdded;
    // Runs the list's import screen over `parent`, in the screen's data session.
    std::function<void(store::DataSession&, QWidget* parent)> runImport;
};

class ListMaintenanceScreen : public framework::stdform {
    Q_OBJECT
  public:
    ListMaintenanceScreen(ListMaintenanceLayout layout, QWidget* parent);

    // False when the table could not be opened (the message has been shown); exec() then returns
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

    const ListMaintenanceLayout layout_;
    store::BufferedTable* table_ = nullptr;
    framework::BufferedTableModel* model_ = nullptr;
    framework::stdgrid* grid_ = nullptr;
    framework::stdlabel* searchLabel_ = nullptr;
    framework::stdtextbox* Stdtextbox1_ = nullptr;
    framework::stdlabel* count_ = nullptr;
    framework::stdcontrols* stdcontrols1_ = nullptr;
    framework::_stdbtn* importbutton_ = nullptr;
    framework::GridBinding* binding_ = nullptr;
};

}  // namespace norvane::imports
