#pragma once
// What a window manager does when its title bar's close box is pressed: the window system asks
// the window to close (a spontaneous close event on its native window, not the program's close()).

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

namespace norvane::testing {

// `window` must be shown. Runs what the request runs at once; work it queues runs on the next
// turn of the event loop.
inline void pressCloseBox(QWidget* window) {
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    QApplication::instance()->notify(window->windowHandle(), &request);
}

}  // namespace norvane::testing
