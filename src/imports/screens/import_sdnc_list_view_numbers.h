#pragma once
// import_sdnc_list_view_numbers: the modal screen "View State Numbers". A read-only grid over
// stateview, the numbers of one state sorted by area code and phone, with a search box that
// moves to the first number of an area code when the focus leaves it.

#include <QAbstractTableModel>

#include "framework/widgets/std_button.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_grid.h"
#include "framework/widgets/std_text_box.h"
#include "imports/state_view.h"

namespace norvane::imports {

// The rows of stateview, read one cell at a time: State, A/C, Phone.
class StateViewModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit StateViewModel(const StateView& view, QObject* parent = nullptr)
        : QAbstractTableModel(parent), view_(view) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const StateView& view_;
};

class import_sdnc_list_view_numbers : public framework::stdform {
    Q_OBJECT
  public:
    import_sdnc_list_view_numbers(StateView view, QWidget* parent = nullptr);

    const StateView& view() const { return view_; }
    // The search box's rule, run when the focus leaves it: a text that is not empty makes the
    // first row of that area code current; the box is emptied in every case.
    void search();

  private:
    void build();

    StateView view_;
    StateViewModel* model_ = nullptr;
    framework::stdgrid* grid_ = nullptr;
    framework::stdtextbox* txtSearch_ = nullptr;
    framework::_stdbtn* cmdClose_ = nullptr;
};

}  // namespace norvane::imports
