#pragma once
// Keeps a standard grid over a BufferedTableModel and its table's current record together: a
// move of the grid's current cell to another row moves the table (committing the row left under
// row buffering; a refused commit is reported by the control bar and the grid goes back), and a
// screen's redraw puts the grid's current cell on the table's current record and lights it up.

#include <QObject>
#include <functional>

#include "framework/widgets/buffered_table_model.h"
#include "framework/widgets/std_controls.h"
#include "framework/widgets/std_grid.h"

namespace norvane::framework {

class GridBinding : public QObject {
    Q_OBJECT
  public:
    // `redraw` is the screen's refresh, run after every move of the current cell.
    GridBinding(_stdgrid* grid, BufferedTableModel* model, stdcontrols* bar,
                std::function<void()> redraw);

    // Puts the current cell on the table's current row, in `column` (-1: the column it is in);
    // no current cell when the table has no current row.
    void showCurrent(int column = -1);
    // The grid's part of a redraw: rows laid out again when the table's view changed, the
    // current cell on the current record, the current record lit up.
    void refreshGrid();

  private:
    void rowColChanged();

    _stdgrid* grid_;
    BufferedTableModel* model_;
    stdcontrols* bar_;
    std::function<void()> redraw_;
    bool syncing_ = false;
};

}  // namespace norvane::framework
