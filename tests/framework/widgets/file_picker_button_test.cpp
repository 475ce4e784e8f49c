// The file picker button: its click runs the screen's own picker, never the folder picker of the
// button it looks like, and it is never a dialog's default button.
#include <QDialog>
#include <QtTest>

#include "framework/widgets/file_picker_button.h"

using namespace norvane::framework;

class FilePickerButtonTest : public QObject {
    Q_OBJECT
  private slots:
    void clickRunsTheScreensPickerOnly();
};

void FilePickerButtonTest::clickRunsTheScreensPickerOnly() {
    int folderPicks = 0;
    FolderPicker previous = folderselect::setPicker([&](QWidget*, const QString&, const QString&) {
        ++folderPicks;
        return QString("/chosen");
    });
    QDialog dialog;
    int clicks = 0;
    FilePickerButton button([&] { ++clicks; }, &dialog);
    button.click();
    folderselect::setPicker(previous);
    QCOMPARE(clicks, 1);
    QCOMPARE(folderPicks, 0);
    QVERIFY(!button.autoDefault());
    QCOMPARE(button.toolTip(), QString("Click to select the file to import..."));
}

QTEST_MAIN(FilePickerButtonTest)
#include "file_picker_button_test.moc"
