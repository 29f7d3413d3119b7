#pragma once

#include <QString>

#include <functional>

class QCloseEvent;
class QMenu;
class QWidget;

// Reasons a form is asked to close, as its QueryUnload handler receives them.
enum UnloadMode : int {
    vbFormControlMenu = 0, // the close box or the window menu's Close
    vbFormCode = 1,        // Unload from code
    vbAppWindows = 2,      // the desktop session is ending
    vbAppTaskManager = 3,  // ended from outside (SIGTERM)
    vbFormMDIForm = 4,
    vbFormOwner = 5,
};

enum FormShowMode : int { vbModeless = 0, vbModal = 1 };

// What the forms runtime did for every designed window: load (created hidden, then its load
// handler), show, hide, unload (its unload handlers, then the window goes), a name, and a place
// in the list of loaded windows (Forms). A window class derives from its Qt widget and from Form:
//
//     class splash : public QWidget, public Form { ... splash() : Form(this, u"splash"_s) ... };
//
// Loading registers the window in Forms before its load handler runs, as the runtime did, so
// the handler may already unload it. A loaded window is owned by Forms until it is unloaded.
class Form
{
public:
    virtual ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    const QString &Name() const { return m_name; }
    QWidget *widget() const { return m_self; }
    // The window the desktop shows: the MDI frame around a child window, else the widget itself.
    QWidget *frame() const;

    bool isLoaded() const { return m_loaded; }
    // Registers the window and runs Form_Load; does nothing when it is loaded already.
    void Load();
    // Loads first when needed. vbModal returns once the window is hidden or unloaded.
    void Show(int modal = vbModeless);
    void Hide();
    bool Visible() const;
    // Runs Form_QueryUnload(unloadMode), then Form_Unload; unless one of them cancels, removes
    // the window from Forms, hides it and destroys it once control is back in the event loop.
    // Returns false when cancelled.
    bool Unload(int unloadMode = vbFormCode);
    // Opens menu as a pop-up at the pointer and returns once it is closed.
    void PopupMenu(QMenu *menu);
    // Pop-ups opened from now on call runner instead; an empty one opens them again.
    static void setPopupMenuRunnerForTesting(std::function<void(QMenu *)> runner);

protected:
    Form(QWidget *self, const QString &name);

    virtual void Form_Load() {}
    // How Show puts the window on the screen; a window that opens maximised says so here.
    virtual void showFrame();
    virtual void Form_QueryUnload(int &Cancel, int UnloadMode);
    virtual void Form_Unload(int &Cancel);

    // For closeEvent overrides: the close box becomes an unload with reason vbFormControlMenu.
    void handleCloseEvent(QCloseEvent *event);

private:
    QWidget *m_self;
    QString m_name;
    bool m_loaded = false;
    bool m_unloading = false;
};
