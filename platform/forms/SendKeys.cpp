/*
 * Turns keystroke text into Qt key events for the object that holds the keyboard focus. The whole
 * text is parsed into a list first, so a syntax error throws before a single key goes out. The
 * strokes are then delivered in order, and the focus is looked up again for each event: with wait
 * they are sent synchronously and pending events are processed after each stroke, without it they
 * are posted. A process-wide waiter may supply a finish function before the first stroke; it runs
 * after the last one with the release counts gathered on the way.
 */
#include "SendKeys.h"

#include "RuntimeError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace forms {

namespace {

// One key with the modifiers held while it is pressed. The text is what the key events carry as
// typed input and may be empty, as for the arrow keys.
struct Keystroke
{
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

[[noreturn]] void invalidKeys()
{
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
}

// A function-local static is built on first use, so setting the waiter during static
// initialisation of another source file works too.
KeystrokeWaiter &waiter()
{
    static KeystrokeWaiter instance;
    return instance;
}

// Names are stored in upper case and parse() upper-cases what it looks up, so {Enter} and {ENTER}
// are the same key.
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
        // Qt numbers its function keys consecutively, so F5 is Qt::Key_F1 + 4.
        for (int i = 1; i <= 16; ++i)
            k.insert(QStringLiteral("F%1").arg(i), Qt::Key_F1 + i - 1);
        return k;
    }();
    return keys;
}

// Keys that type nothing, such as Home or F5, fall through to a null string; their events carry
// only the key code.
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

// Under Ctrl or Alt the key is a command, so its text is dropped: Ctrl+Enter carries no "\r".
// Shift alone leaves the text as it is.
Keystroke namedKey(int key, Qt::KeyboardModifiers modifiers)
{
    return {key, modifiers,
            modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : textOf(key)};
}

// One character typed as itself, possibly under modifiers.
Keystroke characterKey(const QString &ch, Qt::KeyboardModifiers modifiers)
{
    // Line breaks and tabs become real Enter and Tab presses instead of typed control characters.
    if (ch == u"\n" || ch == u"\r")
        return namedKey(Qt::Key_Return, modifiers);
    if (ch == u"\t")
        return namedKey(Qt::Key_Tab, modifiers);
    const char32_t c = ch.toUcs4().value(0);
    // Characters beyond Latin-1 keep the unknown key code and are carried by their text alone;
    // deliver() sends no separate modifier presses for them.
    int key = Qt::Key_unknown;
    QString text = ch;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier);
    // Case and Shift are made to agree: "A" gains the Shift modifier and "+a" gets the text "A".
    // Under Ctrl or Alt neither happens, so "^A" and "^a" give the same stroke.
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

// Reads the text left to right, keeping the modifiers waiting for the next key apart from those of
// open groups. In "+(ab)c" the parenthesis moves Shift from pending to groups, so a and b are
// shifted; the closing parenthesis pops it and c is plain.
std::vector<Keystroke> parse(const QString &keys)
{
    std::vector<Keystroke> strokes;
    Qt::KeyboardModifiers pending;
    std::vector<Qt::KeyboardModifiers> groups; // modifiers of each open parenthesis
    // Gives the modifiers for one key and uses up the pending ones, while those of open groups
    // stay in force. Call it exactly once per key or braced name, or a modifier would leak or get
    // lost.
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
            // Only the pending modifiers are stored, as held() combines all open groups: in
            // "+(^(a))" the a gets both Shift and Ctrl.
            groups.push_back(pending);
            pending = {};
            continue;
        case u')':
            // A modifier just before the closing parenthesis, as in "(a+)", has no key to act on
            // and is refused like an unmatched parenthesis.
            if (groups.empty() || pending)
                invalidKeys();
            groups.pop_back();
            continue;
        case u'~':
            strokes.push_back(namedKey(Qt::Key_Return, held()));
            continue;
        // The brace case below skips past its own closing brace, so one met here has no opening
        // partner.
        case u'}':
            invalidKeys();
        case u'{': {
            // "{}}" is the one braced name that holds a closing brace.
            qsizetype close =
                keys.indexOf(u'}', i + (i + 1 < keys.size() && keys[i + 1] == u'}' ? 2 : 1));
            // "{}" ends here as well: its brace is taken as the name, and no second one follows to
            // close it.
            if (close < 0)
                invalidKeys();
            const QString inner = keys.mid(i + 1, close - i - 1);
            // The loop's own increment then steps past the closing brace.
            i = close;
            QString name = inner;
            int count = 1;
            const qsizetype space = inner.lastIndexOf(u' ');
            // A space at position 0 is the key itself, not a separator, so "{ }" types one space
            // and "{  2}" types two. "{LEFT 3}" splits into LEFT and 3.
            if (space > 0) {
                bool ok = false;
                count = inner.mid(space + 1).toInt(&ok);
                // A count of zero is accepted and produces no stroke; a missing, negative or
                // overflowing one is refused.
                if (!ok || count < 0)
                    invalidKeys();
                name = inner.left(space);
            }
            if (name.isEmpty())
                invalidKeys();
            // Taken once before repeating, so in "+{LEFT 3}" all three presses are shifted.
            const Qt::KeyboardModifiers modifiers = held();
            Keystroke stroke;
            if (name.size() == 1 || (name.size() == 2 && name[0].isHighSurrogate())) {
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
    // Text that ends with a dangling modifier or an open group, such as "a+" or "(a", is refused.
    if (pending || !groups.empty())
        invalidKeys();
    return strokes;
}

// Takes ownership of the event. With neither a focus object nor an active window the event is
// dropped.
void deliver(QEvent *event, bool wait)
{
    QObject *target = QGuiApplication::focusObject();
    if (!target)
        target = QApplication::activeWindow();
    if (!target) {
        delete event;
        return;
    }
    if (wait) {
        // sendEvent() leaves ownership with the caller, hence the delete; postEvent() hands it to
        // Qt's queue, which deletes the event after delivery.
        QCoreApplication::sendEvent(target, event);
        delete event;
    } else {
        QCoreApplication::postEvent(target, event);
    }
}

// Reports the key of every release it sends.
void deliver(const Keystroke &stroke, bool wait, const std::function<void(int)> &released)
{
    // Modifier keys go down before the key and come up after it, as on a keyboard.
    struct Mod
    {
        Qt::KeyboardModifier modifier;
        int key;
    };
    static const Mod mods[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                               {Qt::ControlModifier, Qt::Key_Control},
                               {Qt::AltModifier, Qt::Key_Alt}};
    // Grows with each modifier press, so for Shift+Ctrl the Shift event carries Shift and the Ctrl
    // event carries both.
    Qt::KeyboardModifiers down;
    for (const Mod &m : mods) {
        if (stroke.modifiers & m.modifier && stroke.key != Qt::Key_unknown) {
            down |= m.modifier;
            deliver(new QKeyEvent(QEvent::KeyPress, m.key, down), wait);
        }
    }
    deliver(new QKeyEvent(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text), wait);
    deliver(new QKeyEvent(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text), wait);
    released(stroke.key);
    // Released in reverse order, each cleared before its event is built: for Shift+Ctrl, Ctrl's
    // release still carries Shift and Shift's carries none. The last release reported for such a
    // stroke is thus a modifier's.
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) {
        if (down & it->modifier) {
            down &= ~it->modifier;
            deliver(new QKeyEvent(QEvent::KeyRelease, it->key, down), wait);
            released(it->key);
        }
    }
}

// Right after a menu or a dialog closes, the desktop gives the keyboard focus back to the
// window a moment later; keys sent in that moment would reach nobody.
void settleFocus()
{
    // The loop gives up after about this long even when no object has taken the focus; deliver()
    // then falls back to the active window or drops the keys.
    constexpr int kSettleMs = 1000;
    QElapsedTimer waited;
    waited.start();
    while (!QGuiApplication::focusObject() && waited.elapsed() < kSettleMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

void SendKeys(const QString &keys, bool wait)
{
    const std::vector<Keystroke> strokes = parse(keys);
    if (wait)
        settleFocus();
    KeystrokeFinish finish;
    // Asked only after the focus has settled, so that the waiter sees the object the first key
    // goes to.
    if (wait && waiter()) {
        if (QObject *target = QGuiApplication::focusObject())
            finish = waiter()(target);
    }
    int lastReleased = Qt::Key_unknown;
    // Counted per key because the finish function wants the total for whichever key comes last:
    // "aba" ends in two releases of A.
    QHash<int, int> releases;
    for (const Keystroke &stroke : strokes) {
        deliver(stroke, wait, [&](int key) {
            lastReleased = key;
            ++releases[key];
        });
        if (wait) {
            // Handlers that react by posting (a focus change, a queued signal) finish too.
            QCoreApplication::processEvents();
        }
    }
    // If no stroke was sent, as for empty text, the finish function gets Qt::Key_unknown and 0.
    if (finish)
        finish(lastReleased, releases.value(lastReleased));
}

// Wraps each character of the syntax in braces so that parse() reads it as itself: "50%" becomes
// "50{%}". Letters, spaces and line breaks pass through unchanged.
QString escapeSendKeys(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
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
