#include "scrub/screens/process_scrub_list.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/widgets/captions.h"
#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/folder_select.h"
#include "framework/widgets/qt_text.h"
#include "framework/widgets/resources.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/std_check_box.h"
#include "framework/widgets/std_grid.h"
#include "framework/widgets/std_label.h"
#include "framework/widgets/std_text_box.h"
#include "scrub/screens/field_definition.h"
#include "scrub/screens/scrub_grid_models.h"
#include "scrub/scrub_run.h"

namespace norvane::scrub {
namespace {

using framework::qt;

std::filesystem::path fsPath(const QString& text) {
    return std::filesystem::path(QDir::fromNativeSeparators(text).toStdString());
}

QString platformPicker(QWidget* parent, const SourcePickerTexts& texts, const QString& start) {
    return framework::openFileDialog(parent, texts, start);
}

SourceFilePicker& sourcePicker() {
    static SourceFilePicker current = platformPicker;
    return current;
}

// The folder picker that the framework's folder buttons use.
framework::FolderPicker currentFolderPicker() {
    framework::FolderPicker current = framework::folderselect::setPicker(nullptr);
    framework::folderselect::setPicker(current);
    return current;
}

class Button : public framework::_stdbtn {
  public:
    Button(std::string_view caption, std::function<void()> click, QWidget* parent)
        : _stdbtn(caption, parent), click_(std::move(click)) {}
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

// A picture button beside a box, skipped by the Tab key.
class LocateButton : public framework::folderselect {
  public:
    LocateButton(std::function<void()> click, QWidget* parent)
        : folderselect(parent), click_(std::move(click)) {
        setFocusPolicy(Qt::NoFocus);
        setAutoDefault(false);
        setStyleSheet("min-width: 0px; padding: 4px 7px;");
    }
    void onclick(const QVariant&) override { click_(); }

  private:
    std::function<void()> click_;
};

Button* button(std::string_view caption, const char* name, std::function<void()> click,
               QWidget* parent) {
    auto* made = new Button(caption, std::move(click), parent);
    made->setObjectName(name);
    made->setAutoDefault(false);
    return made;
}

// Calls `resized` each time the watched widget changes its size.
class ResizeWatch : public QObject {
  public:
    ResizeWatch(std::function<void()> resized, QObject* parent)
        : QObject(parent), resized_(std::move(resized)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) resized_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> resized_;
};

QFont fixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

}  // namespace

process_scrub_list::process_scrub_list(QWidget* parent) : stdform(parent) {
    setObjectName("process_scrub_list");
    setWindowTitle("Scrub A List");
    setAttribute(Qt::WA_DeleteOnClose);
    // A plain window: no close box, minimise or maximise; its size is fixed below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    std::filesystem::path dataDir = dataFolder().lexically_normal();
    if (!dataDir.has_filename()) dataDir = dataDir.parent_path();
    ScrubWizard::Folders folders{dataDir.parent_path(), dataDir,
                                 QCoreApplication::applicationFilePath().toStdString()};
    auto session = this->session();
    if (!session.isOk()) {
        Utilities.msgbox(session.status().message(), framework::msgtype::kSysError);
        return;
    }
    wizard_ = std::make_unique<ScrubWizard>(**session, std::move(folders));
    build();
    opened_ = wizard_->open();
    if (!opened_) return;
    for (const FileType& type : wizard_->fileTypes()) cmbFileType_->addItem(qt(type.filetype));
    for (const OutputFormatEntry& entry : kOutputFormats)
        cboExportFormat_->addItem(qt(entry.shown));
    showPage(wizard_->page());
    centre(*this, framework::CentreOn::Screen);
}

process_scrub_list::~process_scrub_list() {
    // The models read the wizard's tables: they go first.
    if (previewGrid_) previewGrid_->setModel(nullptr);
    for (auto* grid : fieldGrid_)
        if (grid) grid->setModel(nullptr);
}

SourceFilePicker process_scrub_list::setPicker(SourceFilePicker replacement) {
    SourceFilePicker previous = sourcePicker();
    sourcePicker() = replacement ? std::move(replacement) : SourceFilePicker(platformPicker);
    return previous;
}

QWidget* process_scrub_list::pageWidget(int page) const {
    return pages_ ? pages_->widget(page - 1) : nullptr;
}

int process_scrub_list::currentPage() const {
    return pages_ ? pages_->currentIndex() + 1 : 0;
}

QPushButton* process_scrub_list::pageButton(int page, const char* name) const {
    QWidget* widget = pageWidget(page);
    return widget ? widget->findChild<QPushButton*>(name) : nullptr;
}

void process_scrub_list::build() {
    auto* stepLabel = new framework::stdlabel("Step:", this);
    txtStepCaption_ = new framework::stdtextbox(this);
    txtStepCaption_->setObjectName("txtStepCaption");
    txtStepCaption_->setReadOnly(true);
    txtStepCaption_->setFocusPolicy(Qt::NoFocus);
    QFont bold = txtStepCaption_->font();
    bold.setBold(true);
    txtStepCaption_->setFont(bold);
    lblInstructions_ = new framework::stdinstructions(this);
    lblInstructions_->setObjectName("lblInstructions");
    lblInstructions_->setText(QString());
    lblInstructions_->setMinimumHeight(lblInstructions_->fontMetrics().lineSpacing() * 4);
    lblInstructions_->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName("pages");
    pages_->addWidget(makePage(1, buildPage1(), false, "btnNext"));
    pages_->addWidget(makePage(2, buildPage2(), true, "btnNext"));
    pages_->addWidget(makePage(3, buildPage3(), true, "btnNext"));
    pages_->addWidget(makePage(4, buildFieldPage(4), true, "btnNext"));
    pages_->addWidget(makePage(5, buildFieldPage(5), true, "btnNext"));
    pages_->addWidget(makePage(6, buildPage6(), true, "btnFinish"));

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(stepLabel);
    head->addWidget(txtStepCaption_, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName("rule");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(10);
    layout->addLayout(head);
    layout->addWidget(lblInstructions_);
    layout->addWidget(rule);
    layout->addWidget(pages_, 1);
    // Wider where a page needs it (page 3's window of characters in the fixed font).
    const QSize size = QSize(880, 600).expandedTo(minimumSizeHint());
    resize(size);
    setFixedSize(size);
}

QWidget* process_scrub_list::makePage(int page, QWidget* body, bool back, const char* nextName) {
    auto* widget = new QWidget(this);
    widget->setObjectName(QString("Page%1").arg(page));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (back)
        buttons->addWidget(button(
            "\\<Back", "btnBack", [this] { apply(wizard_->back()); }, widget));
    const bool finish = std::string_view(nextName) == "btnFinish";
    buttons->addWidget(button(
        finish ? "\\<Finish" : "\\<Next", nextName,
        [this, page] {
            switch (page) {
                case 1:
                    apply(wizard_->next1());
                    break;
                case 2:
                    apply(wizard_->next2());
                    break;
                case 3:
                    apply(wizard_->next3());
                    break;
                case 4:
                    apply(wizard_->next4());
                    break;
                case 5:
                    apply(wizard_->next5());
                    break;
                default:
                    apply(wizard_->finish());
                    break;
            }
        },
        widget));
    buttons->addWidget(button(
        "\\<Cancel", "btnCancel", [this] { close(); }, widget));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(12);
    body->setParent(widget);
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
    return widget;
}

void process_scrub_list::apply(const WizardMove& move) {
    if (move.close) {
        close();
        return;
    }
    if (move.page != 0)
        showPage(move.page);
    else
        refresh();
    if (move.focusPath) txtOutputPath_->setFocus();
}

void process_scrub_list::showPage(int page) {
    switch (page) {
        case 2:
            previewModel_->setTable(wizard_->delimitedview());
            previewGrid_->setModel(previewModel_);
            fitPreviewColumns();
            break;
        case 3:
            updatelistbox();
            fillFieldList();
            break;
        case 4:
        case 5: {
            const int at = page - 4;
            fieldModel_[at]->reload();
            fieldGrid_[at]->setModel(fieldModel_[at]);
            showSamples(page);
            break;
        }
        default:
            break;
    }
    pages_->setCurrentIndex(page - 1);
    wizard_->updatecaptions(page);
    refresh();
    // Each page starts in its first control.
    switch (page) {
        case 1:
            cmbFileType_->setFocus();
            break;
        case 2:
            if (QAbstractButton* option = delimiterGroup_->checkedButton()) option->setFocus();
            break;
        case 3:
            Stdtextbox1_->setFocus();
            break;
        case 4:
        case 5:
            fieldGrid_[page - 4]->setFocus();
            break;
        default:
            txtOutputPath_->setFocus();
            break;
    }
}

// --- Page 1 ---

QWidget* process_scrub_list::buildPage1() {
    auto* body = new QWidget(this);
    auto* typeLabel = new framework::stdlabel("File Type:", body);
    cmbFileType_ = new QComboBox(body);
    cmbFileType_->setObjectName("cmbFileType");
    typeLabel->setBuddy(cmbFileType_);
    connect(cmbFileType_, &QComboBox::activated, this, [this](int index) {
        wizard_->chooseFileType(index);
        refresh();
    });
    auto* fileLabel = new framework::stdlabel("Source File:", body);
    txtSourceFile_ = new framework::stdtextbox(body);
    txtSourceFile_->setObjectName("txtSourceFile");
    fileLabel->setBuddy(txtSourceFile_);
    connect(txtSourceFile_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (refreshing_) return;
        wizard_->setSourceFile(QDir::fromNativeSeparators(text).toStdString());
        refresh();
    });
    auto* locate = new LocateButton([this] { locateSource(); }, body);
    locate->setObjectName("btnLocate");
    locate->setToolTip("Click to locate the file to scrub...");
    row1names_ = new framework::stdcheckbox(body);
    row1names_->setObjectName("row1names");
    row1names_->setText("Field Names are in Row 1");
    connect(row1names_, &QCheckBox::toggled, this, [this](bool checked) {
        if (!refreshing_) wizard_->setRow1names(checked);
    });

    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(10, 20, 10, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(cmbFileType_, 0, 1, 1, 2);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(txtSourceFile_, 1, 1);
    grid->addWidget(locate, 1, 2);
    grid->addWidget(row1names_, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return body;
}

void process_scrub_list::locateSource() {
    const std::filesystem::path start = wizard_->sourcePickerStart();
    const std::string filter = wizard_->sourceFilter();
    SourcePickerTexts texts{qt(kSourcePickerTitle), qt(filter) + ";;All files (*)",
                            qt(kSourcePickerPrompt), qt(kSourcePickerConfirm)};
    const QString chosen = sourcePicker()(this, texts, QString::fromStdString(start.string()));
    if (chosen.isEmpty()) return;
    wizard_->sourceChosen(fsPath(chosen), start);
    refresh();
    txtSourceFile_->setFocus();
}

// --- Page 2 ---

void process_scrub_list::fitPreviewColumns() {
    const int columns = previewModel_->columnCount();
    if (columns < 1 || previewGrid_->model() != previewModel_) return;
    QHeaderView* header = previewGrid_->horizontalHeader();
    const int last = columns - 1;
    int others = 0;
    for (int column = 0; column < last; ++column) others += header->sectionSize(column);
    // The font is fixed-width: the line of the most characters is the widest.
    int text = 0;
    if (const int row = previewModel_->longestRow(last); row >= 0)
        text = QFontMetrics(previewGrid_->font())
                   .horizontalAdvance(previewModel_->index(row, last).data().toString()) +
               2 * previewGrid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    header->resizeSection(last, std::max(text, previewGrid_->viewport()->width() - others));
}

QWidget* process_scrub_list::buildPage2() {
    auto* body = new QWidget(this);
    previewGrid_ = new framework::stdgrid(body);
    previewGrid_->setObjectName("Stdgrid1");
    previewGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole lines, however long: the phone and e-mail columns of a real list lie far right.
    previewGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    previewGrid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewGrid_->setWordWrap(false);
    previewGrid_->setTextElideMode(Qt::ElideNone);
    previewGrid_->horizontalHeader()->setStretchLastSection(false);
    // A caption centred over a line of hundreds of characters would stand out of sight.
    previewGrid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    previewGrid_->viewport()->installEventFilter(
        new ResizeWatch([this] { fitPreviewColumns(); }, previewGrid_));
    // The line number is a column of its own; a row header over a million rows only costs.
    previewGrid_->verticalHeader()->hide();
    previewGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    previewGrid_->setFont(fixedFont());
    previewModel_ = new WorkTableModel(this);

    auto* group = new QGroupBox("Field Delimiter:", body);
    group->setObjectName("delimiter");
    delimiterGroup_ = new QButtonGroup(this);
    auto* options = new QGridLayout(group);
    const std::pair<const char*, const char*> names[] = {{"Comma", "optComma"},
                                                         {"Tab", "optTab"},
                                                         {"Semi-Colon", "optSemiColon"},
                                                         {"Other Character:", "optOther"}};
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(names[i].first, group);
        option->setObjectName(names[i].second);
        delimiterGroup_->addButton(option, i);
        options->addWidget(option, i, 0);
    }
    txtOtherChar_ = new framework::stdtextbox(group);
    txtOtherChar_->setObjectName("txtOtherChar");
    txtOtherChar_->setMaxLength(1);
    txtOtherChar_->setFixedWidth(40);
    options->addWidget(txtOtherChar_, 3, 1);
    options->setColumnStretch(2, 1);
    connect(delimiterGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || refreshing_) return;
        wizard_->setDelimiter(static_cast<DelimiterOption>(id));
        refresh();
        if (wizard_->otherEnabled()) txtOtherChar_->setFocus();
    });
    connect(txtOtherChar_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!refreshing_) wizard_->setOtherCharacter(text.toStdString());
    });

    auto* step2 = new framework::stdlabel("Step 2:", body);
    QFont bold = step2->font();
    bold.setBold(true);
    step2->setFont(bold);
    row1names2_ = new framework::stdcheckbox(body);
    row1names2_->setObjectName("row1names2");
    row1names2_->setText("Field Names are in Row 1");
    connect(row1names2_, &QCheckBox::toggled, this, [this](bool checked) {
        if (!refreshing_) wizard_->setPage2Header(checked);
    });

    auto* side = new QVBoxLayout;
    side->setSpacing(10);
    side->addWidget(group);
    side->addSpacing(6);
    side->addWidget(step2);
    side->addWidget(row1names2_);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(previewGrid_, 1);
    layout->addLayout(side);
    return body;
}

// --- Page 3 ---

QWidget* process_scrub_list::buildPage3() {
    auto* body = new QWidget(this);
    List1_ = new QListWidget(body);
    List1_->setObjectName("List1");
    List1_->setFont(fixedFont());
    List1_->setUniformItemSizes(true);
    List1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(List1_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (refreshing_ || row < 0) return;
        wizard_->fixedWidth().selectLine(row + 1);
        const QSignalBlocker block(Stdtextbox1_);
        Stdtextbox1_->setText(qt(wizard_->fixedWidth().selectionBox()));
    });

    auto* hint = new framework::stdlabel(
        "Hightlight text in the line below and click 'Add Field' to define field...", body);
    Stdtextbox1_ = new framework::stdtextbox(body);
    Stdtextbox1_->setObjectName("Stdtextbox1");
    Stdtextbox1_->setReadOnly(true);
    Stdtextbox1_->setFont(fixedFont());

    // The list and the box show a line's whole window of characters, none cut off.
    const QFontMetrics fixed(fixedFont());
    const int window = fixed.horizontalAdvance(QString(FixedWidthPage::kDispWidth, 'W'));
    List1_->setMinimumWidth(window + 2 * List1_->frameWidth() +
                            List1_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    Stdtextbox1_->setMinimumWidth(window + 16);  // its frame, padding and cursor

    auto scroll = [this](void (FixedWidthPage::*step)()) {
        return [this, step] {
            (wizard_->fixedWidth().*step)();
            updatelistbox();
            Stdtextbox1_->setFocus();
        };
    };
    struct ScrollDef {
        const char* name;
        const char* text;
        const char* tip;
        void (FixedWidthPage::*move)();
    };
    const ScrollDef scrolls[] = {
        {"btnScrollStart", "|<", "Scroll to the start of the lines",
         &FixedWidthPage::scrollToStart},
        {"btnScrollLeft", "<", "Scroll left", &FixedWidthPage::scrollLeft},
        {"btnScrollRight", ">", "Scroll right", &FixedWidthPage::scrollRight},
        {"btnScrollEnd", ">|", "Scroll to the end of the lines", &FixedWidthPage::scrollToEnd},
    };
    auto* scrollRow = new QHBoxLayout;
    scrollRow->setSpacing(4);
    for (const ScrollDef& def : scrolls) {
        auto* made = new Button(def.text, scroll(def.move), body);
        made->setObjectName(def.name);
        made->setToolTip(def.tip);
        made->setAutoDefault(false);
        made->setFocusPolicy(Qt::NoFocus);
        made->setStyleSheet("min-width: 0px; padding: 3px 10px;");
        scrollRow->addWidget(made);
    }
    scrollRow->addStretch(1);

    lstFields_ = new QTreeWidget(body);
    lstFields_->setObjectName("lstFields");
    lstFields_->setColumnCount(3);
    lstFields_->setHeaderLabels({"Fld Name", "Pos", "Len"});
    lstFields_->setRootIsDecorated(false);
    lstFields_->setFont(fixedFont());
    lstFields_->header()->setStretchLastSection(false);
    lstFields_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstFields_->setColumnWidth(1, 56);
    lstFields_->setColumnWidth(2, 56);
    auto* add = button(
        "\\<Add Field", "addfield", [this] { addField(); }, body);
    auto* remove = button(
        "\\<Remove Field", "removebutton", [this] { removeField(); }, body);
    // A field name of ten characters beside the two number columns, and room for the two
    // buttons under the list.
    lstFields_->setFixedWidth(std::max(fixed.horizontalAdvance(QString(10, 'W')) + 2 * 56 + 24,
                                       add->sizeHint().width() + remove->sizeHint().width() + 6));

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(List1_, 1);
    left->addLayout(scrollRow);
    left->addWidget(hint);
    left->addWidget(Stdtextbox1_);
    auto* fieldButtons = new QHBoxLayout;
    fieldButtons->addWidget(add);
    fieldButtons->addWidget(remove);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(lstFields_, 1);
    right->addLayout(fieldButtons);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    return body;
}

void process_scrub_list::updatelistbox() {
    FixedWidthPage& page = wizard_->fixedWidth();
    const QSignalBlocker block(List1_);
    List1_->setUpdatesEnabled(false);
    List1_->clear();
    if (page.hasLines()) {
        QStringList entries;
        for (std::string_view window : page.updatelistbox()) entries.push_back(qt(window));
        List1_->addItems(entries);
        if (page.selitem() >= 1 && page.selitem() <= List1_->count())
            List1_->setCurrentRow(page.selitem() - 1);
    }
    List1_->setUpdatesEnabled(true);
    const QSignalBlocker blockBox(Stdtextbox1_);
    Stdtextbox1_->setText(page.hasLines() ? qt(page.selectionBox()) : QString());
}

void process_scrub_list::fillFieldList() {
    lstFields_->clear();
    for (const DefinedField& field : wizard_->fixedWidth().fields()) {
        auto* item = new QTreeWidgetItem(lstFields_);
        item->setText(0, QString::fromStdString(field.name));
        item->setText(1, QString::fromStdString(fourPlaces(field.start)));
        item->setText(2, QString::fromStdString(fourPlaces(field.length)));
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
    }
}

void process_scrub_list::addField() {
    const int offset = Stdtextbox1_->hasSelectedText() ? Stdtextbox1_->selectionStart() : 0;
    const int length = static_cast<int>(Stdtextbox1_->selectedText().size());
    auto definition = wizard_->fixedWidth().addField(static_cast<std::size_t>(offset),
                                                     static_cast<std::size_t>(length));
    if (definition) {
        field_definition screen(std::move(*definition), this);
        screen.exec();
    }
    fillFieldList();
    refresh();
    Stdtextbox1_->setFocus();
}

void process_scrub_list::removeField() {
    std::optional<std::size_t> selected;
    if (QTreeWidgetItem* item = lstFields_->currentItem(); item && item->isSelected())
        selected = static_cast<std::size_t>(lstFields_->indexOfTopLevelItem(item));
    wizard_->fixedWidth().removeField(selected);
    fillFieldList();
    refresh();
}

// --- Pages 4 and 5 ---

QWidget* process_scrub_list::buildFieldPage(int page) {
    const int at = page - 4;
    auto* body = new QWidget(this);
    auto* grid = new framework::stdgrid(body);
    grid->setObjectName("Stdgrid1");
    grid->setItemDelegate(new FieldRowDelegate(grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->verticalHeader()->hide();
    grid->setMinimumWidth(320);
    auto* model = new FieldGridModel(*wizard_, page == 4 ? "Export" : "Scrub", this);
    fieldGrid_[at] = grid;
    fieldModel_[at] = model;
    connect(grid, &framework::_stdgrid::rowColChanged, this, [this, page] {
        showSamples(page);
        refresh();
    });
    connect(model, &FieldGridModel::ticked, this, [this] { refresh(); });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this, at, grid](const QModelIndex& index) {
                if (index.column() != 0) return;
                fieldModel_[at]->toggle(index.row());
                if (index.row() + 1 < fieldModel_[at]->rowCount())
                    grid->setCurrentIndex(fieldModel_[at]->index(index.row() + 1, 0));
                refresh();
            });

    auto* samplesLabel = new framework::stdlabel("Field Samples:", body);
    auto* list = new QListWidget(body);
    list->setObjectName("Stdlistbox1");
    list->setFocusPolicy(Qt::NoFocus);
    samplesLabel->setBuddy(list);
    samples_[at] = list;
    auto* selectAll = button(
        page == 4 ? wizard_->selectAllCaption() : "Clear \\<All", "btnSelectAll",
        [this, page] { selectAllPressed(page); }, body);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(samplesLabel);
    right->addWidget(list, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(selectAll);
    buttonRow->addStretch(1);
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(grid, 1);
    left->addLayout(buttonRow);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return body;
}

void process_scrub_list::showSamples(int page) {
    const int at = page - 4;
    QListWidget* list = samples_[at];
    list->setUpdatesEnabled(false);
    list->clear();
    const int row = fieldGrid_[at]->currentIndex().row();
    if (row >= 0)
        for (const std::string& sample : wizard_->samples(static_cast<std::size_t>(row)))
            list->addItem(qt(sample));
    list->setUpdatesEnabled(true);
}

void process_scrub_list::selectAllPressed(int page) {
    const int at = page - 4;
    if (page == 4)
        wizard_->selectAll();
    else
        wizard_->clearAll();
    fieldModel_[at]->reload();
    fieldGrid_[at]->setModel(fieldModel_[at]);
    if (fieldModel_[at]->rowCount() > 0)
        fieldGrid_[at]->setCurrentIndex(fieldModel_[at]->index(0, 0));
    showSamples(page);
    refresh();
    fieldGrid_[at]->setFocus();
}

void process_scrub_list::keyPressEvent(QKeyEvent* event) {
    const int page = currentPage();
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        (page == 4 || page == 5)) {
        if (QPushButton* selectAll = pageButton(page, "btnSelectAll")) selectAll->click();
        event->accept();
        return;
    }
    stdform::keyPressEvent(event);
}

// --- Page 6 ---

QWidget* process_scrub_list::buildPage6() {
    auto* body = new QWidget(this);
    auto* pathLabel = new framework::stdlabel("Ouput Path:", body);
    txtOutputPath_ = new framework::stdtextbox(body);
    txtOutputPath_->setObjectName("txtOutputPath");
    pathLabel->setBuddy(txtOutputPath_);
    auto* locate = new LocateButton([this] { locateOutput(); }, body);
    locate->setObjectName("btnLocateOutput");
    locate->setCdescription(qt(kOutputPickerPrompt));
    auto* fileLabel = new framework::stdlabel("Ouput Filename:", body);
    txtOutputFile_ = new framework::stdtextbox(body);
    txtOutputFile_->setObjectName("txtOutputFile");
    fileLabel->setBuddy(txtOutputFile_);
    auto* formatLabel = new framework::stdlabel("Ouput Format:", body);
    cboExportFormat_ = new QComboBox(body);
    cboExportFormat_->setObjectName("cboExportFormat");
    formatLabel->setBuddy(cboExportFormat_);

    for (auto* box : {txtOutputPath_, txtOutputFile_}) {
        connect(box, &QLineEdit::textChanged, this, [this, box](const QString& text) {
            if (refreshing_) return;
            if (box == txtOutputPath_)
                wizard_->setOutputPath(QDir::fromNativeSeparators(text).toStdString());
            else
                wizard_->setOutputFile(text.toStdString());
        });
        connect(box, &QLineEdit::editingFinished, this, [this] {
            wizard_->refresh();
            refresh();
        });
    }
    connect(cboExportFormat_, &QComboBox::activated, this, [this](int index) {
        wizard_->chooseFormat(index + 1);
        refresh();
    });

    auto* group = new QGroupBox(body);
    group->setObjectName("outputoptions");
    group->setFlat(true);
    auto* optionsLabel = new framework::stdlabel("Ouput Options:", body);
    outputoptions_ = new QButtonGroup(this);
    auto* optionRow = new QHBoxLayout(group);
    optionRow->setContentsMargins(0, 0, 0, 0);
    const OutputOption choices[] = {OutputOption::ValidOnly, OutputOption::InvalidWithCodes,
                                    OutputOption::AllWithCodes};
    for (OutputOption choice : choices) {
        auto* option = new QRadioButton(qt(outputOptionCaption(choice)), group);
        option->setObjectName(QString("option%1").arg(static_cast<int>(choice)));
        outputoptions_->addButton(option, static_cast<int>(choice));
        optionRow->addWidget(option);
    }
    optionRow->addStretch(1);
    connect(outputoptions_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !refreshing_) wizard_->setOutputOption(static_cast<OutputOption>(id));
    });

    // "Add calling hours": the moment in this machine's zone (blank: now) and the state field.
    chkCallingHours_ = new framework::stdcheckbox(body);
    chkCallingHours_->setObjectName("chkCallingHours");
    chkCallingHours_->setText("Add calling hours");
    txtCallingMoment_ = new framework::stdtextbox(body);
    txtCallingMoment_->setObjectName("txtCallingMoment");
    txtCallingMoment_->setPlaceholderText("now (or MM/DD/YYYY hh:mm:ss AM)");
    auto* stateLabel = new framework::stdlabel("State Field:", body);
    stateLabel->setObjectName("lblStateField");
    cboStateField_ = new QComboBox(body);
    cboStateField_->setObjectName("cboStateField");
    // As wide as the longest field name the list offers, which arrive after the page is built.
    cboStateField_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    stateLabel->setBuddy(cboStateField_);
    connect(chkCallingHours_, &QCheckBox::toggled, this, [this](bool checked) {
        if (refreshing_) return;
        wizard_->callingHours().enabled = checked;
        refresh();
    });
    connect(txtCallingMoment_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!refreshing_) wizard_->callingHours().moment = text.toStdString();
    });
    cboStateField_->setToolTip(
        "The field holding each record's state: that state's exemption limits apply to the "
        "record, and its calling hours too when they are added.");
    connect(cboStateField_, &QComboBox::activated, this, [this](int index) {
        wizard_->setStateField(index <= 0 ? std::string()
                                          : cboStateField_->itemText(index).toStdString());
    });
    auto* hoursRow = new QHBoxLayout;
    // Its own spacing: a row nested in the grid inherits none.
    hoursRow->setSpacing(8);
    hoursRow->addWidget(chkCallingHours_);
    hoursRow->addWidget(txtCallingMoment_, 1);
    // The state field counts with calling hours or without: a row of its own, always enabled.
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(cboStateField_);
    stateRow->addStretch(1);

    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(10, 20, 10, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    grid->addWidget(pathLabel, 0, 0);
    grid->addWidget(txtOutputPath_, 0, 1);
    grid->addWidget(locate, 0, 2);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(txtOutputFile_, 1, 1, 1, 2);
    grid->addWidget(formatLabel, 2, 0);
    grid->addWidget(cboExportFormat_, 2, 1, 1, 2);
    grid->addWidget(optionsLabel, 3, 0);
    grid->addWidget(group, 3, 1, 1, 2);
    grid->addWidget(stateLabel, 4, 0);
    grid->addLayout(stateRow, 4, 1, 1, 2);
    grid->addLayout(hoursRow, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    return body;
}

void process_scrub_list::locateOutput() {
    const std::filesystem::path start = wizard_->outputPickerStart();
    const QString chosen = currentFolderPicker()(this, qt(kOutputPickerPrompt),
                                                 QString::fromStdString(start.string()));
    if (chosen.isEmpty()) return;
    wizard_->outputChosen(fsPath(chosen), start);
    refresh();
    txtOutputPath_->setFocus();
}

// --- Every page ---

void process_scrub_list::refresh() {
    if (!wizard_ || !pages_) return;
    refreshing_ = true;
    const ScrubWizard& w = *wizard_;
    txtStepCaption_->setText(qt(w.stepCaption()));
    lblInstructions_->setText(qt(w.instructions()));
    switch (currentPage()) {
        case 1: {
            if (cmbFileType_->currentIndex() != w.fileType())
                cmbFileType_->setCurrentIndex(w.fileType());
            const QString file = QDir::toNativeSeparators(qt(w.sourceFile()));
            if (txtSourceFile_->text() != file) txtSourceFile_->setText(file);
            row1names_->setChecked(w.row1names());
            row1names_->setEnabled(w.row1namesEnabled());
            pageButton(1, "btnNext")->setEnabled(w.page1NextEnabled());
            break;
        }
        case 2:
            if (QAbstractButton* option = delimiterGroup_->button(static_cast<int>(w.delimiter())))
                option->setChecked(true);
            txtOtherChar_->setEnabled(w.otherEnabled());
            if (txtOtherChar_->text() != qt(w.otherCharacter()))
                txtOtherChar_->setText(qt(w.otherCharacter()));
            row1names2_->setChecked(w.page2Header());
            break;
        case 3:
            pageButton(3, "btnNext")->setEnabled(wizard_->fixedWidth().nextEnabled());
            pageButton(3, "removebutton")->setEnabled(wizard_->fixedWidth().removeEnabled());
            break;
        case 4:
        case 5: {
            const int page = currentPage();
            framework::stdgrid* grid = fieldGrid_[page - 4];
            grid->highlightCurrent();
            grid->viewport()->update();
            pageButton(page, "btnNext")
                ->setEnabled(page == 4 ? w.page4NextEnabled() : w.page5NextEnabled());
            if (page == 4)
                pageButton(4, "btnSelectAll")
                    ->setText(framework::accessCaption(w.selectAllCaption()));
            break;
        }
        case 6: {
            const QString path = QDir::toNativeSeparators(qt(w.outputPath()));
            if (txtOutputPath_->text() != path) txtOutputPath_->setText(path);
            if (txtOutputFile_->text() != qt(w.outputFile()))
                txtOutputFile_->setText(qt(w.outputFile()));
            cboExportFormat_->setCurrentIndex(w.outputFormat() - 1);
            if (QAbstractButton* option =
                    outputoptions_->button(static_cast<int>(w.outputOption())))
                option->setChecked(true);
            pageButton(6, "btnFinish")->setEnabled(w.finishEnabled());
            const ScrubWizard::CallingHoursPage& hours = w.callingHours();
            chkCallingHours_->setChecked(hours.enabled);
            txtCallingMoment_->setEnabled(hours.enabled);
            if (txtCallingMoment_->text() != qt(hours.moment))
                txtCallingMoment_->setText(qt(hours.moment));
            QStringList fields{"(none)"};
            for (const std::string& name : w.stateFieldChoices()) fields << qt(name);
            QStringList shown;
            for (int i = 0; i < cboStateField_->count(); ++i) shown << cboStateField_->itemText(i);
            if (shown != fields) {
                cboStateField_->clear();
                cboStateField_->addItems(fields);
            }
            const int at = w.stateField().empty() ? 0 : fields.indexOf(qt(w.stateField()));
            cboStateField_->setCurrentIndex(at < 0 ? 0 : at);
            break;
        }
        default:
            break;
    }
    refreshing_ = false;
    stdform::refresh();
}

}  // namespace norvane::scrub
