#include "framework/widgets/qt_prompter.h"

#include "framework/widgets/dialog_owner.h"
#include "framework/widgets/resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace norvane::framework {
namespace {

struct BoxButton {
    QMessageBox::StandardButton button;
    int answer;
};

// The buttons of each Windows button number, in their order on the box.
std::vector<BoxButton> buttonsOf(int buttons) {
    using B = QMessageBox;
    switch (buttons) {
        case 1:
            return {{B::Ok, box::kAnswerOk}, {B::Cancel, box::kAnswerCancel}};
        case 2:
            return {{B::Abort, 3}, {B::Retry, 4}, {B::Ignore, 5}};
        case box::kYesNoCancel:
            return {{B::Yes, box::kAnswerYes},
                    {B::No, box::kAnswerNo},
                    {B::Cancel, box::kAnswerCancel}};
        case box::kYesNo:
            return {{B::Yes, box::kAnswerYes}, {B::No, box::kAnswerNo}};
        case 5:
            return {{B::Retry, 4}, {B::Cancel, box::kAnswerCancel}};
        default:
            return {{B::Ok, box::kAnswerOk}};
    }
}

const char* pictureOf(int icon) {
    switch (icon) {
        case box::kIconStop:
            return "box_stop.svg";
        case box::kIconQuestion:
            return "box_question.svg";
        case box::kIconExclamation:
            return "box_exclamation.svg";
        case box::kIconInformation:
            return "box_information.svg";
        default:
            return nullptr;
    }
}

// Words longer than this get places to break.
constexpr qsizetype kLongWord = 24;
constexpr char16_t kZeroWidthSpace = 0x200B;

bool breaksAfter(QChar c) {
    return c == u'/' || c == u'\\' || c == u'_' || c == u'-' || c == u'.' || c == u',' ||
           c == u';' || c == u':';
}

// The text with a zero-width space after each separator of a long word, and after every
// kLongWord characters of it that have none.
QString breakableWords(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / kLongWord);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text[end].isSpace()) ++end;
        if (end - start <= kLongWord) {
            out += QStringView(text).mid(start, end - start);
        } else {
            qsizetype sinceBreak = 0;
            for (qsizetype i = start; i < end; ++i) {
                out += text[i];
                ++sinceBreak;
                // Never between the halves of a surrogate pair.
                bool pairStart = text[i].isHighSurrogate() && i + 1 < end;
                if (i + 1 < end && !pairStart &&
                    (breaksAfter(text[i]) || sinceBreak >= kLongWord)) {
                    out += QChar(kZeroWidthSpace);
                    sinceBreak = 0;
                }
            }
        }
        while (end < text.size() && text[end].isSpace()) out += text[end++];
        start = end;
    }
    return out;
}

// What the window manager's title bar takes beside the title: the window's icon and its buttons.
constexpr int kTitleBarAllowance = 150;
// The box's own frame beside its text: margins, the icon and the space after it.
constexpr int kBesideText = 110;

// Widens the box's text to its longest line, so that the lines the message breaks itself are not
// wrapped again into lines of a word or two, and the box to its title as the window manager draws
// it (bold, beside its icon and buttons); both up to three quarters of the screen.
void fitBox(QMessageBox& box, const QString& title) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (!label) return;
    QScreen* screen =
        box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const int screenWidth = screen->availableGeometry().width();
    // The box wraps anywhere beyond its own hard limit; stay within it.
    const int hardLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const int widest = std::min(screenWidth * 3 / 4, hardLimit) - kBesideText;
    const QFontMetrics text(label->font());
    int longest = 0;
    for (const QString& line : label->text().split(u'\n'))
        longest = std::max(longest, text.horizontalAdvance(line) + 2);
    QFont bold = box.font();
    bold.setBold(true);
    const int forTitle =
        QFontMetrics(bold).horizontalAdvance(title) + kTitleBarAllowance - kBesideText;
    label->setMinimumWidth(std::min(std::max(longest, forTitle), widest));
}

}  // namespace

QMessageBox::Icon QtPrompter::iconOf(int icon) {
    switch (icon) {
        case box::kIconStop:
            return QMessageBox::Critical;
        case box::kIconQuestion:
            return QMessageBox::Question;
        case box::kIconExclamation:
            return QMessageBox::Warning;
        case box::kIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QString QtPrompter::boxText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return breakableWords(shown);
}

int QtPrompter::show(const MessageBoxRequest& request) {
    QMessageBox box(dialogOwner());
    box.setObjectName("msgbox");
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(boxText(request.text));
    fitBox(box, box.windowTitle());
    box.setIcon(iconOf(request.icon));
    box.setProperty(kBoxIconProperty, request.icon);
    // The program's own drawings of the four icons, where the resources hold them.
    if (const char* picture = pictureOf(request.icon)) {
        QPixmap pixmap = resourcePicture(picture, QSize(40, 40), box.devicePixelRatio());
        if (!pixmap.isNull()) box.setIconPixmap(pixmap);
    }
    // Whatever stays on top of the others (the splash screen, the import/export screen) must
    // not hide the question.
    standAboveOwner(box);

    std::vector<BoxButton> buttons = buttonsOf(request.buttons);
    std::vector<std::pair<QPushButton*, int>> answers;
    for (const BoxButton& b : buttons) answers.emplace_back(box.addButton(b.button), b.answer);
    std::size_t defaultIndex = static_cast<std::size_t>(request.defaultButton / 256);
    if (defaultIndex >= answers.size()) defaultIndex = 0;
    box.setDefaultButton(answers[defaultIndex].first);

    int closedAnswer = answers.front().second;
    for (int preferred : {box::kAnswerCancel, box::kAnswerNo}) {
        auto found = std::find_if(answers.begin(), answers.end(),
                                  [&](const auto& a) { return a.second == preferred; });
        if (found != answers.end()) {
            box.setEscapeButton(found->first);
            closedAnswer = preferred;
            break;
        }
    }
    if (answers.size() == 1) box.setEscapeButton(answers.front().first);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, answer] : answers)
        if (button == clicked) return answer;
    return closedAnswer;
}

}  // namespace norvane::framework
