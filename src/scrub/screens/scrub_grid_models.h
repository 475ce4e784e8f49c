#pragma once
// The grid models of the scrub wizard: a work table seen through a grid (page 2's preview over
// `delimitedview`, which may hold a million lines: the model reads the table where it stands and
// copies nothing), and the field list of pages 4 and 5 with its tick column.

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

#include "framework/widgets/std_grid.h"
#include "scrub/scrub_wizard.h"
#include "scrub/work_table.h"

namespace norvane::scrub {

// The light green of a ticked row on pages 4 and 5.
inline const QColor kTickedBack{168, 255, 168};

// The rows of a work table that are not marked deleted, one grid column per table column.
class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit WorkTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    // Shows `table` (nullptr: nothing); the table must stay unchanged while it is shown.
    void setTable(const WorkTable* table);
    // The shown row whose value in `column` holds the most characters (the first of them); -1
    // when nothing is shown.
    int longestRow(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::size_t tableRow(int row) const;

    const WorkTable* table_ = nullptr;
    std::size_t rows_ = 0;
    std::vector<std::uint32_t> visible_;  // filled only when the table holds deleted rows
};

// The fields the wizard's page shows: the name, and the tick of the page (export on page 4,
// scrub on page 5) as a check box.
class FieldGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    FieldGridModel(ScrubWizard& wizard, QString tickCaption, QObject* parent = nullptr);
    // The wizard's shown fields changed.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Toggles a row's tick and redraws the row.
    void toggle(int row);

  signals:
    void ticked();

  private:
    ScrubWizard& wizard_;
    QString tickCaption_;
    int rows_ = 0;
};

// Paints a ticked row light green, unless it is the grid's current row.
class FieldRowDelegate : public framework::GridRowDelegate {
    Q_OBJECT
  public:
    explicit FieldRowDelegate(framework::_stdgrid* grid) : GridRowDelegate(grid, 1), grid_(grid) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    framework::_stdgrid* grid_;
};

}  // namespace norvane::scrub
