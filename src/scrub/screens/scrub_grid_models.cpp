/*
 * Feeds the wizard's grids from data that stays elsewhere. One model maps grid rows to the
 * undeleted rows of a work table, the other presents the wizard's shown fields with a tick box,
 * and a delegate colours the ticked rows. Row counts are fixed when setTable() or reload() resets
 * a model, so one of these has to run again once the underlying rows change. Ticks are kept in the
 * wizard: setData() and toggle() both write there first and then notify the views and whoever
 * listens to ticked().
 */
#include "scrub/screens/scrub_grid_models.h"

namespace norvane::scrub {

void WorkTableModel::setTable(const WorkTable* table) {
    beginResetModel();
    table_ = table;
    visible_.clear();
    // Counting the visible rows walks the table: once here, never per call of rowCount().
    rows_ = table_ ? table_->visibleRowCount() : 0;
    // With nothing deleted visible_ stays empty, and tableRow() takes that as "grid row equals
    // table row". With row 1 of four deleted it becomes {0, 2, 3}, so grid row 1 shows table row
    // 2. If every row is deleted it is empty too, but rows_ is then 0 and no row is there to be
    // asked for.
    if (table_ && rows_ != table_->rowCount()) {
        visible_.reserve(table_->visibleRowCount());
        for (std::size_t row = 0; row < table_->rowCount(); ++row)
            if (!table_->isDeleted(row)) visible_.push_back(static_cast<std::uint32_t>(row));
    }
    endResetModel();
}

// Does no range check: row must lie between 0 and rows_ - 1.
std::size_t WorkTableModel::tableRow(int row) const {
    return visible_.empty() ? static_cast<std::size_t>(row)
                            : visible_[static_cast<std::size_t>(row)];
}

int WorkTableModel::longestRow(int column) const {
    if (!table_ || column < 0 || column >= static_cast<int>(table_->columns().size())) return -1;
    const auto at = static_cast<std::size_t>(column);
    // Starting at row 0 gives a valid answer even when every value in the column is empty.
    int found = rows_ > 0 ? 0 : -1;
    std::size_t longest = 0;
    for (std::size_t row = 0; row < rows_; ++row) {
        std::string_view value = table_->value(tableRow(static_cast<int>(row)), at);
        // A value holds no more characters than bytes: most rows need no count.
        if (value.size() <= longest) continue;
        // Bytes can exceed characters: with longest at 4, three two-byte letters pass the size
        // test with 6 bytes but count as 3 and are rejected. The strict comparison keeps the first
        // of equally long rows.
        if (std::size_t chars = charLength(value); chars > longest) {
            longest = chars;
            found = static_cast<int>(row);
        }
    }
    return found;
}

int WorkTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_) return 0;
    return static_cast<int>(rows_);
}

int WorkTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_) return 0;
    return static_cast<int>(table_->columns().size());
}

QVariant WorkTableModel::data(const QModelIndex& index, int role) const {
    if (!table_ || !index.isValid()) return {};
    // The record number counts from 1 and includes deleted rows, so it can run ahead of the grid
    // row: with table row 1 deleted, grid row 1 reports record 3.
    if (role == framework::kRecnoRole) return static_cast<qint64>(tableRow(index.row()) + 1);
    if (role != Qt::DisplayRole) return {};
    std::string_view value =
        table_->value(tableRow(index.row()), static_cast<std::size_t>(index.column()));
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !table_) return {};
    if (section < 0 || section >= static_cast<int>(table_->columns().size())) return {};
    QString name =
        QString::fromStdString(table_->columns()[static_cast<std::size_t>(section)].name);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name;
}

FieldGridModel::FieldGridModel(ScrubWizard& wizard, QString tickCaption, QObject* parent)
    : QAbstractTableModel(parent), wizard_(wizard), tickCaption_(std::move(tickCaption)) {}

void FieldGridModel::reload() {
    beginResetModel();
    // The count is taken inside the reset, so views drop their old indexes before they see the new
    // one.
    rows_ = static_cast<int>(wizard_.shownFields().size());
    endResetModel();
}

int FieldGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int FieldGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant FieldGridModel::data(const QModelIndex& index, int role) const {
    // Checks the wizard's present count, not rows_: after the field list shrinks, a view may still
    // ask for a row that is gone before reload() has run.
    if (!index.isValid() || index.row() >= static_cast<int>(wizard_.shownFields().size()))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const FieldRow& field = wizard_.shownFields()[row];
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0) return QString::fromStdString(field.fldname);
            return {};
        case Qt::CheckStateRole:
            if (index.column() == 1) return wizard_.ticked(row) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::BackgroundRole:
            // Answers for both columns, so the whole row takes the colour.
            return wizard_.ticked(row) ? kTickedBack : framework::kRowBack;
        case framework::kRecnoRole:
            return static_cast<qint64>(field.recno);
        default:
            return {};
    }
}

QVariant FieldGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return section == 0 ? QString("Field") : tickCaption_;
}

Qt::ItemFlags FieldGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool FieldGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 1 || index.row() >= rows_) return false;
    // Only Qt::Checked sets the tick; any other value clears it.
    wizard_.setTicked(static_cast<std::size_t>(index.row()),
                      value.toInt() == static_cast<int>(Qt::Checked));
    // Both cells are announced, since the tick also changes the background of the name cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
    emit ticked();
    return true;
}

void FieldGridModel::toggle(int row) {
    if (row < 0 || row >= rows_) return;
    wizard_.toggle(static_cast<std::size_t>(row));
    emit dataChanged(index(row, 0), index(row, 1));
    emit ticked();
}

void FieldRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    // The base class has to fill the option first, as the brush set below replaces its choice.
    GridRowDelegate::initStyleOption(option, index);
    if (grid_->dynamicBackColor(index.row()) == framework::kHighlightBack) return;
    QVariant back = index.data(Qt::BackgroundRole);
    if (back.canConvert<QColor>()) option->backgroundBrush = back.value<QColor>();
}

}  // namespace norvane::scrub
