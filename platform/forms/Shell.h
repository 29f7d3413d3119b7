#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Window styles of a started program.
enum VbAppWinStyle : int {
    vbHide = 0,
    vbNormalFocus = 1,
    vbMinimizedFocus = 2,
    vbMaximizedFocus = 3,
    vbNormalNoFocus = 4,
    vbMinimizedNoFocus = 6,
};

// Starts a program from a command line and returns at once; the program runs on its own and is
// never waited for. The line is split into the program and its arguments (double quotes group
// words, """ is a literal quote) and started directly, never through a command interpreter.
// Returns a nonzero task number; throws rt::RuntimeError 5 for an empty line and 53 when the
// program cannot be started.
int Shell(const QString &pathName, int windowStyle = vbMinimizedFocus);

// While it lives, Shell hands the program and arguments to the given function instead of
// starting a process; the function answers whether the program started.
class ScopedShellRedirect
{
public:
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;
    explicit ScopedShellRedirect(Starter starter);
    ~ScopedShellRedirect();
    ScopedShellRedirect(const ScopedShellRedirect &) = delete;
    ScopedShellRedirect &operator=(const ScopedShellRedirect &) = delete;

private:
    Starter m_previous;
};
