/*
 * Runs programs on an Xvfb display of their own and drives them from outside: xdotool finds
 * windows and sends input, ImageMagick's import reads pixels, and the web engine's debugging port
 * on the loopback address tells which pages exist. The display number has to be known first,
 * because programs and helper tools get it through DISPLAY and the port is derived from it. Clicks
 * and keys report nothing about their effect, so they are followed by polling through waitFor for
 * something visible. The kzr helpers at the end chain these steps from the start-up screen to an
 * open browser.
 */
#include "XSession.h"

#include "KzrScreen.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// How long the engine's debugging endpoint may take over one answer, however it sends it.
constexpr int kAnswerMs = 5000;
} // namespace

XSession::XSession()
    : m_xvfb(std::make_unique<QProcess>())
{
    // The category start pages are internet sites; with them off the program starts on the
    // pages the tests open themselves.
    QDir(m_config.path()).mkpath(u"KZR"_s);
    QFile settings(m_config.path() + u"/KZR/moKZR3.ini"_s);
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[Startup]\nc1=0\nc2=0\nc3=0\nc4=0\nc5=0\nc6=0\n");
    // Xvfb picks a free display itself and writes its number to the given descriptor.
    m_xvfb->setProgram(QStringLiteral(KZR_XVFB));
    m_xvfb->setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                          u"-nolisten"_s, u"tcp"_s});
    // Only the display number may arrive on standard output; the server's own messages stay apart
    // on standard error.
    m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb->start();
    if (!m_xvfb->waitForStarted(10000))
        return;
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // The number can arrive in pieces, and the newline marks it as whole: stopping at the first
    // "9" of "99" would name another display.
    while (!number.contains('\n') && clock.elapsed() < 15000) {
        m_xvfb->waitForReadyRead(500);
        number += m_xvfb->readAllStandardOutput();
    }
    if (number.contains('\n')) {
        // With "99" and a newline read, the display becomes ":99" and the debugging port 20099.
        m_display = u":"_s + QString::fromLatin1(number.trimmed());
        // Display numbers are unique among running servers, so this port is ours alone; it lies
        // below the range the system hands out for outgoing connections.
        m_debugPort = 20000 + number.trimmed().toInt();
    }
}

XSession::~XSession()
{
    // Xvfb gets five seconds to end by itself before it is killed. The last wait collects the
    // killed process before its QProcess is destroyed.
    if (m_xvfb->state() != QProcess::NotRunning) {
        m_xvfb->terminate();
        if (!m_xvfb->waitForFinished(5000))
            m_xvfb->kill();
        m_xvfb->waitForFinished(2000);
    }
}

// The process is handed back even when it could not be started, so the caller checks its state.
// The caller owns it and ends it with stop.
std::unique_ptr<QProcess> XSession::start(const QString &program, const QStringList &args,
                                          const QString &errorFile)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // Both variables point into the session's own directory, so the program finds the settings
    // written there and not those of the user who runs the tests.
    env.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
    env.insert(u"HOME"_s, m_config.path());
    // A separate browser must not really start on the test display.
    env.insert(u"KZR_SEPARATE_BROWSER"_s, u"/bin/true"_s);
    // This is the port that pages and evaluate connect to.
    env.insert(u"QTWEBENGINE_REMOTE_DEBUGGING"_s, u"127.0.0.1:%1"_s.arg(m_debugPort));
    process->setProcessEnvironment(env);
    // With an error file, standard error goes into that file and standard output is passed
    // through; without one, standard error is passed through to the test's own output.
    process->setProcessChannelMode(errorFile.isEmpty() ? QProcess::ForwardedErrorChannel
                                                       : QProcess::ForwardedOutputChannel);
    if (!errorFile.isEmpty())
        process->setStandardErrorFile(errorFile);
    process->start(program, args);
    process->waitForStarted(10000);
    return process;
}

// A null pointer or a program that has already ended is accepted, so a TearDown can call this for
// a second copy that was not started.
void XSession::stop(QProcess *program)
{
    if (program && program->state() != QProcess::NotRunning) {
        program->kill();
        program->waitForFinished(5000);
    }
}

// Blocks for up to ten seconds and returns only what the tool wrote to standard output. A tool
// that cannot be started gives an empty string, which the methods here read as nothing found.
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
    // The search takes a regular expression, so the title is escaped and anchored at both ends:
    // "KZR" does not find a window called "KZR help".
    const QString out = xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                 u"^"_s + QRegularExpression::escape(title) + u"$"_s});
    return out.split(u'\n', Qt::SkipEmptyParts);
}

// Returns the first match, or an empty string when the time runs out, so the result has to be
// tested before it is used as a window id.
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

bool XSession::waitUntilPainted(const QString &window)
{
    return waitFor([&] {
        // The %k format gives the number of different colours. A window still filled with one
        // colour gives 1, and a failed capture gives no number and thus 0; both count as not
        // painted.
        return run(QStringLiteral(KZR_IMPORT),
                   {u"-window"_s, window, u"-format"_s, u"%k"_s, u"info:"_s})
                   .toInt() > 1;
    });
}

int XSession::nativeDescendants(const QString &window)
{
    // Each window below the given one is listed on a line of its own: "0x... "name": ...".
    const QString xwininfo = QStandardPaths::findExecutable(u"xwininfo"_s);
    if (xwininfo.isEmpty())
        return -1;
    const QString tree = run(xwininfo, {u"-id"_s, window, u"-tree"_s});
    if (!tree.contains(u"children"_s))
        return -1;
    // The tree covers all levels, so windows inside child windows count too. The lines for the
    // window itself, its root and its parent begin with words before the id and do not match.
    static const QRegularExpression line(u"^\\s+0x[0-9a-f]+ "_s,
                                         QRegularExpression::MultilineOption);
    return int(tree.count(line));
}

// Averages the grey level of an area given in screen coordinates, from 0 for black to 1 for white.
// The root window is captured, so anything lying over the area counts as well. An empty area or an
// unreadable result gives -1, which is below every real brightness.
double XSession::brightness(const QRect &area)
{
    const QString import = QStringLiteral(KZR_IMPORT);
    if (area.isEmpty())
        return -1;
    // A 1000 by 32 area at 0, 112 becomes "1000x32+0+112".
    const QString geometry =
        u"%1x%2+%3+%4"_s.arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    bool ok = false;
    const double mean =
        run(import, {u"-window"_s, u"root"_s, u"-crop"_s, geometry, u"-colorspace"_s, u"Gray"_s,
                     u"-format"_s, u"%[fx:mean]"_s, u"info:"_s})
            .toDouble(&ok);
    return ok ? mean : -1;
}

QString XSession::largestWindow(const QString &windowClass)
{
    QString best;
    int bestArea = 0;
    const QStringList all = xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s, windowClass})
                                .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &w : all) {
        const QRect g = geometry(w);
        // Of two equally large windows the first listed stays. A window that vanished since the
        // search has an area of 0 and is not chosen, so the result can be empty.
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

// Reads lines of the form "WIDTH=800" and passes over the other keys. If the window no longer
// exists, all four values stay 0 and the rectangle is empty.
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
    // The place is given inside the window but the pointer moves in screen coordinates: 20, 20 in
    // a window at 100, 50 becomes 120, 70. The position is read anew for each click, as windows
    // can move.
    const QRect g = geometry(window);
    xdotool({u"mousemove"_s, QString::number(g.x() + x), QString::number(g.y() + y)});
    xdotool({u"click"_s, u"--repeat"_s, QString::number(repeat), u"--delay"_s, u"80"_s,
             QString::number(button)});
}

// Spaces separate keystrokes, so "Home Down Return" is three keys in that order while "alt+g" is
// one combination. An empty window id leaves the keyboard focus where it is.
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
    // Unlike in key, the text is passed as one argument, so spaces in it are typed.
    xdotool({u"type"_s, u"--delay"_s, u"15"_s, text});
}

// Asks the engine for its list of targets over plain HTTP. A refused connection, a late answer or
// a reply without a length gives an empty list, just as having no pages does, so callers poll.
QList<XSession::Page> XSession::pages()
{
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, quint16(m_debugPort));
    if (!socket.waitForConnected(2000))
        return {};
    socket.write("GET /json/list HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The server may keep the connection open: the reply ends with its declared length.
    QByteArray reply;
    // Both stay -1 until the header is complete; then body is the offset of the first content
    // byte. With a 120-byte header and a declared length of 300, reading goes on until 420 bytes
    // are there.
    qsizetype body = -1;
    qsizetype length = -1;
    const QDeadlineTimer deadline(kAnswerMs);
    while (length < 0 || reply.size() < body + length) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return {};
        reply += socket.readAll();
        if (body < 0 && (body = reply.indexOf("\r\n\r\n")) >= 0) {
            body += 4;
            static const QRegularExpression declared(u"(?im)^content-length:\\s*(\\d+)"_s);
            const QRegularExpressionMatch m = declared.match(QString::fromLatin1(reply.left(body)));
            if (!m.hasMatch())
                return {};
            length = m.captured(1).toLongLong();
        }
    }
    QList<Page> result;
    const QJsonArray targets = QJsonDocument::fromJson(reply.mid(body, length)).array();
    for (const QJsonValue &target : targets) {
        const QJsonObject o = target.toObject();
        // Targets of other types are left out, so the size of the result counts pages only. The
        // path of the socket address is kept for evaluate.
        if (o.value(u"type"_s).toString() == u"page"_s)
            result.append({o.value(u"url"_s).toString(), o.value(u"title"_s).toString(),
                           QUrl(o.value(u"webSocketDebuggerUrl"_s).toString()).path()});
    }
    return result;
}

namespace {

// One text message to the server, masked as a client must.
QByteArray webSocketFrame(const QByteArray &payload)
{
    QByteArray frame;
    // The first byte marks a final fragment that holds text.
    frame.append(char(0x81));
    // The high bit of the length byte says that the payload is masked. A length of 5 is written as
    // 0x85, and 300 as 0xFE 0x01 0x2C. The payload must stay below 65536 bytes, the limit of the
    // two-byte form.
    if (payload.size() < 126) {
        frame.append(char(0x80 | payload.size()));
    } else {
        frame.append(char(0x80 | 126));
        frame.append(char((payload.size() >> 8) & 0xff));
        frame.append(char(payload.size() & 0xff));
    }
    // The mask travels in the frame ahead of the data, so the server can undo the XOR with the
    // same four bytes.
    const char mask[4] = {0x1b, 0x2c, 0x3d, 0x4e};
    frame.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame.append(char(payload[i] ^ mask[i % 4]));
    return frame;
}

// The payload of the next whole message in the buffer, which it removes; empty while the
// message is not complete.
std::optional<QByteArray> takeWebSocketMessage(QByteArray &buffer)
{
    // Nothing is taken from the buffer until the whole message is there, so the caller can append
    // more bytes and try again.
    if (buffer.size() < 2)
        return std::nullopt;
    // Values up to 125 are the length itself; 126 and 127 say that it follows in two or eight
    // bytes, highest first. For 0x81 0x7E 0x01 0x2C the length is 300 and the header 4, so 304
    // bytes are needed.
    qsizetype length = quint8(buffer[1]) & 0x7f;
    qsizetype header = 2;
    if (length == 126) {
        if (buffer.size() < 4)
            return std::nullopt;
        length = (qsizetype(quint8(buffer[2])) << 8) | quint8(buffer[3]);
        header = 4;
    } else if (length == 127) {
        if (buffer.size() < 10)
            return std::nullopt;
        length = 0;
        for (int i = 2; i < 10; ++i)
            length = (length << 8) | quint8(buffer[i]);
        header = 10;
    }
    if (buffer.size() < header + length)
        return std::nullopt;
    QByteArray payload = buffer.mid(header, length);
    buffer.remove(0, header + length);
    return payload;
}

} // namespace

// Opens a WebSocket to the page for this one call and returns the value of the expression as text.
// Every failure gives an empty string, the same as an expression whose value is empty.
QString XSession::evaluate(const Page &page, const QString &expression)
{
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, quint16(m_debugPort));
    if (page.socketPath.isEmpty() || !socket.waitForConnected(2000))
        return {};
    socket.write(
        "GET " + page.socketPath.toLatin1() +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: a2Vwdm9ydGV4cGVjdGVkMQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray buffer;
    // Messages the engine sends of its own accord do not stretch the wait.
    const QDeadlineTimer deadline(kAnswerMs);
    while (!buffer.contains("\r\n\r\n")) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return {};
        buffer += socket.readAll();
    }
    if (!buffer.startsWith("HTTP/1.1 101"))
        return {};
    // Only the handshake is removed: bytes after it may already be the start of the first message.
    buffer.remove(0, buffer.indexOf("\r\n\r\n") + 4);
    const QJsonObject call{
        {u"id"_s, 1},
        {u"method"_s, u"Runtime.evaluate"_s},
        {u"params"_s, QJsonObject{{u"expression"_s, expression}, {u"returnByValue"_s, true}}}};
    socket.write(webSocketFrame(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    for (;;) {
        // One read can bring several messages, so all complete ones are handled before waiting
        // again. Events carry no id, which reads as 0, and are skipped; the answer repeats the 1
        // sent in the call.
        while (const std::optional<QByteArray> message = takeWebSocketMessage(buffer)) {
            const QJsonObject answer = QJsonDocument::fromJson(*message).object();
            if (answer.value(u"id"_s).toInt() == 1) {
                const QJsonValue value = answer.value(u"result"_s)
                                             .toObject()
                                             .value(u"result"_s)
                                             .toObject()
                                             .value(u"value"_s);
                // Numbers and booleans are converted, so true becomes "true"; a missing value
                // becomes an empty string.
                return value.isString() ? value.toString() : value.toVariant().toString();
            }
        }
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return {};
        buffer += socket.readAll();
    }
}

bool XSession::hasPage(const QString &url, const QString &title)
{
    const QList<Page> all = pages();
    return std::any_of(all.begin(), all.end(),
                       [&](const Page &p) { return p.url == url && p.title == title; });
}

QStringList XSession::visibleWindowsOfClass(const QString &windowClass)
{
    return xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s, windowClass})
        .split(u'\n', Qt::SkipEmptyParts);
}

// The list of earlier windows has to be taken before the action that opens the pop-up. Taken
// later, it could already contain the pop-up, and the wait would run out with an empty result.
QString XSession::waitForPopup(const QString &windowClass, const QStringList &before)
{
    QString popup;
    waitFor([&] {
        const QStringList now = visibleWindowsOfClass(windowClass);
        for (const QString &w : now) {
            if (!before.contains(w)) {
                popup = w;
                return true;
            }
        }
        return false;
    });
    return popup;
}

bool XSession::chooseFromMenu(const QString &window, const QString &windowClass,
                              const QString &menuKey, const QString &itemKey)
{
    const QStringList before = visibleWindowsOfClass(windowClass);
    key(window, menuKey);
    const QString menu = waitForPopup(windowClass, before);
    if (menu.isEmpty())
        return false;
    // The key goes to the menu's own window. True means that it was sent, not that the menu has
    // closed or the command has finished.
    key(menu, itemKey);
    return true;
}

// Tests the condition at once and then after pauses of 100 ms. A condition that is itself slow is
// not interrupted, so the whole wait can last longer than the timeout.
bool XSession::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    // One more test after the time is up catches a change during the last pause, and makes sure
    // the condition runs at least once even with a timeout of 0.
    return condition();
}

QString XSession::bringUpKzr()
{
    const QString screen = waitForWindow(KzrScreen::kSplash);
    if (screen.isEmpty())
        return {};
    click(screen, KzrScreen::kOkButton.x(), KzrScreen::kOkButton.y());
    // Each step waits for the window that the next one needs, and the icon is double-clicked only
    // once it is painted.
    const QString icon = waitForWindow(KzrScreen::kTray);
    if (icon.isEmpty() || !waitUntilPainted(icon))
        return {};
    click(icon, 20, 20, 1, 2);
    if (waitForWindow(KzrScreen::kMain).isEmpty())
        return {};
    // Its X window is made anew when the first browser needs another kind of surface, so it
    // is found as the largest of the program's windows.
    return largestWindow(u"kzr"_s);
}

void XSession::enterAddress(const QString &address)
{
    const QString main = largestWindow(u"kzr"_s);
    click(main, KzrScreen::kAddressBox.x(), KzrScreen::kAddressBox.y());
    // Selecting the old address first lets the typed one replace it. The method returns after
    // Return is pressed, without waiting for the page to load.
    key(main, u"ctrl+a"_s);
    type(main, address);
    key(main, u"Return"_s);
}

QString XSession::bringUpKzrWithABrowser()
{
    const QString main = bringUpKzr();
    if (main.isEmpty())
        return {};
    // The count is taken before F6, so that a larger one means the new browser has a page.
    const qsizetype pagesBefore = pages().size();
    key(main, u"F6"_s);
    if (!waitFor([&] { return pages().size() > pagesBefore; }))
        return {};
    // The window is looked up again, because the id held in main may have been replaced when the
    // browser was created.
    return largestWindow(u"kzr"_s);
}
