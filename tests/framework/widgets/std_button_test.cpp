// The screen button: its caption in the program's form, its click running the screen's function,
// and the Enter key in a box of the screen, which never presses it.
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "framework/widgets/std_button.h"

using namespace norvane::framework;

class ScreenButtonTest : public QObject {
    Q_OBJECT
  private slots:
    void clickRunsTheScreensFunction();
    void enterInABoxDoesNotPressIt();
};

void ScreenButtonTest::clickRunsTheScreensFunction() {
    QDialog dialog;
    int clicks = 0;
    ScreenButton button(
        "\\<Import", [&] { ++clicks; }, &dialog);
    QCOMPARE(button.text(), QString("&Import"));
    button.click();
    QCOMPARE(clicks, 1);
}

void ScreenButtonTest::enterInABoxDoesNotPressIt() {
    // A dialog's buttons are default buttons unless told otherwise: a plain one beside it shows
    // that the Enter key reaches the buttons at all.
    for (bool screenButton : {true, false}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* box = new QLineEdit(&dialog);
        layout->addWidget(box);
        int clicks = 0;
        QPushButton* button = screenButton ? new ScreenButton(
                                                 "\\<Start", [&] { ++clicks; }, &dialog)
                                           : new QPushButton("Start", &dialog);
        if (!screenButton) QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        layout->addWidget(button);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(clicks, screenButton ? 0 : 1);
        QCOMPARE(button->autoDefault(), !screenButton);
    }
}

QTEST_MAIN(ScreenButtonTest)
#include "std_button_test.moc"
