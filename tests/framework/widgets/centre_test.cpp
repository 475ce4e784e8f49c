// stdform::centre: a screen centres itself over the window it stands over or on the screen.
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "framework/widgets/std_form.h"

using namespace norvane::framework;

class CentreTest : public QObject {
    Q_OBJECT
  private slots:
    void centresOnTheAreaItNames_data();
    void centresOnTheAreaItNames();
};

void CentreTest::centresOnTheAreaItNames_data() {
    QTest::addColumn<CentreOn>("on");
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QString>("area");  // owner, screen, or none (it stays where it is)
    QTest::newRow("owner") << CentreOn::Owner << true << "owner";
    QTest::newRow("owner, none") << CentreOn::Owner << false << "none";
    QTest::newRow("owner or screen, owned") << CentreOn::OwnerOrScreen << true << "owner";
    QTest::newRow("owner or screen, alone") << CentreOn::OwnerOrScreen << false << "screen";
    QTest::newRow("screen, owned") << CentreOn::Screen << true << "screen";
}

void CentreTest::centresOnTheAreaItNames() {
    QFETCH(CentreOn, on);
    QFETCH(bool, owned);
    QFETCH(QString, area);
    QWidget owner;
    owner.setGeometry(40, 30, 600, 400);
    owner.show();
    QDialog window(owned ? &owner : nullptr);
    window.resize(200, 100);
    window.move(3, 4);
    stdform::centre(window, on);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint expected = area == "owner"    ? owner.frameGeometry().center()
                            : area == "screen" ? screen.center()
                                               : QPoint(3, 4) + window.rect().center();
    QCOMPARE(window.pos() + window.rect().center(), expected);
}

QTEST_MAIN(CentreTest)
#include "centre_test.moc"
