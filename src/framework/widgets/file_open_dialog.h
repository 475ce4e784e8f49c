#pragma once
// The file picker of the screens: Qt's own dialog for one existing file, so that the screen's
// prompt and confirm button can be set (the platform's native dialogs take neither).

#include <QString>

class QFileDialog;
class QWidget;

namespace norvane::framework {

struct FileOpenTexts {
    QString title;
    QString filter;   // "Text Files (*.txt);;All Files (*)"
    QString prompt;   // the file name label
    QString confirm;  // the accept button
};

// The file chosen, starting in `start`; empty when the person cancels. The dialog is wide enough
// for its columns and its filter, and its confirm button keeps its caption whatever is typed.
QString openFileDialog(QWidget* parent, const FileOpenTexts& texts, const QString& start);

// Sizes a picker (not yet shown) for its columns and filter within the screen, and stands it
// above an always-on-top owner.
void fitFileDialog(QFileDialog& dialog);

}  // namespace norvane::framework
