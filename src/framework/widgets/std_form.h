#pragma once
// stdform: the standard form every screen is built on.
//
// A form runs in a data session of its own (the tables it opens and their settings belong to it
// alone; records marked for deletion are hidden, dates show four-digit years), carries the
// framework's services as its member `Utilities`, is shown over the program's main window, and has
// no close box: every screen is closed by its own button. A window manager that draws a close box
// all the same gets the screen's own way out (closeBox), so no question of that way is skipped.
// Forms are modeless; a screen that must be modal opens itself with exec().

#include <QCloseEvent>
#include <QKeyEvent>
#include <filesystem>
#include <memory>

#include "framework/widgets/form_utilities.h"
#include "framework/widgets/root_classes.h"
#include "platform/status.h"
#include "store/data_session.h"

namespace norvane::framework {

// The area a window centres itself on.
enum class CentreOn {
    Screen,         // the free area of the primary screen
    Owner,          // the window it stands over; a window without one stays where it is
    OwnerOrScreen,  // the window it stands over, else the primary screen's free area
};

class stdform : public tform {
    Q_OBJECT
  public:
    // Without a parent the form stands over the program's main window (when there is one).
    explicit stdform(QWidget* parent = nullptr);
    ~stdform() override;

    FormUtilities Utilities;

    // The form's data session over the program's data folder, opened at its first use with the
    // screen environment (records marked for deletion hidden); its tables close with the form.
    // Fails when no data folder is set or the container cannot be opened.
    Result<store::DataSession*> session();

    // Redraws the form. Screens override it to show their data again after a change (a grid's
    // row change, a folder picked), calling the base at the end.
    virtual void refresh();

    // The program-wide data folder the forms' sessions open; set by the start-up.
    static void setDataFolder(const std::filesystem::path& folder);
    static const std::filesystem::path& dataFolder();

    // The program's main window, over which forms without a parent stand.
    static void setMainWindow(QWidget* window);
    static QWidget* mainWindow();

    // Moves `window` so that its centre lies on the centre of the area `on` names (the owner's
    // frame, the screen's free area); it stays where it is when there is no such area.
    static void centre(QWidget& window, CentreOn on);

  protected:
    // Esc does not close a standard form: only the screen's own buttons do.
    void keyPressEvent(QKeyEvent* event) override;
    // A close that comes from the window system (a title bar's close box) is refused and
    // closeBox() runs instead, from the event loop; the program's own close() passes.
    void closeEvent(QCloseEvent* event) override;
    // A screen that goes while the person works in it (or in a window of its own) hands the
    // keyboard back to the window it stood over: the window system may leave no window active
    // (a window that looks active and takes no key).
    void hideEvent(QHideEvent* event) override;
    // The screen's own way out: the control bar's Exit (which asks about unsaved edits) when the
    // form has a bar, else close(). A screen with another way out overrides it.
    virtual void closeBox();

  private:
    std::unique_ptr<store::DataSession> session_;
};

}  // namespace norvane::framework
