#include "framework/widgets/std_grid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "framework/widgets/grid_fill.h"

namespace norvane::framework {
namespace {

constexpr int kStdRowHeight = 17;

}  // namespace

GridRowDelegate::GridRowDelegate(_stdgrid* grid, int editorMargin)
    : QStyledItemDelegate(grid), grid_(grid), editorMargin_(editorMargin) {}

QWidget* GridRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor && editorMargin_ > 0) {
        // A line has the height of its row; a margin above and below would only cut its text.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setTextMargins(editorMargin_, 0, editorMargin_, 0);
        else
            editor->setContentsMargins(editorMargin_, editorMargin_, editorMargin_, editorMargin_);
    }
    return editor;
}

void GridRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    QColor fore = grid_->dynamicForeColor(index.row());
    option->backgroundBrush = grid_->dynamicBackColor(index.row());
    option->palette.setColor(QPalette::Text, fore);
    option->palette.setColor(QPalette::HighlightedText, fore);
    option->state &= ~QStyle::State_Selected;
}

_stdgrid::_stdgrid(QWidget* parent) : tgrid(parent) {
    setItemDelegate(new GridRowDelegate(this, 0));
    setSelectionMode(QAbstractItemView::NoSelection);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kRowBack);
    colours.setColor(QPalette::Text, kRowFore);
    setPalette(colours);
    // A vertical scroll bar that comes or goes changes the width the columns have.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fillWidth(); });
}

void _stdgrid::setModel(QAbstractItemModel* model) {
    tgrid::setModel(model);
    if (!model) {
        nrecno_ = 0;
        return;
    }
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &_stdgrid::currentChangedTo);
    if (model->rowCount() > 0 && model->columnCount() > 0) {
        QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(model->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    highlightCurrent();
    fillWidth();
}

void _stdgrid::setNrecno(qint64 recno) {
    if (nrecno_ == recno) return;
    nrecno_ = recno;
    viewport()->update();
}

qint64 _stdgrid::recnoOfRow(int row) const {
    if (!model() || row < 0 || row >= model()->rowCount()) return 0;
    QVariant recno = model()->index(row, 0).data(kRecnoRole);
    return recno.isValid() ? recno.toLongLong() : row + 1;
}

qint64 _stdgrid::currentRecno() const {
    return recnoOfRow(currentIndex().isValid() ? currentIndex().row() : -1);
}

QColor _stdgrid::dynamicForeColor(int row) const {
    return nrecno_ != 0 && recnoOfRow(row) == nrecno_ ? kHighlightFore : kRowFore;
}

QColor _stdgrid::dynamicBackColor(int row) const {
    return nrecno_ != 0 && recnoOfRow(row) == nrecno_ ? kHighlightBack : kRowBack;
}

bool _stdgrid::recordMark() const {
    return !verticalHeader()->isHidden();
}

void _stdgrid::currentChangedTo(const QModelIndex&, const QModelIndex&) {
    if (!leaving_) setNrecno(0);
    emit rowColChanged();
}

void _stdgrid::focusInEvent(QFocusEvent* event) {
    leaving_ = false;
    tgrid::focusInEvent(event);
}

void _stdgrid::focusOutEvent(QFocusEvent* event) {
    leaving_ = true;
    tgrid::focusOutEvent(event);
}

void _stdgrid::resizeEvent(QResizeEvent* event) {
    tgrid::resizeEvent(event);
    fillWidth();
}

void _stdgrid::showEvent(QShowEvent* event) {
    tgrid::showEvent(event);
    fillWidth();
}

void _stdgrid::fillWidth() {
    if (!model() || horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return;
    QHeaderView* header = horizontalHeader();
    std::vector<int> widths;
    int last = -1;
    for (int visual = 0; visual < header->count(); ++visual) {
        int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        widths.push_back(header->sectionSize(logical));
        last = logical;
    }
    if (last < 0) return;
    // The toolkit draws the grid lines inside the columns and the row header in place of the
    // record mark; the frame is its own.
    GridFrame frame;
    frame.perColumn = 0;
    frame.border = 2 * frameWidth();
    bool vertical = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                    (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                     verticalScrollBar()->maximum() > verticalScrollBar()->minimum());
    frame.verticalScrollBar = vertical ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    frame.recordMark = recordMark() ? verticalHeader()->width() : 0;
    int width = filledLastColumnWidth(widths, this->width(), frame, header->minimumSectionSize());
    if (width != header->sectionSize(last)) header->resizeSection(last, width);
}

stdgrid::stdgrid(QWidget* parent) : _stdgrid(parent) {
    setItemDelegate(new GridRowDelegate(this, 1));
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    applyRowHeight();
}

void stdgrid::changeEvent(QEvent* event) {
    _stdgrid::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // One font for the whole grid, headers included.
        horizontalHeader()->setFont(font());
        verticalHeader()->setFont(font());
        applyRowHeight();
    }
}

void stdgrid::applyRowHeight() {
    int height = std::max(kStdRowHeight, fontMetrics().height() + 2);
    verticalHeader()->setMinimumSectionSize(std::min(height, kStdRowHeight));
    verticalHeader()->setDefaultSectionSize(height);
}

}  // namespace norvane::framework
