// The screens' file picker: on the screen, and with the screen's confirm caption whatever is typed
// into the name box. (Its columns and filter at the desktop's fonts are checked on screenshots.)
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "framework/widgets/file_open_dialog.h"
#include "modal_watch.h"
#include "temp_dir.h"

using namespace norvane;

class FileOpenDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void thePickerFitsTheScreenAndKeepsItsConfirmCaption();
};

void FileOpenDialogTest::thePickerFitsTheScreenAndKeepsItsConfirmCaption() {
    testing::TempDir dir;
    testing::writeFile(dir / "Spring_Campaign_2025.csv", "a,b\n");
    std::filesystem::create_directory(dir / "archive");
    bool onScreen = false;
    QStringList captions;
    testing::ModalWatch<QFileDialog> watch([&](QFileDialog* dialog) {
        onScreen = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
        auto* confirm =
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        captions << confirm->text();
        QTest::keyClicks(name, QString::fromStdString((dir / "archive").string()));
        captions << confirm->text();
        name->clear();
        QTest::keyClicks(name, "Spring");
        captions << confirm->text();
        dialog->reject();
    });
    const QString chosen = framework::openFileDialog(
        nullptr,
        {"Select Import File", "Comma Delimited Text (*.csv *.CSV *.txt *.TXT);;All files (*)",
         "Import File:", "Select"},
        QString::fromStdString(dir.path().string()));
    QVERIFY(watch.seen());
    QVERIFY(chosen.isEmpty());
    QVERIFY(onScreen);
    QCOMPARE(captions, QStringList({"Select", "Select", "Select"}));
}

QTEST_MAIN(FileOpenDialogTest)
#include "file_open_dialog_test.moc"
