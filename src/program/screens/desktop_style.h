#pragma once
// The program's look: the Fusion style with a light palette, readable type and rounded buttons,
// the same on every desktop.

class QApplication;

namespace norvane::program {

void applyDesktopStyle(QApplication& app);

}  // namespace norvane::program
