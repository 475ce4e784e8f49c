#include "imports/screens/import_screen_parts.h"

#include <QFileDialog>

#include "framework/widgets/std_form.h"

namespace norvane::imports {

QString platformPicker(QWidget* parent, const ImportFilePickerTexts& texts, const QString& start) {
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

store::WorkFolder programWorkFolder() {
    std::filesystem::path data = framework::stdform::dataFolder().lexically_normal();
    if (!data.has_filename()) data = data.parent_path();
    return store::WorkFolder{data.parent_path()};
}

FilePickerButton::FilePickerButton(std::function<void()> click, QWidget* parent)
    : folderselect(parent), click_(std::move(click)) {
    setToolTip("Click to select the file to import...");
}

}  // namespace norvane::imports
