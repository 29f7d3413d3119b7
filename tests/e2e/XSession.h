#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// A private X display (Xvfb on a free display number), a private configuration folder, and
// the programs that run on it. Everything started here ends with it.
class XSession
{
public:
    XSession();
    ~XSession();

    bool ready() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }
    QString configHome() const { return m_config.path(); }

    // Starts a program on the display with the private configuration folder; its error
    // output goes to errorFile when one is named, else to the test's own.
    std::unique_ptr<QProcess> start(const QString &program, const QStringList &args = {},
                                    const QString &errorFile = {});
    // Kills a program started here if it still runs, and waits for it to end.
    static void stop(QProcess *program);
    // Runs xdotool and returns its standard output, trimmed.
    QString xdotool(const QStringList &args);
    QString xprop(const QStringList &args);

    // Visible windows whose title matches the pattern exactly.
    QStringList visibleWindows(const QString &title);
    // The first visible window with that exact title, once there is one; empty after the wait.
    QString waitForWindow(const QString &title);
    // Waits until the window shows more than one colour: the program has painted it, so its
    // event loop has run since the window was mapped. True at once without ImageMagick.
    bool waitUntilPainted(const QString &window);
    // The largest visible window of the program's window class (its main window); empty if none.
    QString largestWindow(const QString &windowClass);
    QString windowName(const QString &window);
    // Left, top, width, height of a window on the screen.
    QRect geometry(const QString &window);
    // How many windows of the window system a window holds, at any depth; -1 if unknown.
    int nativeDescendants(const QString &window);
    // The mean brightness (0 black to 1 white) of a part of the screen; -1 if it cannot be
    // read. Needs ImageMagick's import.
    double brightness(const QRect &area);
    void click(const QString &window, int x, int y, int button = 1, int repeat = 1);
    // Key names separated by spaces, pressed one after the other.
    void key(const QString &window, const QString &keys);
    void type(const QString &window, const QString &text);

    // A page open in the browser engine of a program started here.
    struct Page
    {
        QString url;
        QString title;
        QString socketPath; // the page's debugging socket
    };
    // Read from the engine's debugging endpoint: looking does not disturb a load, unlike Stop.
    QList<Page> pages();
    bool hasPage(const QString &url, const QString &title);
    // Evaluates a script expression in the page's shown document and returns its value as
    // text, or an empty text when that fails. Only for expressions that change nothing.
    QString evaluate(const Page &page, const QString &expression);
    // Visible windows of a window class.
    QStringList visibleWindowsOfClass(const QString &windowClass);
    // A window of the class mapped since `before` was taken (a pop-up menu or list), or empty
    // when none came. Keys sent to it with key() reach it whether or not it has taken the
    // keyboard yet.
    QString waitForPopup(const QString &windowClass, const QStringList &before);
    // Opens a menu of the window with its access key and, once it is mapped, chooses an item
    // of it by the item's key. False when no menu came.
    bool chooseFromMenu(const QString &window, const QString &windowClass, const QString &menuKey,
                        const QString &itemKey);

    // kzr as a user brings it up: OK on the start-up screen, then a double-click on the tray
    // icon once it is painted. The main window, or empty when a step did not come.
    QString bringUpKzr();
    // Types an address into the main window's address box and presses Enter.
    void enterAddress(const QString &address);
    // The same, then a new browser window (F6) whose page the engine lists. The main window,
    // or empty.
    QString bringUpKzrWithABrowser();

    // Polls until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

private:
    QString run(const QString &program, const QStringList &args);

    std::unique_ptr<QProcess> m_xvfb;
    QString m_display;
    int m_debugPort = 0;
    QTemporaryDir m_config;
};
