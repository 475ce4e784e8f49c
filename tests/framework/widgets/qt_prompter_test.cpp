// The message box service through the real QMessageBox: titles, buttons, icons, default button,
// the " EXIT" rule, line breaks and the answer codes.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "framework/widgets/qt_prompter.h"
#include "modal_watch.h"

using namespace norvane::framework;
using norvane::testing::ModalWatch;

namespace {

struct ShownBox {
    QString title;
    QString text;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int icon = -1;
    bool hasPicture = false;
};

QList<QMessageBox::StandardButton> buttonsOf(QMessageBox* box) {
    QList<QMessageBox::StandardButton> out;
    for (QAbstractButton* button : box->buttons()) out << box->standardButton(button);
    std::sort(out.begin(), out.end());
    return out;
}

// Shows the box through `show`, records it and presses `press` (NoButton: closes it by Esc).
int showAndPress(const std::function<int()>& show, QMessageBox::StandardButton press,
                 ShownBox* shown) {
    ModalWatch<QMessageBox> watch([&](QMessageBox* box) {
        shown->title = box->windowTitle();
        shown->text = box->text();
        shown->buttons = buttonsOf(box);
        shown->defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                    : QMessageBox::NoButton;
        shown->icon = box->property(kBoxIconProperty).toInt();
        shown->hasPicture = !box->iconPixmap().isNull();
        if (press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
    int answer = show();
    if (!watch.seen()) qWarning("no message box appeared");
    return answer;
}

}  // namespace

class QtPrompterTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installPorts({&prompter_}); }
    void cleanupTestCase() { installPorts({}); }

    void typeWordsPickTheBox_data();
    void typeWordsPickTheBox();
    void exitInTheTextRetitlesTheBox_data();
    void exitInTheTextRetitlesTheBox();
    void callsWithoutTypeAskActionConfirm();
    void answersAreTheWindowsCodes_data();
    void answersAreTheWindowsCodes();
    void carriageReturnsBreakLines();
    void textIsPlainText();

  private:
    QtPrompter prompter_;
    utilities utilities_;
};

using SB = QMessageBox::StandardButton;
using Buttons = QList<QMessageBox::StandardButton>;
Q_DECLARE_METATYPE(Buttons)

void QtPrompterTest::typeWordsPickTheBox_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("defaultButton");
    QTest::newRow("DATAINFO") << "DATAINFO"
                              << "Database Message..." << Buttons{SB::Ok} << 64 << int(SB::Ok);
    QTest::newRow("SYSERROR") << "SYSERROR"
                              << "System Error!" << Buttons{SB::Ok} << 16 << int(SB::Ok);
    QTest::newRow("QUESTION") << "QUESTION"
                              << "System Question..." << Buttons{SB::Yes, SB::No} << 32
                              << int(SB::Yes);
    QTest::newRow("BIGQUESTION") << "BIGQUESTION"
                                 << "Procedure Request..." << Buttons{SB::Yes, SB::No} << 48
                                 << int(SB::Yes);
    QTest::newRow("BIGGERQUESTIONCANCEL")
        << "BIGGERQUESTIONCANCEL"
        << "BE SURE ABOUT THIS!" << Buttons{SB::Yes, SB::No, SB::Cancel} << 16 << int(SB::Yes);
    QTest::newRow("lower case with a blank")
        << " dataerror"
        << "Data Entry Error!" << Buttons{SB::Ok} << 48 << int(SB::Ok);
}

void QtPrompterTest::typeWordsPickTheBox() {
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(Buttons, buttons);
    QFETCH(int, icon);
    QFETCH(int, defaultButton);
    std::sort(buttons.begin(), buttons.end());
    ShownBox shown;
    showAndPress(
        [&] {
            return utilities_.msgbox("Something happened.", msgtype::fromWord(type.toStdString()));
        },
        SB(defaultButton), &shown);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.buttons, buttons);
    QCOMPARE(shown.icon, icon);
    QVERIFY(shown.hasPicture);
    QCOMPARE(int(shown.defaultButton), defaultButton);
}

void QtPrompterTest::exitInTheTextRetitlesTheBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("ask users to exit") << "Please ask all users to exit the program and try again."
                                       << "Confirm to Exit...";
    QTest::newRow("exiting after a blank") << "The import is exiting now."
                                           << "Confirm to Exit...";
    QTest::newRow("Exit at the start") << "Exit when done."
                                       << "System Message...";
}

void QtPrompterTest::exitInTheTextRetitlesTheBox() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    ShownBox shown;
    int answer = showAndPress(
        [&] { return utilities_.msgbox(text.toStdString(), msgtype::kSysInfo); }, SB::Ok, &shown);
    QCOMPARE(shown.title, title);
    // The type keeps its buttons and icon.
    QCOMPARE(shown.buttons, Buttons{SB::Ok});
    QCOMPARE(shown.icon, 64);
    QCOMPARE(answer, 1);
}

void QtPrompterTest::callsWithoutTypeAskActionConfirm() {
    ShownBox shown;
    int answer = showAndPress([&] { return utilities_.msgbox(); }, SB::Yes, &shown);
    QCOMPARE(shown.title, QString("Action Confirm..."));
    QCOMPARE(shown.text, QString("Are you sure?"));
    QCOMPARE(shown.buttons, (Buttons{SB::Yes, SB::No}));
    QCOMPARE(shown.icon, 32);
    QCOMPARE(answer, 6);

    answer = showAndPress([&] { return utilities_.msgbox("Delete the file?"); }, SB::No, &shown);
    QCOMPARE(shown.title, QString("Action Confirm..."));
    QCOMPARE(answer, 7);
}

void QtPrompterTest::answersAreTheWindowsCodes_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("press");  // NoButton: Esc
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << "SYSINFO" << int(SB::Ok) << 1;
    QTest::newRow("Yes") << "QUESTION" << int(SB::Yes) << 6;
    QTest::newRow("No") << "QUESTION" << int(SB::No) << 7;
    QTest::newRow("Cancel") << "BIGQUESTIONCANCEL" << int(SB::Cancel) << 2;
    QTest::newRow("Esc on Yes/No is No") << "QUESTION" << int(SB::NoButton) << 7;
    QTest::newRow("Esc on Yes/No/Cancel is Cancel")
        << "BIGQUESTIONCANCEL" << int(SB::NoButton) << 2;
    QTest::newRow("Esc on OK is OK") << "DATAERROR" << int(SB::NoButton) << 1;
}

void QtPrompterTest::answersAreTheWindowsCodes() {
    QFETCH(QString, type);
    QFETCH(int, press);
    QFETCH(int, answer);
    ShownBox shown;
    QCOMPARE(showAndPress(
                 [&] { return utilities_.msgbox("Go on?", msgtype::fromWord(type.toStdString())); },
                 SB(press), &shown),
             answer);
}

void QtPrompterTest::carriageReturnsBreakLines() {
    ShownBox shown;
    showAndPress(
        [&] {
            return utilities_.msgbox("Unable to create file: \r/x/norvane.ini\r\rPlease call.",
                                     msgtype::kFatalError);
        },
        SB::Ok, &shown);
    QCOMPARE(shown.text, QString("Unable to create file: \n/x/norvane.ini\n\nPlease call."));
    QCOMPARE(QtPrompter::boxText("a\r\nb"), QString("a\nb"));
}

void QtPrompterTest::textIsPlainText() {
    bool plain = false;
    ModalWatch<QMessageBox> watch([&](QMessageBox* box) {
        plain = box->textFormat() == Qt::PlainText;
        box->button(SB::Ok)->click();
    });
    utilities_.msgbox("<b>not bold</b>", msgtype::kSysInfo);
    QVERIFY(watch.seen());
    QVERIFY(plain);
}

QTEST_MAIN(QtPrompterTest)
#include "qt_prompter_test.moc"
