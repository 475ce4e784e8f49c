// How the desktop draws what the logic shows, with the program's own style: message boxes that
// hold their whole text, disabled controls drawn as disabled, a grid cell's editor that shows the
// whole height of its text.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyleOptionFrame>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "framework/ports.h"
#include "framework/utilities.h"
#include "framework/widgets/qt_prompter.h"
#include "framework/widgets/std_grid.h"
#include "modal_watch.h"
#include "program/screens/desktop_style.h"

using namespace norvane;
using norvane::testing::ModalWatch;

// Qt Test runs the private slots: initTestCase once before the tests, cleanupTestCase once after
// them, and each other slot once per row of the _data slot that shares its name. The rows reach a
// test through QFETCH by column name and type, so both must match the addColumn calls.
class DesktopLookTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    // Empty ports replace the pointer to prompter_, which would otherwise outlive the test object
    // that owns it.
    void cleanupTestCase() { framework::installPorts({}); }
    void messageBoxesHoldTheirWholeText_data();
    void messageBoxesHoldTheirWholeText();
    void messageBoxesKeepTheirOwnLinesAndTitle_data();
    void messageBoxesKeepTheirOwnLinesAndTitle();
    void disabledControlsAreDrawnDisabled_data();
    void disabledControlsAreDrawnDisabled();
    void gridEditorsShowTheirWholeText_data();
    void gridEditorsShowTheirWholeText();

  private:
    // The real Qt prompter is used, because the tests measure actual QMessageBox widgets.
    framework::QtPrompter prompter_;
};

// The style is applied before a test creates its first widget, so each one is measured and drawn
// the way the program shows it.
void DesktopLookTest::initTestCase() {
    program::applyDesktopStyle(*qApp);
    framework::installPorts({&prompter_});
}

// The rows go from a single short word to text that cannot fit on one line. The path and the run
// of 300 X contain no blank, so wrapping at blanks alone cannot fit them into the box.
void DesktopLookTest::messageBoxesHoldTheirWholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    const QString longPath =
        "/home/operator/call-centre/national-registry/downloads/2026-12-22/"
        "Full_Area_Code_Files_For_Subscription_Account_0000123456789.zip";
    QTest::newRow("compress question")
        << "You have indicated that you want to compress the National DNC table.\rThis process "
           "add a significant amount of time to the import process.\r\rAre you sure you want to "
           "continue?"
        << "BIGQUESTION";
    QTest::newRow("missing file")
        << "FULL_AREA_CODE_FILES_FOR_SUBSCRIPTION_ACCOUNT_0000123456789.ZIP does not exist in the "
           "default NDNC path!\r\rPlease select another file..."
        << "DATAERROR";
    QTest::newRow("a path longer than the screen")
        << "Unable to write file: \r" + longPath + "/" + longPath + "\r\rAccess denied."
        << "FATALERROR";
    QTest::newRow("one word wider than the screen")
        << "The file " + QString(300, 'X') + " cannot be read."
        << "SYSERROR";
    QTest::newRow("one short line") << "Done."
                                    << "SYSINFO";
}

// msgbox blocks until the box is closed, so the watch is set up first and its callback does the
// measuring while the box is open. The checks wait until msgbox has returned: a failing QVERIFY
// returns only from the function it stands in, so inside the callback it would leave the box open.
void DesktopLookTest::messageBoxesHoldTheirWholeText() {
    QFETCH(QString, text);
    QFETCH(QString, type);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect room, needed, frame;
    ModalWatch<QMessageBox> watch([&](QMessageBox* box) {
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            // The inner width of the label fixes where the text wraps. The rectangle below is
            // 100000 pixels high so that height sets no limit and the result is what the wrapped
            // text really needs.
            room = label->contentsRect();
            // Laid out as the label lays it out: word-wrapped in the label's width.
            needed = QFontMetrics(label->font())
                         .boundingRect(QRect(0, 0, room.width(), 100000),
                                       int(label->alignment()) | Qt::TextWordWrap, label->text());
        }
        // The frame geometry includes the title bar and borders, which also have to fit on the
        // screen.
        frame = box->frameGeometry();
        // Any button will do: the click ends the modal loop and lets msgbox return.
        box->buttons().front()->click();
    });
    framework::utilities().msgbox(text.toStdString(),
                                  framework::msgtype::fromWord(type.toStdString()));
    // Without a box the rectangles would stay empty and the size comparisons would pass, so its
    // appearance is checked first.
    QVERIFY(watch.seen());
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             qPrintable(QString("the text needs %1x%2, its label has %3x%4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(room.width())
                            .arg(room.height())));
    // No wider than a sensible share of the screen, and within it.
    QVERIFY2(frame.width() <= screen.width() * 3 / 4, qPrintable(QString::number(frame.width())));
    QVERIFY(frame.height() <= screen.height());
}

// The first two rows carry line breaks of their own, written as \r, and the lines between them
// should not be wrapped again. The last row turns the problem round: its text is short, so the
// title has to set the width.
void DesktopLookTest::messageBoxesKeepTheirOwnLinesAndTitle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::newRow("duplicates question")
        << "By not choosing to remove existing records before importing new data,\ryou run the "
           "risk of importing duplicate records. While duplicate records\rwill not affect "
           "scrubbing activities, it will affect record counts.\r\rAre you sure you want to "
           "continue?"
        << "BIGGERQUESTION";
    QTest::newRow("subscription notice")
        << "Your FTC Download Subscription will expire in 12 days.\rPlease visit the Do Not Call "
           "Registry website to renew your subscription!\r\rhttps://telemarketing.donotcall.gov"
        << "SYSINFO";
    QTest::newRow("a short box with a long title") << "Data has been saved."
                                                   << "DATAINFO";
}

// A line the message breaks itself stays one line where the screen has room for it, and the
// title fits beside the window manager's icon and buttons.
void DesktopLookTest::messageBoxesKeepTheirOwnLinesAndTitle() {
    QFETCH(QString, text);
    QFETCH(QString, type);
    // The width sets the limit below. On a screen with 1920 usable pixels it is 1920 * 3 / 4 - 120
    // = 1320, so a 900 pixel line must get its full 900, while a 1500 pixel line passes with 1320.
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    int room = 0, longest = 0, width = 0, titleWidth = 0;
    ModalWatch<QMessageBox> watch([&](QMessageBox* box) {
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            room = label->contentsRect().width();
            // The messages are written with \r but split here at \n, so this relies on the
            // prompter having converted the breaks. Otherwise the whole message would count as one
            // long line.
            for (const QString& line : label->text().split(u'\n'))
                longest = std::max(longest, label->fontMetrics().horizontalAdvance(line));
        }
        // The font of the title bar is not available from the box, so the title is measured in the
        // bold form of the box's own font.
        QFont bold = box->font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        width = box->width();
        box->buttons().front()->click();
    });
    framework::utilities().msgbox(text.toStdString(),
                                  framework::msgtype::fromWord(type.toStdString()));
    QVERIFY(watch.seen());
    // Three quarters of the screen, less the icon and the margins, is the widest a line gets.
    QVERIFY2(room >= std::min(longest, screen * 3 / 4 - 120),
             qPrintable(QString("a line needs %1, the label has %2").arg(longest).arg(room)));
    // A title 200 pixels wide therefore needs a box of at least 320.
    QVERIFY2(width >= titleWidth + 120,
             qPrintable(QString("the title needs %1, the box is %2").arg(titleWidth).arg(width)));
}

// The darkest grey level the widget draws: its text, for a control with a caption.
int darkest(QWidget& widget) {
    // grab renders the widget into a pixmap without it being shown, and the image form gives
    // access to single pixels.
    QImage image = widget.grab().toImage();
    // The search starts at white, the highest grey level, so any darker pixel lowers it.
    int level = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) level = std::min(level, qGray(image.pixel(x, y)));
    return level;
}

// The test compares these words literally. "button" is what its last else stands for, so a new
// kind needs a branch of its own or it would be tested as a push button.
void DesktopLookTest::disabledControlsAreDrawnDisabled_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("check box") << "check";
    QTest::newRow("label") << "label";
    QTest::newRow("button") << "button";
    QTest::newRow("text box") << "edit";
}

// Builds the same control twice, enabled and disabled, and compares first the palette and then the
// drawn pixels. The palette alone would not show whether the style really uses the disabled
// colours when it paints.
void DesktopLookTest::disabledControlsAreDrawnDisabled() {
    QFETCH(QString, kind);
    auto make = [&](bool enabled) -> std::unique_ptr<QWidget> {
        std::unique_ptr<QWidget> widget;
        if (kind == "check")
            widget = std::make_unique<QCheckBox>("Compress National DNC table");
        else if (kind == "label")
            widget = std::make_unique<QLabel>("Compress National DNC table");
        else if (kind == "edit")
            widget = std::make_unique<QLineEdit>("Compress National DNC table");
        else
            widget = std::make_unique<QPushButton>("Compress National DNC table");
        widget->setEnabled(enabled);
        // The size is taken from the caption, so the whole text is in the picture that darkest
        // examines.
        widget->adjustSize();
        return widget;
    };
    auto enabled = make(true);
    auto disabled = make(false);
    // One palette holds the colours of all groups, so the disabled widget's palette also supplies
    // the active colours to compare with.
    const QPalette& palette = disabled->palette();
    // Every text colour of the disabled group differs from the active one...
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        QVERIFY2(palette.color(QPalette::Disabled, role) != palette.color(QPalette::Active, role),
                 qPrintable(QString::number(int(role))));
    // ...and the caption is drawn clearly lighter.
    const int dark = darkest(*enabled);
    const int light = darkest(*disabled);
    // Grey levels run from 0 to 255. If the enabled caption reaches 0, the darkest pixel of the
    // disabled control must be at 60 or above.
    QVERIFY2(light - dark >= 60, qPrintable(QString("%1 against %2").arg(light).arg(dark)));
}

void DesktopLookTest::gridEditorsShowTheirWholeText_data() {
    QTest::addColumn<bool>("standard");  // stdgrid, else the base grid _stdgrid
    QTest::newRow("stdgrid") << true;
    QTest::newRow("_stdgrid") << false;
}

// Opens a real cell editor in a shown grid and works out from the style how much room is left for
// text inside the line edit. The size of the editor alone would not do, since frame and margins
// take their share of it.
void DesktopLookTest::gridEditorsShowTheirWholeText() {
    QFETCH(bool, standard);
    std::unique_ptr<framework::_stdgrid> grid;
    if (standard)
        grid = std::make_unique<framework::stdgrid>();
    else
        grid = std::make_unique<framework::_stdgrid>();
    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 1), "12/22/2026");
    // The view does not take ownership of the model, which stays a local of this test.
    grid->setModel(&model);
    grid->resize(400, 200);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    grid->edit(model.index(0, 1));
    // Item views create their cell editors as children of the viewport, not of the view itself.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    // The room the line edit draws its text in, as it works it out when it paints.
    QStyleOptionFrame frame;
    // QLineEdit fills its own style option in a protected method, so the same values are set by
    // hand. initFrom covers the general widget state, while the line width has to be added and is
    // 0 for an editor without a frame.
    frame.initFrom(editor);
    frame.rect = editor->rect();
    frame.lineWidth =
        editor->hasFrame() ? editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    QRect room = editor->style()
                     ->subElementRect(QStyle::SE_LineEditContents, &frame, editor)
                     .marginsRemoved(editor->textMargins());
    const QFontMetrics metrics(editor->font());
    // Ascent plus descent is the full height of a text line without the spacing between lines.
    // With 12 and 3 pixels, for example, the editor needs 15 or letters are cut off.
    QVERIFY2(room.height() >= metrics.ascent() + metrics.descent(),
             qPrintable(QString("%1 px of room for text %2 px high in a cell %3 px high")
                            .arg(room.height())
                            .arg(metrics.ascent() + metrics.descent())
                            .arg(grid->visualRect(model.index(0, 1)).height())));
    QVERIFY(room.width() >= metrics.horizontalAdvance("12/22/2026"));
}

// Supplies main with a QApplication. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(DesktopLookTest)
#include "desktop_look_test.moc"
