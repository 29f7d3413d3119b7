/*
 * Creates a connected socket pair, lets the SIGTERM handler write to one end and drains the other
 * from the event loop. The pair is global because a signal handler receives no object, so only one
 * instance may exist at a time.
 */
#include "TerminationSignal.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

extern "C" void onSigterm(int)
{
    const char byte = 1;
    // Async-signal-safe; a full pipe already has a request waiting.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
}
} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onTerminate, QObject *parent)
    : QObject(parent)
    , m_onTerminate(std::move(onTerminate))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::drain);

    struct sigaction action
    {
    };
    action.sa_handler = onSigterm;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are restarted rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationSignal::~TerminationSignal()
{
    ::signal(SIGTERM, SIG_DFL);
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}

void TerminationSignal::drain()
{
    char buffer[64];
    // Empties the non-blocking socket, so several signals waiting together lead to one callback.
    while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
    }
    if (m_onTerminate)
        m_onTerminate();
}
