#pragma once
// The pictures and cursors made from the program's shipped files. The files themselves are found
// by framework/resource_files.h (resourceFile(), setResourceFolder()), which this header brings in.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <filesystem>
#include <string_view>

#include "framework/resource_files.h"

namespace norvane::framework {

// A picture of the shipped files drawn at `size` (device-independent pixels) for the screen's
// pixel ratio; a scalable picture (.svg) is drawn sharp at any size. A null pixmap when the file
// is missing or unreadable.
QPixmap resourcePicture(std::string_view name, QSize size, qreal devicePixelRatio = 1.0);

// An icon of the shipped files at `size`, sharp on ordinary and high-density screens.
QIcon resourceIcon(std::string_view name, QSize size);

// A cursor from a Windows cursor file (.cur) of the shipped files, with the file's hot spot;
// `fallback` when the file is missing or unreadable.
QCursor resourceCursor(std::string_view name, Qt::CursorShape fallback);

// The pointing hand of the link labels, from "H_POINT.CUR".
QCursor handCursor();

}  // namespace norvane::framework
