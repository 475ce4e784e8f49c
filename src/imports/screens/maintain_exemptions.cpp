#include "imports/screens/maintain_exemptions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "framework/clock.h"
#include "imports/company_list.h"
#include "imports/exemption_list.h"
#include "imports/screens/maintain_exemptions_import.h"

namespace norvane::imports {
namespace {

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

maintain_exemptions::maintain_exemptions(QWidget* parent) : stdform(parent) {
    setObjectName("maintain_exemptions");
    setWindowTitle("Maintain Exemptions");
    setModal(true);
    auto session = this->session();
    Status failed = Status::ok();
    if (!session.isOk()) {
        failed = session.status();
    } else if (auto buffered = (*session)->buffered("EXEMPTS"); !buffered.isOk()) {
        failed = buffered.status();
    } else {
        failed = (*buffered)->setOrder(kExemptionColumns[kExemptionOpeningColumn].order);
        if (failed.isOk()) table_ = *buffered;
    }
    if (!table_) {
        Utilities.msgbox("The exemptions cannot be opened:\r" + failed.message(),
                         framework::msgtype::kSysError);
        return;
    }
    build();
    stdcontrols1_->setCalias("EXEMPTS", *session);
    refresh();
}

int maintain_exemptions::exec() {
    if (!opened()) return QDialog::Rejected;
    return stdform::exec();
}

void maintain_exemptions::build() {
    std::vector<framework::GridColumn> columns;
    for (const auto& column : kExemptionColumns)
        columns.push_back({qt(column.heading), std::string(column.field), true});
    grid_ = new framework::stdgrid(this);
    grid_->setObjectName("grdExempts");
    model_ = new framework::BufferedTableModel(table_, std::move(columns), this);
    grid_->setItemDelegate(new framework::FieldDelegate(grid_, 1));
    grid_->setModel(model_);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    for (auto [column, width] :
         {std::pair{0, 80}, {1, 110}, {2, 50}, {3, 100}, {4, 100}, {5, 250}, {6, 100}})
        grid_->setColumnWidth(column, width);
    grid_->setMinimumSize(810, 360);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortBy(column); });

    searchLabel_ =
        new framework::stdlabel(qt(kExemptionColumns[kExemptionOpeningColumn].searchLabel), this);
    searchLabel_->setObjectName("lblSearch");
    searchLabel_->setMinimumWidth(
        searchLabel_->fontMetrics().horizontalAdvance("Area Code/Phone Search:") + 4);
    Stdtextbox1_ = new framework::stdtextbox(this);
    Stdtextbox1_->setObjectName("Stdtextbox1");
    Stdtextbox1_->setMinimumWidth(220);
    Stdtextbox1_->installEventFilter(this);
    searchLabel_->setBuddy(Stdtextbox1_);

    auto* countLabel = new framework::stdlabel("Exemptions:", this);
    countLabel->setObjectName("lblCount");
    exempt_records_ = new framework::stdlabel(this);
    exempt_records_->setObjectName("exempt_records");
    exempt_records_->setText(QString());
    exempt_records_->setMinimumWidth(90);

    auto* instructions = new framework::stdlabel(
        "Kind: P purchase or transaction, I inquiry or application, C written consent. Click a "
        "column header to change the sort order...",
        this);
    instructions->setObjectName("lblInstructions");

    stdcontrols1_ = new framework::stdcontrols(this);
    stdcontrols1_->setCaption(framework::stdcontrols::Button::Exit, "\\<Close");
    stdcontrols1_->setClick(framework::stdcontrols::Button::Add, [this] { add(); });
    // The count shows what is stored, so it is shown again after a save.
    stdcontrols1_->setClick(framework::stdcontrols::Button::Save, [this] {
        stdcontrols1_->saveClick();
        refresh();
    });
    binding_ = new framework::GridBinding(grid_, model_, stdcontrols1_, [this] { refresh(); });
    importbutton_ = new framework::ScreenButton(
        "\\<Import", [this] { openImport(); }, this);
    importbutton_->setObjectName("importbutton");
    importbutton_->setToolTip("Click to import a file of exemptions...");

    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel_);
    search->addWidget(Stdtextbox1_);
    search->addStretch(1);
    search->addWidget(countLabel);
    search->addWidget(exempt_records_);

    auto* bar = new QHBoxLayout;
    bar->addWidget(importbutton_);
    bar->addStretch(1);
    bar->addWidget(stdcontrols1_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    layout->addLayout(search);
    layout->addWidget(grid_, 1);
    layout->addWidget(instructions);
    layout->addLayout(bar);
    resize(870, 520);
}

void maintain_exemptions::refresh() {
    if (!table_) return;
    binding_->refreshGrid();
    auto count = table_->recordCount();
    exempt_records_->setText(count.isOk() ? qt(cdncCountText(*count)) : QString());
    stdcontrols1_->navupdate();
    stdform::refresh();
}

void maintain_exemptions::sortBy(int column) {
    if (column < 0 || column >= static_cast<int>(kExemptionColumns.size())) return;
    // A heading takes no focus: an edit still open in a cell is finished first.
    if (QWidget* focus = QApplication::focusWidget();
        focus && focus != grid_ && grid_->isAncestorOf(focus))
        grid_->setFocus(Qt::OtherFocusReason);
    Status sorted = sortExemptionList(*table_, static_cast<std::size_t>(column));
    if (!sorted.isOk()) {
        stdcontrols1_->reportCommitFailure(sorted);
        refresh();
        return;
    }
    searchLabel_->setText(qt(kExemptionColumns[static_cast<std::size_t>(column)].searchLabel));
    model_->reload();
    binding_->showCurrent(0);
    refresh();
}

void maintain_exemptions::search() {
    auto found = searchCompanyList(*table_, Stdtextbox1_->text().toStdString());
    if (!found.isOk()) stdcontrols1_->reportCommitFailure(found.status());
    binding_->refreshGrid();
    binding_->showCurrent(0);
    refresh();
    grid_->setFocus(Qt::OtherFocusReason);
}

void maintain_exemptions::add() {
    stdcontrols1_->addClick();
    if (!table_->isAppended()) return;  // the row left could not be committed
    (void)fillAddedExemption(*table_, framework::today());
    binding_->refreshGrid();
    binding_->showCurrent(0);
    refresh();
    grid_->setFocus(Qt::OtherFocusReason);
}

void maintain_exemptions::openImport() {
    // The pending edit of the current row is written before the file is appended.
    Status committed = table_->commit();
    if (!committed.isOk()) {
        stdcontrols1_->reportCommitFailure(committed);
        refresh();
        return;
    }
    {
        maintain_exemptions_import screen(**session(), this);
        screen.exec();
    }
    Status reloaded = table_->setOrder(table_->order());
    if (!reloaded.isOk()) Utilities.msgbox(reloaded.message(), framework::msgtype::kSysError);
    model_->reload();
    binding_->showCurrent(0);
    refresh();
}

bool maintain_exemptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Stdtextbox1_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && table_)
        search();
    return stdform::eventFilter(watched, event);
}

}  // namespace norvane::imports
