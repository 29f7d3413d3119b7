/*
 * Splits a command line and starts the program detached, or passes it to a process-wide redirect
 * when one is set. Redirects save the one they replace, so nested scopes must end in reverse
 * order.
 */
#include "Shell.h"

#include "RuntimeError.h"

#include <QProcess>
#include <utility>

namespace {

ScopedShellRedirect::Starter &redirect()
{
    static ScopedShellRedirect::Starter starter;
    return starter;
}

// Counts up from 1 within this process and is not a process id; failed starts use up no number.
int nextTaskNumber()
{
    static int task = 0;
    return ++task;
}

} // namespace

int Shell(const QString &pathName, int windowStyle)
{
    // The desktop decides how a new window appears; the style has no counterpart here.
    Q_UNUSED(windowStyle);
    QStringList arguments = QProcess::splitCommand(pathName);
    if (arguments.isEmpty())
        throw rt::RuntimeError(5);
    const QString program = arguments.takeFirst();
    bool started = false;
    if (redirect())
        started = redirect()(program, arguments);
    else
        started = QProcess::startDetached(program, arguments);
    if (!started)
        throw rt::RuntimeError(53);
    return nextTaskNumber();
}

ScopedShellRedirect::ScopedShellRedirect(Starter starter)
    : m_previous(std::exchange(redirect(), std::move(starter)))
{
}

ScopedShellRedirect::~ScopedShellRedirect()
{
    redirect() = std::move(m_previous);
}
