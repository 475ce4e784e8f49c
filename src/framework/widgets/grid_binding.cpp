#include "framework/widgets/grid_binding.h"

namespace norvane::framework {

GridBinding::GridBinding(_stdgrid* grid, BufferedTableModel* model, stdcontrols* bar,
                         std::function<void()> redraw)
    : QObject(grid), grid_(grid), model_(model), bar_(bar), redraw_(std::move(redraw)) {
    connect(grid_, &_stdgrid::rowColChanged, this, [this] { rowColChanged(); });
    connect(model_, &BufferedTableModel::edited, this, [this] { bar_->navupdate(); });
}

void GridBinding::showCurrent(int column) {
    // Through the view, so that it knows a current cell was chosen: a grid that gets the focus
    // without one would otherwise make its first cell current.
    bool syncing = syncing_;
    syncing_ = true;
    if (column < 0) column = std::max(grid_->currentIndex().column(), 0);
    if (auto row = model_->table()->currentRow()) {
        QModelIndex index = model_->index(static_cast<int>(*row), column);
        grid_->setCurrentIndex(index);
        grid_->scrollTo(index);
    } else {
        grid_->setCurrentIndex(QModelIndex());
    }
    syncing_ = syncing;
}

void GridBinding::refreshGrid() {
    syncing_ = true;
    if (model_->sync()) showCurrent();
    QModelIndex current = grid_->currentIndex();
    auto row = model_->table()->currentRow();
    if (!row != !current.isValid() || (row && static_cast<int>(*row) != current.row()))
        showCurrent();
    syncing_ = false;
    grid_->highlightCurrent();
}

void GridBinding::rowColChanged() {
    if (syncing_) return;
    QModelIndex current = grid_->currentIndex();
    store::BufferedTable* table = model_->table();
    if (current.isValid() && table->currentRow() != static_cast<std::size_t>(current.row())) {
        Status moved = table->go(static_cast<std::size_t>(current.row()));
        if (!moved.isOk()) bar_->reportCommitFailure(moved);
        syncing_ = true;
        model_->sync();
        showCurrent(current.column());
        syncing_ = false;
    }
    redraw_();
}

}  // namespace norvane::framework
