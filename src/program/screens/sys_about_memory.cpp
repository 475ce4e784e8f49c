/*
 * Builds the whole panel in the constructor from the maker's texts and one picture, and keeps no
 * widget pointers because nothing changes afterwards. The last steps depend on their order: the
 * layout is filled, the window takes the size it needs and is fixed at it, and only then is it
 * centred. The paint handler adds the edge that a window without a title bar lacks.
 */
#include "program/screens/sys_about_memory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/widgets/resources.h"
#include "framework/widgets/std_button.h"
#include "program/screens/maker_info.h"

namespace norvane::program {

sys_about_memory::sys_about_memory(QWidget* parent) : stdform(parent) {
    setObjectName("sys_about_memory");
    setWindowTitle("In Memory");
    // Replaces the whole set of flags, so a flag the base form has set survives only if it is
    // named here.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    MakerInfo maker = readMakerInfo();

    auto* caption = new QLabel(QString::fromStdString(maker.memoryCaption), this);
    caption->setObjectName("lblCaption");
    caption->setAlignment(Qt::AlignCenter);
    caption->setProperty("muted", true);
    auto* name = new QLabel(QString::fromStdString(maker.memoryName), this);
    name->setObjectName("lblName");
    name->setAlignment(Qt::AlignCenter);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    nameFont.setBold(true);
    name->setFont(nameFont);

    auto* photo = new QLabel(this);
    photo->setObjectName("imgPhoto");
    photo->setFixedSize(180, 220);
    photo->setScaledContents(true);
    // photo->size() is 180 by 220 only because setFixedSize() ran before this line.
    photo->setPixmap(framework::resourcePicture("memory.svg", photo->size(), devicePixelRatio()));

    auto* dates = new QLabel(QString::fromStdString(maker.memoryDates), this);
    dates->setObjectName("lblDates");
    dates->setAlignment(Qt::AlignCenter);

    auto* close = new framework::_stdbtn("\\<Close", this);
    close->setObjectName("btnClose");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 20);
    layout->setSpacing(10);
    layout->addWidget(caption);
    layout->addWidget(name);
    layout->addWidget(photo, 0, Qt::AlignHCenter);
    layout->addWidget(dates);
    layout->addSpacing(4);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    adjustSize();
    setFixedSize(size());

    centre(*this, framework::CentreOn::OwnerOrScreen);
}

void sys_about_memory::paintEvent(QPaintEvent* event) {
    stdform::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x9a, 0xa3, 0xae));
    // The outline is drawn one pixel short in width and height, or its right and bottom lines
    // would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace norvane::program
