#pragma once
// The file picker of the screens: Qt's own dialog for one existing file, so that the screen's
// prompt and confirm button can be set (the platform's native dialogs take neither).

#include <QString>

class QWidget;

namespace norvane::framework {

struct FileOpenTexts {
    QString title;
    QString filter;   // "Text Files (*.txt);;All Files (*)"
    QString prompt;   // the file name label
    QString confirm;  // the accept button
};

// The file chosen, starting in `start`; empty when the person cancels.
QString openFileDialog(QWidget* parent, const FileOpenTexts& texts, const QString& start);

}  // namespace norvane::framework
