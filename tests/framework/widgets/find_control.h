#pragma once
// A screen's control found by its object name, for Qt tests: a control that is not there stops
// the test at once, naming it, rather than failing later on a null pointer.

#include <QWidget>

namespace norvane::testing {

template <class T>
T* control(QWidget& screen, const char* name) {
    T* found = screen.findChild<T*>(name);
    if (!found) qFatal("no control %s", name);
    return found;
}

}  // namespace norvane::testing
