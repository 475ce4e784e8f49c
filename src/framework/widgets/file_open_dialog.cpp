#include "framework/widgets/file_open_dialog.h"

#include <QFileDialog>

namespace norvane::framework {

QString openFileDialog(QWidget* parent, const FileOpenTexts& texts, const QString& start) {
    QFileDialog dialog(parent, texts.title, start, texts.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::FileName, texts.prompt);
    dialog.setLabelText(QFileDialog::Accept, texts.confirm);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace norvane::framework
