#pragma once

#include <QString>

namespace forms {

// The system clipboard's text.
class Clipboard
{
public:
    // The clipboard's content in plain-text form; empty when it holds no text.
    static QString GetText();
    static void SetText(const QString &text);
};

} // namespace forms
