/*
 * Moves plain text to and from the desktop clipboard; needs a running QGuiApplication.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace forms {

QString Clipboard::GetText()
{
    return QGuiApplication::clipboard()->text();
}

void Clipboard::SetText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace forms
