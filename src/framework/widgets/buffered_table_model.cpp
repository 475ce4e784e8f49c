#include "framework/widgets/buffered_table_model.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "framework/widgets/qt_text.h"

namespace norvane::framework {

BufferedTableModel::BufferedTableModel(store::BufferedTable* table, std::vector<GridColumn> columns,
                                       QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
    for (const auto& column : columns_) fields_.push_back(table_->def().fieldIndex(column.field));
    version_ = table_->viewVersion();
}

int BufferedTableModel::fieldIndex(int column) const {
    return fields_[static_cast<std::size_t>(column)];
}

const store::FieldDef& BufferedTableModel::fieldOf(int column) const {
    return table_->def().fields[static_cast<std::size_t>(fieldIndex(column))];
}

int BufferedTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_->rowCount());
}

int BufferedTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant BufferedTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    auto row = table_->row(static_cast<std::size_t>(index.row()));
    if (!row.isOk()) return {};
    if (role == kRecnoRole) return QVariant::fromValue<qint64>(row->recno);
    const store::Value& value = row->values[static_cast<std::size_t>(fieldIndex(index.column()))];
    bool logical = fieldOf(index.column()).type == store::FieldType::Logical;
    if (logical) {
        if (role == Qt::CheckStateRole) return std::get<bool>(value) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) return qt(store::toText(value));
    return {};
}

QVariant BufferedTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return columns_[static_cast<std::size_t>(section)].heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags BufferedTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid() || !column(index.column()).editable) return flags;
    if (fieldOf(index.column()).type == store::FieldType::Logical)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool BufferedTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !column(index.column()).editable) return false;
    const store::FieldDef& field = fieldOf(index.column());
    store::Value stored;
    if (field.type == store::FieldType::Logical) {
        if (role != Qt::CheckStateRole) return false;
        stored = value.toInt() == Qt::Checked;
    } else {
        if (role != Qt::EditRole) return false;
        std::string text = value.toString().toStdString();
        switch (field.type) {
            case store::FieldType::Date: {
                auto date = store::parseDate(text);
                if (!date) return false;
                stored = *date;
                break;
            }
            case store::FieldType::DateTime: {
                auto stamp = store::parseDateTime(text);
                if (!stamp) return false;
                stored = *stamp;
                break;
            }
            case store::FieldType::Integer: {
                bool ok = false;
                qlonglong number = value.toString().trimmed().toLongLong(&ok);
                if (!ok) return false;
                stored = std::int64_t{number};
                break;
            }
            default:
                stored = text;
        }
    }
    if (table_->currentRow() != static_cast<std::size_t>(index.row())) {
        if (!table_->go(static_cast<std::size_t>(index.row())).isOk()) return false;
    }
    if (!table_->setValue(field.name, std::move(stored)).isOk()) return false;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit edited();
    return true;
}

bool BufferedTableModel::sync() {
    if (table_->viewVersion() == version_) {
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return false;
    }
    reload();
    return true;
}

void BufferedTableModel::reload() {
    beginResetModel();
    version_ = table_->viewVersion();
    endResetModel();
}

QWidget* FieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QWidget* editor = GridRowDelegate::createEditor(parent, option, index);
    auto* model = qobject_cast<const BufferedTableModel*>(index.model());
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (model && line) {
        const store::FieldDef& field = model->fieldOf(index.column());
        if (field.type == store::FieldType::Character) line->setMaxLength(field.width);
        if (field.type == store::FieldType::Date) line->setMaxLength(10);
    }
    return editor;
}

}  // namespace norvane::framework

namespace norvane::framework {

bool FieldDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    bool checkable = index.flags().testFlag(Qt::ItemIsUserCheckable);
    if (checkable && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    if (checkable &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        // The second press of a double click is taken as a plain press, so that each release
        // ticks or clears once.
        return event->type() == QEvent::MouseButtonDblClick;
    return GridRowDelegate::editorEvent(event, model, option, index);
}

}  // namespace norvane::framework
