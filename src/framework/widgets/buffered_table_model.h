#pragma once
// A grid's model over a buffered table: it shows the table's view row by row as the grid asks
// for it (the table reads its rows in pages), writes edits into the table's buffer, and keeps the
// grid's current cell and the table's current record together.
//
// Columns name fields of the table. Text and numbers show as text, dates as MM/DD/YYYY (blank
// when empty), logicals as a check box without caption. A row's kRecnoRole value is its record
// number, for the standard grid's current-row highlight.

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "framework/widgets/std_grid.h"
#include "store/buffered_table.h"

namespace norvane::framework {

struct GridColumn {
    QString heading;
    std::string field;
    bool editable = true;
};

class BufferedTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    BufferedTableModel(store::BufferedTable* table, std::vector<GridColumn> columns,
                       QObject* parent = nullptr);

    store::BufferedTable* table() const { return table_; }
    const GridColumn& column(int column) const {
        return columns_[static_cast<std::size_t>(column)];
    }
    const store::FieldDef& fieldOf(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes an edit of the current row into the buffer; a text that is no value of the field
    // (a malformed date, too long a text) is refused and the cell keeps its value.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Lays the rows out again when the table's view has changed; true when it had.
    bool sync();
    // Lays the rows out again whatever has changed (after the table was reloaded elsewhere).
    void reload();

  signals:
    // An edit reached the buffer (the screen tells its control bar).
    void edited();

  private:
    int fieldIndex(int column) const;

    store::BufferedTable* table_;
    std::vector<GridColumn> columns_;
    std::vector<int> fields_;
    std::uint64_t version_ = 0;
};

// The standard grid's delegate for the model's columns: a text editor takes no more characters
// than the field holds, and a click anywhere in a check box column's cell ticks or clears it.
class FieldDelegate : public GridRowDelegate {
    Q_OBJECT
  public:
    FieldDelegate(_stdgrid* grid, int editorMargin) : GridRowDelegate(grid, editorMargin) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace norvane::framework
