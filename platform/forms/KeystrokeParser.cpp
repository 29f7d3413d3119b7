#include "KeystrokeParser.h"

#include "RuntimeError.h"

#include <QHash>

namespace forms {

namespace {

// The platform takes at most this many repeats of a key in "{X n}".
constexpr int kMaxRepeat = 9999;

[[noreturn]] void invalidKeys()
{
    throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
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

} // namespace

std::vector<Keystroke> parseKeystrokes(const QString &keys)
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

} // namespace forms
