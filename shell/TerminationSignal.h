#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM into a call on the user-interface thread. The signal handler only writes a
// byte to a pipe; a notifier on the pipe's other end runs the callback from the event loop.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(std::function<void()> onTerminate, QObject *parent = nullptr);
    ~TerminationSignal() override;

private:
    void drain();

    std::function<void()> m_onTerminate;
    QSocketNotifier *m_notifier = nullptr;
};
