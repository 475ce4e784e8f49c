#include "imports/screens/import_screen_parts.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <system_error>

#include "framework/widgets/file_open_dialog.h"
#include "framework/widgets/qt_text.h"
#include "framework/widgets/std_form.h"

namespace norvane::imports {

QString platformPicker(QWidget* parent, const ImportFilePickerTexts& texts, const QString& start) {
    return framework::openFileDialog(parent, texts, start);
}

std::filesystem::path pickImportFile(const ImportFilePicker& picker, QWidget* parent,
                                     const ImportFilePickerTexts& texts,
                                     const std::filesystem::path& start) {
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    const QString chosen = picker(parent, texts, QString::fromStdString(start.string()));
    if (!before.empty()) std::filesystem::current_path(before, ec);
    if (chosen.isEmpty()) return {};
    return QDir::fromNativeSeparators(chosen).toStdString();
}

store::WorkFolder programWorkFolder() {
    std::filesystem::path data = framework::stdform::dataFolder().lexically_normal();
    if (!data.has_filename()) data = data.parent_path();
    return store::WorkFolder{data.parent_path()};
}

ImportFileRows importFileRows(QWidget* screen, const char* pathCaption, const char* fileCaption,
                              std::function<void()> pick,
                              std::function<void(const QString&)> nameTyped) {
    ImportFileRows rows;
    auto* pathLabel = new framework::stdlabel(pathCaption, screen);
    pathLabel->setObjectName("lblImportPath");
    rows.txtImportPath = new framework::stdtextbox(screen);
    rows.txtImportPath->setObjectName("txtImportPath");
    rows.txtImportPath->setReadOnly(true);
    rows.txtImportPath->setFocusPolicy(Qt::NoFocus);
    // Shown only: drawn as a box that cannot be typed into.
    rows.txtImportPath->setStyleSheet("background: #f1f2f4; color: #3d4752;");
    rows.txtImportPath->setMinimumWidth(380);
    pathLabel->setBuddy(rows.txtImportPath);

    auto* fileLabel = new framework::stdlabel(fileCaption, screen);
    fileLabel->setObjectName("lblFileName");
    rows.Stdtextbox1 = new framework::stdtextbox(screen);
    rows.Stdtextbox1->setObjectName("Stdtextbox1");
    fileLabel->setBuddy(rows.Stdtextbox1);
    QObject::connect(rows.Stdtextbox1, &QLineEdit::textChanged, screen, std::move(nameTyped));

    rows.Folderselect1 = new FilePickerButton(std::move(pick), screen);
    rows.Folderselect1->setObjectName("Folderselect1");
    rows.Folderselect1->setCfield("Stdtextbox1");
    rows.Folderselect1->setFocusPolicy(Qt::NoFocus);
    rows.Folderselect1->setAutoDefault(false);
    // A square picture button beside the box.
    rows.Folderselect1->setStyleSheet("min-width: 0px; padding: 4px 7px;");

    rows.layout = new QGridLayout;
    rows.layout->setHorizontalSpacing(10);
    rows.layout->setVerticalSpacing(8);
    rows.layout->addWidget(pathLabel, 0, 0);
    rows.layout->addWidget(rows.txtImportPath, 0, 1, 1, 2);
    rows.layout->addWidget(fileLabel, 1, 0);
    rows.layout->addWidget(rows.Stdtextbox1, 1, 1);
    rows.layout->addWidget(rows.Folderselect1, 1, 2);
    rows.layout->setColumnStretch(1, 1);
    return rows;
}

void showImportFileBoxes(const ImportFileRows& rows, const ImportFileBoxes& boxes) {
    {
        const QSignalBlocker block(rows.txtImportPath);
        rows.txtImportPath->setText(QDir::toNativeSeparators(framework::qt(boxes.txtImportPath)));
        rows.txtImportPath->setCursorPosition(0);
    }
    if (rows.Stdtextbox1->text().toStdString() != boxes.Stdtextbox1) {
        const QSignalBlocker block(rows.Stdtextbox1);
        rows.Stdtextbox1->setText(framework::qt(boxes.Stdtextbox1));
    }
}

framework::ScreenButton* screenButton(std::string_view caption, const char* name,
                                      std::function<void()> click, QWidget* parent) {
    auto* button = new framework::ScreenButton(caption, std::move(click), parent);
    button->setObjectName(name);
    return button;
}

framework::stdlabel* sectionHeading(const char* caption, const char* name, QWidget* parent) {
    auto* heading = new framework::stdlabel(caption, parent);
    heading->setObjectName(name);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

QFrame* buttonRule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setObjectName("rule");
    return rule;
}

QVBoxLayout* importScreenLayout(QWidget* screen, int spacing) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace norvane::imports
