#include "framework/widgets/folder_select.h"

#include <QFileDialog>
#include <QLineEdit>

#include "framework/widgets/control_bar.h"
#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/resources.h"
#include "framework/widgets/std_form.h"

namespace norvane::framework {
namespace {

QString platformPicker(QWidget* parent, const QString& prompt, const QString& start) {
    QFileDialog dialog(parent, prompt, start);
    dialog.setObjectName("folderDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

FolderPicker& picker() {
    static FolderPicker current = platformPicker;
    return current;
}

}  // namespace

folderselect::folderselect(QWidget* parent) : _stdbtn(parent) {
    setText(QString());
    setToolTip("Click to select a folder...");
    setIcon(resourceIcon("magnify.svg", QSize(16, 16)));
    setIconSize(QSize(16, 16));
}

FolderPicker folderselect::setPicker(FolderPicker replacement) {
    FolderPicker previous = picker();
    picker() = replacement ? std::move(replacement) : FolderPicker(platformPicker);
    return previous;
}

void folderselect::onclick(const QVariant&) {
    QWidget* form = formOf(this);
    auto* box = form ? form->findChild<QLineEdit*>(cfield_) : nullptr;
    QString start = box ? box->text().trimmed() : QString();
    QString chosen = picker()(form, cdescription_, start);
    if (chosen.isEmpty()) return;
    if (box) box->setText(QDir::toNativeSeparators(chosen));
    tellBar(this);
    if (auto* standard = qobject_cast<stdform*>(form))
        standard->refresh();
    else if (form)
        form->update();
}

}  // namespace norvane::framework
