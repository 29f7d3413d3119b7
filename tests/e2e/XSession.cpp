#include "XSession.h"

#include <QElapsedTimer>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;

XSession::XSession()
    : m_xvfb(std::make_unique<QProcess>())
{
    // Xvfb picks a free display itself and writes its number to the given descriptor.
    m_xvfb->setProgram(QStringLiteral(KZR_XVFB));
    m_xvfb->setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                          u"-nolisten"_s, u"tcp"_s});
    m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb->start();
    if (!m_xvfb->waitForStarted(10000))
        return;
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < 15000) {
        m_xvfb->waitForReadyRead(500);
        number += m_xvfb->readAllStandardOutput();
    }
    if (number.contains('\n'))
        m_display = u":"_s + QString::fromLatin1(number.trimmed());
}

XSession::~XSession()
{
    if (m_xvfb->state() != QProcess::NotRunning) {
        m_xvfb->terminate();
        if (!m_xvfb->waitForFinished(5000))
            m_xvfb->kill();
        m_xvfb->waitForFinished(2000);
    }
}

std::unique_ptr<QProcess> XSession::start(const QString &program, const QStringList &args)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
    env.insert(u"HOME"_s, m_config.path());
    // A separate browser must not really start on the test display.
    env.insert(u"KZR_SEPARATE_BROWSER"_s, u"/bin/true"_s);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, args);
    process->waitForStarted(10000);
    return process;
}

QString XSession::run(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString XSession::xdotool(const QStringList &args)
{
    return run(QStringLiteral(KZR_XDOTOOL), args);
}

QString XSession::xprop(const QStringList &args)
{
    return run(QStringLiteral(KZR_XPROP), args);
}

QStringList XSession::visibleWindows(const QString &title)
{
    const QString out = xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                 u"^"_s + QRegularExpression::escape(title) + u"$"_s});
    return out.split(u'\n', Qt::SkipEmptyParts);
}

QString XSession::waitForWindow(const QString &title)
{
    QString id;
    waitFor([&] {
        const QStringList found = visibleWindows(title);
        id = found.isEmpty() ? QString() : found.first();
        return !id.isEmpty();
    });
    return id;
}

QString XSession::largestWindow(const QString &windowClass)
{
    QString best;
    int bestArea = 0;
    const QStringList all = xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s, windowClass})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &w : all) {
        const QRect g = geometry(w);
        if (g.width() * g.height() > bestArea) {
            bestArea = g.width() * g.height();
            best = w;
        }
    }
    return best;
}

QString XSession::windowName(const QString &window)
{
    return xdotool({u"getwindowname"_s, window});
}

QRect XSession::geometry(const QString &window)
{
    const QString out = xdotool({u"getwindowgeometry"_s, u"--shell"_s, window});
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString &line : out.split(u'\n')) {
        const QStringList kv = line.split(u'=');
        if (kv.size() != 2)
            continue;
        if (kv[0] == u"X"_s)
            x = kv[1].toInt();
        if (kv[0] == u"Y"_s)
            y = kv[1].toInt();
        if (kv[0] == u"WIDTH"_s)
            w = kv[1].toInt();
        if (kv[0] == u"HEIGHT"_s)
            h = kv[1].toInt();
    }
    return QRect(x, y, w, h);
}

void XSession::click(const QString &window, int x, int y, int button, int repeat)
{
    const QRect g = geometry(window);
    xdotool({u"mousemove"_s, QString::number(g.x() + x), QString::number(g.y() + y)});
    xdotool({u"click"_s, u"--repeat"_s, QString::number(repeat), u"--delay"_s, u"80"_s,
             QString::number(button)});
}

void XSession::key(const QString &window, const QString &keys)
{
    // Without a window manager a window has the keyboard only when told so.
    if (!window.isEmpty())
        xdotool({u"windowfocus"_s, u"--sync"_s, window});
    xdotool(QStringList{u"key"_s, u"--delay"_s, u"40"_s} + keys.split(u' ', Qt::SkipEmptyParts));
}

void XSession::type(const QString &window, const QString &text)
{
    if (!window.isEmpty())
        xdotool({u"windowfocus"_s, u"--sync"_s, window});
    xdotool({u"type"_s, u"--delay"_s, u"15"_s, text});
}

bool XSession::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}
