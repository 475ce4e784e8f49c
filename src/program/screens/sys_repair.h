#pragma once
// sys_repair: "Repair Database", the tools for damaged data, opened by About's Repair button.
// Not modal. Its option group chooses the tool; the object list (enabled for "Recreate Data
// Files" only) chooses what to re-create; Start runs the tool with the hourglass up and closes
// the screen. The tools are RepairTools; the screen shows the text viewer, the notes window and
// the import/export screen for them.

#include <QButtonGroup>
#include <QDialog>
#include <QListWidget>
#include <chrono>

#include "framework/widgets/std_button.h"
#include "framework/widgets/std_edit_box.h"
#include "framework/widgets/std_form.h"
#include "program/repair_tools.h"

class QLabel;

namespace norvane::program {

// The notes window of the index rebuild: one line per note, as they come.
class repair_notes : public QDialog {
    Q_OBJECT
  public:
    explicit repair_notes(QWidget* parent = nullptr);
    void add(const QString& note);
    QStringList notes() const;

  private:
    QListWidget* list_ = nullptr;
};

class sys_repair : public framework::stdform {
    Q_OBJECT
  public:
    explicit sys_repair(QWidget* parent = nullptr);

    RepairTools& logic() { return logic_; }
    // The Start button.
    void start();
    // How long the notes window stands after "Indexing Complete."; for tests.
    void setNotesPause(std::chrono::milliseconds pause) { notesPause_ = pause; }
    // The notes the last index rebuild showed.
    const QStringList& notesShown() const { return notesShown_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    void chooseTool(int tool);
    RepairViews views();

    RepairTools logic_;
    QButtonGroup* tools_ = nullptr;
    framework::stdlistbox* lstObjects_ = nullptr;
    QLabel* objectsLabel_ = nullptr;
    std::chrono::milliseconds notesPause_{2000};
    QStringList notesShown_;
};

}  // namespace norvane::program
