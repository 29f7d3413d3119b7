#pragma once

#include <QString>
#include <Qt>

#include <vector>

namespace forms {

// One keystroke of a keystroke text (see SendKeys).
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

// The keystrokes a keystroke text makes, in order. Throws rt::RuntimeError (invalid procedure
// call) for text outside the syntax.
std::vector<Keystroke> parseKeystrokes(const QString &keys);

} // namespace forms
