#include "imports/screens/import_screen_parts.h"

#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/std_form.h"

namespace norvane::imports {

QString platformPicker(QWidget* parent, const ImportFilePickerTexts& texts, const QString& start) {
    return framework::openFileDialog(parent, texts, start);
}

store::WorkFolder programWorkFolder() {
    std::filesystem::path data = framework::stdform::dataFolder().lexically_normal();
    if (!data.has_filename()) data = data.parent_path();
    return store::WorkFolder{data.parent_path()};
}

}  // namespace norvane::imports
