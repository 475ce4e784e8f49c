#include "framework/widgets/resources.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <system_error>

namespace norvane::framework {
namespace {

QString qtPath(const std::filesystem::path& file) {
    return QString::fromStdString(file.string());
}

// The hot spot of the first image of a cursor file: its directory entry holds it where an icon
// file holds the colour planes and bits per pixel.
QPoint cursorHotSpot(const QByteArray& bytes) {
    if (bytes.size() < 22) return {};
    auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    if (word(0) != 0 || word(2) != 2 || word(4) < 1) return {};
    return {word(6 + 4), word(6 + 6)};
}

}  // namespace

QPixmap resourcePicture(std::string_view name, QSize size, qreal devicePixelRatio) {
    auto file = resourceFile(name);
    if (file.empty() || size.isEmpty()) return {};
    QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    QImage image;
    if (file.extension() == ".svg") {
        QSvgRenderer renderer(qtPath(file));
        if (!renderer.isValid()) return {};
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
    } else {
        QImageReader reader(qtPath(file));
        if (!reader.read(&image)) return {};
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon resourceIcon(std::string_view name, QSize size) {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap = resourcePicture(name, size, ratio);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

QCursor resourceCursor(std::string_view name, Qt::CursorShape fallback) {
    auto file = resourceFile(name);
    if (file.empty()) return QCursor(fallback);
    QFile in(qtPath(file));
    if (!in.open(QIODevice::ReadOnly)) return QCursor(fallback);
    QByteArray bytes = in.readAll();
    QImage image;
    // The icon reader reads cursor files as well; it is told the format, since the file name's
    // extension is upper case.
    if (!image.loadFromData(bytes, "cur") || image.isNull()) return QCursor(fallback);
    QPoint hot = cursorHotSpot(bytes);
    return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

QCursor handCursor() {
    static const QCursor cursor = resourceCursor("H_POINT.CUR", Qt::PointingHandCursor);
    return cursor;
}

}  // namespace norvane::framework
