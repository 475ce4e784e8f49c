#pragma once
// import_sdnc_list: the modal screen "Import State DNC Lists". A grid of the states with their
// counts and dates; the user picks a state's file with the picker button (or types its name),
// sets the clear options and imports it. The controls are bound to StateImport, which does the
// work; the screen shows its state, runs the file picker, puts the hourglass on its controls
// while an import runs, prints the statistics report and opens the number viewer.

#include <QAbstractTableModel>
#include <QString>
#include <chrono>
#include <functional>

#include "framework/widgets/folder_select.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_check_box.h"
#include "framework/widgets/std_form.h"
#include "framework/widgets/std_grid.h"
#include "framework/widgets/std_text_box.h"
#include "imports/screens/import_screen_parts.h"
#include "imports/state_import.h"

namespace norvane::imports {

// The rows of STATELIST as the logic holds them: Name, Count, Last Update, Update Before.
class StateListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit StateListModel(const StateImport& logic, QObject* parent = nullptr)
        : QAbstractTableModel(parent), logic_(logic) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The logic's rows changed.
    void reset() {
        beginResetModel();
        endResetModel();
    }

  private:
    const StateImport& logic_;
};

class import_sdnc_list : public framework::stdform {
    Q_OBJECT
  public:
    explicit import_sdnc_list(QWidget* parent = nullptr);
    ~import_sdnc_list() override;

    // False when opening failed (the message has been shown); exec() then returns at once.
    bool opened() const { return opened_; }
    int exec() override;

    StateImport& logic() { return logic_; }

    void pickFile();
    void runImport();
    void printStatistics();
    void viewNumbers();

    void refresh() override;

    void setStatusPause(std::chrono::milliseconds pause) { logic_.setStatusPause(pause); }

    // The file picker of this screen (the platform's file dialog unless replaced); returns the
    // one it replaces. For tests.
    static ImportFilePicker setPicker(ImportFilePicker picker);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    void showRows();

    StateImport logic_;
    bool opened_ = false;
    StateListModel* model_ = nullptr;
    ImportFileRows files_;
    framework::stdgrid* grid_ = nullptr;
    framework::stdcheckbox* cleartable_ = nullptr;
    framework::stdcheckbox* clearstate_ = nullptr;
    framework::_stdbtn* viewnumbersbutton_ = nullptr;
    framework::_stdbtn* printbutton_ = nullptr;
    framework::_stdbtn* importbutton_ = nullptr;
    framework::_stdbtn* cancelbutton_ = nullptr;
};

}  // namespace norvane::imports
