#pragma once
// The window a new question, progress window, picker or preview belongs to, and its place above
// that window. The logic raises them without naming a screen, so the desktop finds the screen the
// person works in: the modal window on top, else the active window, else the last window that
// was active and still shows, else the main window. A progress window or a status message is
// never that screen: a question raised while a progress window stands belongs to the screen
// under it. A window of an always-on-top screen stays on top as well, or the screen would hide
// it (and look frozen while it waits for an answer no one sees).

class QWidget;

namespace norvane::framework {

// The screen that a window opened now belongs to; nullptr when no window of the program shows.
QWidget* dialogOwner();

// Marks `window` as one that never owns what opens over it (the progress window).
void setNeverOwner(QWidget& window);

// Gives `dialog` (not yet shown) the always-on-top hint exactly when the window it stands over
// has it.
void standAboveOwner(QWidget& dialog);

}  // namespace norvane::framework
