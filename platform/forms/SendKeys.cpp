#include "SendKeys.h"

#include "KeystrokeParser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <vector>

namespace forms {

namespace {

// A function-local static is built on first use, so setting the waiter during static
// initialisation of another source file works too.
KeystrokeWaiter &waiter()
{
    static KeystrokeWaiter instance;
    return instance;
}

// A line break or tab typed as text is itself where the field takes several lines; in a field
// of one line it would submit the form or leave the field, so there it is a space.
Keystroke resolved(const Keystroke &stroke, QObject *target)
{
    if (stroke.kind != Keystroke::LineBreak)
        return stroke;
    QInputMethodQueryEvent query(Qt::ImHints);
    QCoreApplication::sendEvent(target, &query);
    const bool multiLine = query.value(Qt::ImHints).toInt() & Qt::ImhMultiLine;
    if (!multiLine)
        return {Qt::Key_Space, {}, QStringLiteral(" ")};
    if (stroke.text == u"\t") // as text, not the Tab key that moves on
        return {Qt::Key_unknown, {}, stroke.text};
    return {Qt::Key_Return, {}, QStringLiteral("\r")};
}

// Sends one keystroke to target, reporting the key of every release it sends.
void deliver(const Keystroke &stroke, QObject *target, const std::function<void(int)> &released)
{
    const Keystroke s = resolved(stroke, target);
    if (s.kind == Keystroke::Commit) {
        QInputMethodEvent commit;
        commit.setCommitString(s.text);
        QCoreApplication::sendEvent(target, &commit);
        return;
    }
    // Modifier keys go down before the key and come up after it, as on a keyboard.
    struct Mod
    {
        Qt::KeyboardModifier modifier;
        int key;
    };
    static const Mod mods[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                               {Qt::ControlModifier, Qt::Key_Control},
                               {Qt::AltModifier, Qt::Key_Alt}};
    const auto send = [target](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString &text = QString()) {
        QKeyEvent event(type, key, modifiers, text);
        QCoreApplication::sendEvent(target, &event);
    };
    Qt::KeyboardModifiers down;
    for (const Mod &m : mods) {
        if (s.modifiers & m.modifier && s.key != Qt::Key_unknown) {
            down |= m.modifier;
            send(QEvent::KeyPress, m.key, down);
        }
    }
    send(QEvent::KeyPress, s.key, s.modifiers, s.text);
    send(QEvent::KeyRelease, s.key, s.modifiers, s.text);
    released(s.key);
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) {
        if (down & it->modifier) {
            down &= ~it->modifier;
            send(QEvent::KeyRelease, it->key, down);
            released(it->key);
        }
    }
}

// What has the keyboard: the focused object, or else the active window.
QObject *keyboardTarget()
{
    if (QObject *focus = QGuiApplication::focusObject())
        return focus;
    return QApplication::activeWindow();
}

// Right after a menu or a dialog closes, the desktop gives the keyboard focus back to the
// window a moment later; keys sent in that moment would reach nobody.
constexpr int kSettleMs = 1000;

// Returns once something has the keyboard focus, or after the time the desktop may take to
// give it back. Waits on the window system's events, not on a clock.
void settleFocus()
{
    QElapsedTimer waited;
    waited.start();
    while (!QGuiApplication::focusObject() && waited.elapsed() < kSettleMs) {
        QEventLoop loop;
        QTimer::singleShot(kSettleMs - int(waited.elapsed()), &loop, &QEventLoop::quit);
        QObject::connect(qGuiApp, &QGuiApplication::focusObjectChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Keystrokes sent without wait, in order, until the focus can take them. Each goes to the
// focus of its own moment, so a Tab among them sends what follows to the next field.
class QueuedKeystrokes : public QObject
{
public:
    static QueuedKeystrokes &instance()
    {
        static auto *queue = new QueuedKeystrokes(QCoreApplication::instance());
        return *queue;
    }

    void append(std::vector<Keystroke> strokes)
    {
        if (strokes.empty())
            return;
        const bool idle = m_strokes.empty();
        m_strokes.insert(m_strokes.end(), std::make_move_iterator(strokes.begin()),
                         std::make_move_iterator(strokes.end()));
        if (idle)
            QMetaObject::invokeMethod(
                this, [this] { deliverSome(false); }, Qt::QueuedConnection);
    }

    // Delivers what is queued now, waiting for the focus as keys sent with wait do.
    void flush()
    {
        if (m_strokes.empty())
            return;
        settleFocus();
        deliverSome(true);
    }

private:
    explicit QueuedKeystrokes(QObject *parent)
        : QObject(parent)
    {
        m_settle.setSingleShot(true);
        m_settle.setInterval(kSettleMs);
        connect(&m_settle, &QTimer::timeout, this, [this] { deliverSome(true); });
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this](QObject *focus) {
            if (focus && !m_strokes.empty())
                deliverSome(false);
        });
    }

    // With settled, the time for the focus to come back is over: what nothing has the
    // keyboard for is dropped, as keys typed then would be.
    void deliverSome(bool settled)
    {
        if (m_delivering)
            return;
        m_delivering = true;
        while (!m_strokes.empty()) {
            QObject *target = settled ? keyboardTarget() : QGuiApplication::focusObject();
            if (!target) {
                if (settled)
                    m_strokes.clear();
                else if (!m_settle.isActive())
                    m_settle.start();
                break;
            }
            const Keystroke stroke = m_strokes.front();
            m_strokes.pop_front();
            deliver(stroke, target, [](int) {});
        }
        if (m_strokes.empty())
            m_settle.stop();
        m_delivering = false;
    }

    std::deque<Keystroke> m_strokes;
    QTimer m_settle;
    bool m_delivering = false;
};

} // namespace

void SendKeys(const QString &keys, bool wait)
{
    std::vector<Keystroke> strokes = parseKeystrokes(keys);
    if (!wait) {
        QueuedKeystrokes::instance().append(std::move(strokes));
        return;
    }
    // Keys queued before these go first.
    QueuedKeystrokes::instance().flush();
    settleFocus();
    KeystrokeFinish finish;
    if (waiter()) {
        if (QObject *target = QGuiApplication::focusObject())
            finish = waiter()(target);
    }
    int lastReleased = Qt::Key_unknown;
    QHash<int, int> releases;
    for (const Keystroke &stroke : strokes) {
        QObject *target = keyboardTarget();
        if (!target)
            break;
        deliver(stroke, target, [&](int key) {
            lastReleased = key;
            ++releases[key];
        });
        // Handlers that react to a key by posting (a focus change, a queued signal) finish
        // before the next key. Typed text moves nothing: running the event loop after each
        // character would only repaint.
        if (!stroke.plain())
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    if (finish)
        finish(lastReleased, releases.value(lastReleased));
}

QString escapeSendKeys(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'\r':
            // A line break written "\r\n" is one.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            escaped += u"{\n}";
            break;
        case u'\n':
        case u'\t':
        case u'+':
        case u'^':
        case u'%':
        case u'~':
        case u'(':
        case u')':
        case u'{':
        case u'}':
        case u'[':
        case u']':
            escaped += u'{';
            escaped += c;
            escaped += u'}';
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Replaces the one waiter of the process; an empty function turns waiting off, since SendKeys
// tests it before the call.
void setKeystrokeWaiter(KeystrokeWaiter w)
{
    waiter() = std::move(w);
}

} // namespace forms
