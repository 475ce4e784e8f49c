/*
 * Builds one frameless window in two forms, chosen by a flag that the constructor settles. build()
 * creates the widgets of both forms, setVersionLines() fills the three labels it left blank, and
 * the constructor then hides what the chosen form does not use. Only after that is the window
 * sized, fixed and centred, so each form gets the size of its own contents. The picture, Repair
 * and Scrub History each open a further screen that runs until it is closed.
 */
#include "program/screens/sys_about.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>

#include "framework/widgets/qt_text.h"
#include "framework/widgets/resources.h"
#include "framework/widgets/std_button.h"
#include "framework/widgets/xhyper_label.h"
#include "program/screens/maker_info.h"
#include "program/screens/program_version.h"
#include "program/screens/scrub_history.h"
#include "program/screens/sys_about_memory.h"
#include "program/screens/sys_repair.h"

namespace norvane::program {
namespace {

constexpr const char* kNotCompiled = "APPLICATION HAS NOT BEEN COMPILED!";
constexpr const char* kNoVersion = "Version: NOT AVAILABLE";
constexpr const char* kUnknownCopyright = "*** UNKNOWN COPYRIGHT ***";
constexpr const char* kLoading = "Loading Application...Please Wait...";

using framework::qt;

// The picture; a click on it runs `clicked`.
class PictureLabel : public QLabel {
  public:
    // A plain callback is enough here; a signal of its own would need Q_OBJECT and a moc pass over
    // this source file.
    PictureLabel(std::function<void()> clicked, QWidget* parent)
        : QLabel(parent), clicked_(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // The click counts on release and only inside the picture, so a press that is dragged off
        // it before release does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
    }

  private:
    std::function<void()> clicked_;
};

QLabel* line(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Without this QLabel guesses the format, and a text holding something like <b> could be
    // rendered as markup instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The optional has three cases: empty gives buttons and a modal window, true gives buttons but
// leaves the modality alone, and false gives the splash form. exec() makes the window modal in any
// case while it runs.
sys_about::sys_about(std::optional<bool> showButtons, QWidget* parent)
    : stdform(parent), showButtons_(showButtons.value_or(true)) {
    setObjectName(showButtons_ ? "sys_about" : "sys_splash");
    setWindowTitle("About QOR...");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    if (!showButtons.has_value()) setModal(true);
    build();
    setVersionLines();
    // Set before the first show, since changing the flags of a visible window hides it until it is
    // shown again.
    setWindowFlag(Qt::WindowStaysOnTopHint, !showButtons_);
    for (const char* name : {"btnClose", "btnRepair", "btnScrubHistory"}) {
        // The lookup goes by object name, so a button renamed in build() has to be renamed in this
        // list too, or findChild() returns null.
        auto* button = findChild<QPushButton*>(name);
        button->setVisible(showButtons_);
        button->setEnabled(showButtons_);
    }
    findChild<QLabel*>("lblLoading")->setVisible(!showButtons_);
    // Hidden widgets take no room in a layout, so this has to follow the setVisible() calls.
    // Centring comes last because it depends on the final size.
    adjustSize();
    setFixedSize(size());
    centre(*this, framework::CentreOn::OwnerOrScreen);
}

void sys_about::build() {
    MakerInfo maker = readMakerInfo();

    auto* picture = new PictureLabel([this] { openMemory(); }, this);
    picture->setObjectName("imgPicture");
    picture->setPixmap(framework::resourcePicture("logo.svg", QSize(223, 168), devicePixelRatio()));
    picture->setFixedSize(223, 168);
    picture->setToolTip(qt(maker.pictureTip));

    // These three labels start blank and are kept as members because setVersionLines() writes
    // their texts after build() returns.
    product_ = line(QString(), "lblProductName", this);
    QFont productFont = product_->font();
    productFont.setPointSizeF(productFont.pointSizeF() * 1.8);
    productFont.setBold(true);
    product_->setFont(productFont);
    version_ = line(QString(), "lblVersion", this);
    copyright_ = line(QString(), "lblCopyright", this);
    copyright_->setProperty("muted", true);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(product_);
    text->addWidget(version_);
    text->addWidget(copyright_);
    text->addSpacing(12);
    struct Contact {
        const std::string* value;
        const char* name;
    };
    // The entries point into the local `maker`, which outlives the loop below; the table must not
    // be kept beyond build().
    const Contact contacts[] = {
        {&maker.programmer, "lblProgrammer"},
        {&maker.company, "lblCompany"},
        {&maker.address, "lblAddress"},
        {&maker.cityStateZip, "lblCityStateZip"},
        {&maker.techSupport, "lblTechSupport"},
        {&maker.fax, "lblFax"},
        {&maker.email, "lblEmail"},
    };
    for (const Contact& contact : contacts)
        text->addWidget(line(qt(*contact.value), contact.name, this));
    text->addSpacing(8);
    auto* support = new framework::xhyperlabel("Online Support", qt(maker.supportAddress), this);
    support->setObjectName("lnkOnlineSupport");
    text->addWidget(support, 0, Qt::AlignLeft);
    text->addStretch(1);

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    body->addWidget(picture, 0, Qt::AlignTop);
    body->addLayout(text, 1);

    auto* loading = line(kLoading, "lblLoading", this);
    QFont loadingFont = loading->font();
    loadingFont.setItalic(true);
    loading->setFont(loadingFont);

    auto* close = new framework::_stdbtn("\\<Close", this);
    close->setObjectName("btnClose");
    // Enter presses Close unless another button has the focus.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* repair = new framework::_stdbtn("\\<Repair", this);
    repair->setObjectName("btnRepair");
    connect(repair, &QPushButton::clicked, this, [this] {
        // Over the modal About screen only a window of its own modality can be used.
        sys_repair screen(this);
        screen.exec();
    });

    auto* history = new framework::_stdbtn("Scrub \\<History", this);
    history->setObjectName("btnScrubHistory");
    connect(history, &QPushButton::clicked, this, [this] {
        // The screen lives on the stack: exec() returns when it closes, and it is destroyed before
        // the slot ends.
        scrub_history screen(this);
        screen.exec();
    });

    auto* foot = new QHBoxLayout;
    foot->addWidget(loading);
    foot->addStretch(1);
    foot->addWidget(history);
    foot->addWidget(repair);
    foot->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 26, 28, 22);
    layout->setSpacing(20);
    layout->addLayout(body);
    layout->addLayout(foot);
}

// The three lines change together: either all come from one record or all show the fallback texts.
void sys_about::setVersionLines() {
    auto record = programVersionRecord();
    if (!record) {
        product_->setText(kNotCompiled);
        version_->setText(kNoVersion);
        copyright_->setText(kUnknownCopyright);
        return;
    }
    product_->setText(qt(record->productName));
    version_->setText(qt("Version: " + record->fileVersion));
    copyright_->setText(qt(record->legalCopyright));
}

// Does not look at showButtons_, so the picture opens the panel from the splash form as well.
void sys_about::openMemory() {
    sys_about_memory memory(this);
    memory.exec();
}

void sys_about::paintEvent(QPaintEvent* event) {
    // The base paints first, so that the edge drawn afterwards lies on top of it.
    stdform::paintEvent(event);
    // A window without a title bar draws its own edge.
    QPainter painter(this);
    painter.setPen(QColor(0x9a, 0xa3, 0xae));
    // A one-pixel pen draws the right and bottom lines at x + width and y + height. In a window
    // 400 by 300 the full rectangle would put them at 400 and 300, just outside; one less puts
    // them at 399 and 299, the last visible pixels.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

sys_splash::sys_splash() : sys_about(false, nullptr) {
    // A window of its own: the main window does not exist yet when it shows.
    if (parentWidget()) {
        // setParent() moves the widget, so the centred position is saved before it and restored
        // after it. The flags are passed along because the form of setParent() without them would
        // drop the frameless and stay-on-top settings.
        QPoint at = pos();
        setParent(nullptr, windowFlags());
        move(at);
    }
}

}  // namespace norvane::program
