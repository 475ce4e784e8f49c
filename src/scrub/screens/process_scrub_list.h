#pragma once
// process_scrub_list: the scrub wizard "Scrub A List". Six pages without tabs, one shown at a
// time, under the step caption box and the instructions label: 1 file type and source file,
// 2 delimiter, 3 fixed-width fields, 4 fields to export, 5 fields to scrub, 6 output settings and
// Finish. The controls are bound to scrub::ScrubWizard, which holds every rule; the screen shows
// the page it returns, runs the pickers and keeps the grids over the wizard's work tables.
//
// The screen is modeless and deletes itself when it closes; its data session, and with it the
// work tables, goes with it. Each page's buttons carry the object names btnNext, btnBack,
// btnCancel (btnFinish on page 6) inside the page widgets Page1 to Page6.

#include <QString>
#include <functional>

#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/std_form.h"
#include "scrub/scrub_wizard.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace norvane::framework {
class stdcheckbox;
class stdgrid;
class stdtextbox;
}  // namespace norvane::framework

namespace norvane::scrub {

class FieldGridModel;
class WorkTableModel;

// The texts of the call list file picker.
using SourcePickerTexts = framework::FileOpenTexts;

// Shows a file-open dialog over `parent` in the folder `start`; the chosen file, or an empty
// text when the user cancelled.
using SourceFilePicker =
    std::function<QString(QWidget* parent, const SourcePickerTexts& texts, const QString& start)>;

class process_scrub_list : public framework::stdform {
    Q_OBJECT
  public:
    explicit process_scrub_list(QWidget* parent = nullptr);
    ~process_scrub_list() override;

    // False when the screen could not open (its message has been shown); it is then not shown.
    bool opened() const { return opened_; }
    ScrubWizard& wizard() { return *wizard_; }

    // The page widget of a page (1 to 6), and the page shown.
    QWidget* pageWidget(int page) const;
    int currentPage() const;

    // Shows the wizard's state on the controls of the page shown.
    void refresh() override;

    // The picker every scrub wizard uses (the platform's file dialog unless replaced); returns
    // the one it replaces. For tests.
    static SourceFilePicker setPicker(SourceFilePicker picker);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    QWidget* buildPage1();
    QWidget* buildPage2();
    QWidget* buildPage3();
    QWidget* buildFieldPage(int page);
    QWidget* buildPage6();
    QWidget* makePage(int page, QWidget* body, bool back, const char* nextName);
    void apply(const WizardMove& move);
    void showPage(int page);
    // Page 2's text column as wide as its longest line, so the grid scrolls sideways to it.
    void fitPreviewColumns();

    void locateSource();
    void locateOutput();
    void updatelistbox();
    void addField();
    void removeField();
    void fillFieldList();
    void showSamples(int page);
    void selectAllPressed(int page);
    QPushButton* pageButton(int page, const char* name) const;

    std::unique_ptr<ScrubWizard> wizard_;
    bool opened_ = false;
    bool refreshing_ = false;

    framework::stdtextbox* txtStepCaption_ = nullptr;
    QLabel* lblInstructions_ = nullptr;
    QStackedWidget* pages_ = nullptr;

    QComboBox* cmbFileType_ = nullptr;
    framework::stdtextbox* txtSourceFile_ = nullptr;
    framework::stdcheckbox* row1names_ = nullptr;

    framework::stdgrid* previewGrid_ = nullptr;
    WorkTableModel* previewModel_ = nullptr;
    QButtonGroup* delimiterGroup_ = nullptr;
    framework::stdtextbox* txtOtherChar_ = nullptr;
    framework::stdcheckbox* row1names2_ = nullptr;

    QListWidget* List1_ = nullptr;
    framework::stdtextbox* Stdtextbox1_ = nullptr;
    QTreeWidget* lstFields_ = nullptr;

    framework::stdgrid* fieldGrid_[2] = {nullptr, nullptr};  // pages 4 and 5
    FieldGridModel* fieldModel_[2] = {nullptr, nullptr};
    QListWidget* samples_[2] = {nullptr, nullptr};

    framework::stdtextbox* txtOutputPath_ = nullptr;
    framework::stdtextbox* txtOutputFile_ = nullptr;
    QComboBox* cboExportFormat_ = nullptr;
    QButtonGroup* outputoptions_ = nullptr;
    // "Add calling hours", its moment and its state field.
    framework::stdcheckbox* chkCallingHours_ = nullptr;
    framework::stdtextbox* txtCallingMoment_ = nullptr;
    QComboBox* cboStateField_ = nullptr;
};

}  // namespace norvane::scrub
