#include "framework/widgets/file_open_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include "framework/widgets/dialog_owner.h"

namespace norvane::framework {
namespace {

// Room for the name, size, type and date columns and a whole filter, where the screen has it.
constexpr QSize kPickerSize(860, 520);

}  // namespace

void fitFileDialog(QFileDialog& dialog) {
    QSize size = kPickerSize;
    if (QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen()
                                                : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    if (auto* types = dialog.findChild<QComboBox*>("fileTypeCombo"))
        types->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (auto* files = dialog.findChild<QTreeView*>("treeView")) {
        // The name takes what the size, type and date columns leave.
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    standAboveOwner(dialog);
}

QString openFileDialog(QWidget* parent, const FileOpenTexts& texts, const QString& start) {
    QFileDialog dialog(parent, texts.title, start, texts.filter);
    dialog.setObjectName("fileOpenDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::FileName, texts.prompt);
    dialog.setLabelText(QFileDialog::Accept, texts.confirm);
    // The dialog captions its button "Open" while a folder is typed or picked (the button then
    // opens that folder); the screen's confirm caption stays.
    QPushButton* confirm = nullptr;
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox"))
        confirm = buttons->button(QDialogButtonBox::Open);
    auto keepCaption = [confirm, &texts] {
        if (confirm && confirm->text() != texts.confirm) confirm->setText(texts.confirm);
    };
    if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"))
        QObject::connect(name, &QLineEdit::textChanged, &dialog, keepCaption);
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, keepCaption);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, keepCaption);
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace norvane::framework
