#include "SendKeys.h"

#include "RuntimeError.h"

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

struct Keystroke
{
    enum Kind {
        Key,       // a key event
        Commit,    // text no key makes, committed as an input method does
        LineBreak, // a line break or tab as text, decided by the field it reaches
    };
    int key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;
    Kind kind = Key;
    // Plain text typed: it cannot move the focus nor run a command.
    bool plain() const
    {
        return kind != Key || (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)) &&
                               !text.isEmpty() && text[0].isPrint());
    }
};

// The platform takes at most this many repeats of a key in "{X n}".
constexpr int kMaxRepeat = 9999;

[[noreturn]] void invalidKeys()
{
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
}

KeystrokeWaiter &waiter()
{
    static KeystrokeWaiter instance;
    return instance;
}

const QHash<QString, int> &namedKeys()
{
    static const QHash<QString, int> keys = [] {
        QHash<QString, int> k = {
            {QStringLiteral("BACKSPACE"), Qt::Key_Backspace},
            {QStringLiteral("BS"), Qt::Key_Backspace},
            {QStringLiteral("BKSP"), Qt::Key_Backspace},
            {QStringLiteral("BREAK"), Qt::Key_Pause},
            {QStringLiteral("CAPSLOCK"), Qt::Key_CapsLock},
            {QStringLiteral("DELETE"), Qt::Key_Delete},
            {QStringLiteral("DEL"), Qt::Key_Delete},
            {QStringLiteral("DOWN"), Qt::Key_Down},
            {QStringLiteral("END"), Qt::Key_End},
            {QStringLiteral("ENTER"), Qt::Key_Return},
            {QStringLiteral("ESC"), Qt::Key_Escape},
            {QStringLiteral("HELP"), Qt::Key_Help},
            {QStringLiteral("HOME"), Qt::Key_Home},
            {QStringLiteral("INSERT"), Qt::Key_Insert},
            {QStringLiteral("INS"), Qt::Key_Insert},
            {QStringLiteral("LEFT"), Qt::Key_Left},
            {QStringLiteral("NUMLOCK"), Qt::Key_NumLock},
            {QStringLiteral("PGDN"), Qt::Key_PageDown},
            {QStringLiteral("PGUP"), Qt::Key_PageUp},
            {QStringLiteral("PRTSC"), Qt::Key_Print},
            {QStringLiteral("RIGHT"), Qt::Key_Right},
            {QStringLiteral("SCROLLLOCK"), Qt::Key_ScrollLock},
            {QStringLiteral("TAB"), Qt::Key_Tab},
            {QStringLiteral("UP"), Qt::Key_Up},
            {QStringLiteral("ADD"), Qt::Key_Plus},
            {QStringLiteral("SUBTRACT"), Qt::Key_Minus},
            {QStringLiteral("MULTIPLY"), Qt::Key_Asterisk},
            {QStringLiteral("DIVIDE"), Qt::Key_Slash},
        };
        for (int i = 1; i <= 16; ++i)
            k.insert(QStringLiteral("F%1").arg(i), Qt::Key_F1 + i - 1);
        return k;
    }();
    return keys;
}

QString textOf(int key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Escape:
        return QString(QChar(0x1b));
    case Qt::Key_Plus:
        return QStringLiteral("+");
    case Qt::Key_Minus:
        return QStringLiteral("-");
    case Qt::Key_Asterisk:
        return QStringLiteral("*");
    case Qt::Key_Slash:
        return QStringLiteral("/");
    default:
        return QString();
    }
}

Keystroke namedKey(int key, Qt::KeyboardModifiers modifiers)
{
    return {key, modifiers,
            modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : textOf(key)};
}

// One character typed as itself, possibly under modifiers.
Keystroke characterKey(const QString &ch, Qt::KeyboardModifiers modifiers)
{
    if (ch == u"\n" || ch == u"\r")
        return namedKey(Qt::Key_Return, modifiers);
    if (ch == u"\t")
        return namedKey(Qt::Key_Tab, modifiers);
    const char32_t c = ch.toUcs4().value(0);
    // No key event carries a character outside the basic plane to every target whole; an
    // input method commits it.
    if (c > 0xffff && !modifiers)
        return {Qt::Key_unknown, {}, ch, Keystroke::Commit};
    int key = Qt::Key_unknown;
    QString text = ch;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    if (c < 0x80 && QChar::isLetter(c)) {
        key = Qt::Key_A + int(QChar::toLower(c) - U'a');
        if (command)
            text.clear();
        else if (QChar::isUpper(c))
            modifiers |= Qt::ShiftModifier;
        else if (modifiers & Qt::ShiftModifier)
            text = ch.toUpper();
    } else if (c < 0x100 && c >= 0x20) {
        // Qt's key codes for Latin-1 characters are their upper-case code points.
        key = int(QChar::toUpper(c));
        if (command)
            text.clear();
    }
    return {key, modifiers, text};
}

// "{X n}": n is one to four decimal digits.
int repeatCount(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 4)
        invalidKeys();
    int count = 0;
    for (const QChar d : digits) {
        if (d < u'0' || d > u'9')
            invalidKeys();
        count = count * 10 + (d.unicode() - u'0');
    }
    static_assert(kMaxRepeat == 9999, "four digits");
    return count;
}

bool isLineBreakText(QStringView text)
{
    return text == u"\n" || text == u"\r" || text == u"\r\n" || text == u"\t";
}

std::vector<Keystroke> parse(const QString &keys)
{
    std::vector<Keystroke> strokes;
    Qt::KeyboardModifiers pending;
    std::vector<Qt::KeyboardModifiers> groups; // modifiers of each open parenthesis
    auto held = [&] {
        Qt::KeyboardModifiers m = pending;
        for (Qt::KeyboardModifiers g : groups)
            m |= g;
        pending = {};
        return m;
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        switch (c.unicode()) {
        case u'+':
            pending |= Qt::ShiftModifier;
            continue;
        case u'^':
            pending |= Qt::ControlModifier;
            continue;
        case u'%':
            pending |= Qt::AltModifier;
            continue;
        case u'(':
            groups.push_back(pending);
            pending = {};
            continue;
        case u')':
            if (groups.empty() || pending)
                invalidKeys();
            groups.pop_back();
            continue;
        case u'~':
            strokes.push_back(namedKey(Qt::Key_Return, held()));
            continue;
        case u'}':
        case u'[':
        case u']':
            invalidKeys();
        case u'{': {
            // "{}}" is the one braced name that holds a closing brace.
            qsizetype close =
                keys.indexOf(u'}', i + (i + 1 < keys.size() && keys[i + 1] == u'}' ? 2 : 1));
            if (close < 0)
                invalidKeys();
            const QString inner = keys.mid(i + 1, close - i - 1);
            i = close;
            QString name = inner;
            int count = 1;
            const qsizetype space = inner.lastIndexOf(u' ');
            if (space > 0) {
                count = repeatCount(QStringView(inner).mid(space + 1));
                name = inner.left(space);
            }
            if (name.isEmpty())
                invalidKeys();
            const Qt::KeyboardModifiers modifiers = held();
            Keystroke stroke;
            if (isLineBreakText(name)) {
                if (modifiers)
                    invalidKeys();
                stroke = {Qt::Key_unknown, {}, name, Keystroke::LineBreak};
            } else if (name.size() == 1 || (name.size() == 2 && name[0].isHighSurrogate())) {
                stroke = characterKey(name, modifiers);
            } else {
                const auto it = namedKeys().constFind(name.toUpper());
                if (it == namedKeys().constEnd())
                    invalidKeys();
                stroke = namedKey(*it, modifiers);
            }
            for (int n = 0; n < count; ++n)
                strokes.push_back(stroke);
            continue;
        }
        default: {
            QString ch(c);
            if (c.isHighSurrogate() && i + 1 < keys.size() && keys[i + 1].isLowSurrogate())
                ch += keys[++i];
            // A line break typed as "\r\n" is one Enter.
            if (c == u'\r' && i + 1 < keys.size() && keys[i + 1] == u'\n')
                ++i;
            strokes.push_back(characterKey(ch, held()));
        }
        }
    }
    if (pending || !groups.empty())
        invalidKeys();
    return strokes;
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
    std::vector<Keystroke> strokes = parse(keys);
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

void setKeystrokeWaiter(KeystrokeWaiter w)
{
    waiter() = std::move(w);
}

} // namespace forms
