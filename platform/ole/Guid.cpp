/*
 * Converts GUIDs to their registry text and back; text written by guidToString() is accepted by
 * guidFromString().
 */
#include "Guid.h"

namespace ole {

QString guidToString(const GUID &g)
{
    QString text = QStringLiteral("{%1-%2-%3-")
                       .arg(g.Data1, 8, 16, QLatin1Char('0'))
                       .arg(g.Data2, 4, 16, QLatin1Char('0'))
                       .arg(g.Data3, 4, 16, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i) {
        // Sets the fourth dash after two of the eight Data4 bytes, giving groups of 8, 4, 4, 4 and
        // 12 digits.
        if (i == 2)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(g.Data4[i], 2, 16, QLatin1Char('0'));
    }
    text += QLatin1Char('}');
    return text.toUpper();
}

std::optional<GUID> guidFromString(const QString &input)
{
    QString text = input;
    // Braces come off only as a pair, 38 characters becoming 36; a single brace leaves 37 and
    // fails the length test.
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')))
        text = text.mid(1, text.size() - 2);
    if (text.size() != 36)
        return std::nullopt;
    for (int dash : {8, 13, 18, 23}) {
        if (text.at(dash) != QLatin1Char('-'))
            return std::nullopt;
    }
    const QString hex = QString(text).remove(QLatin1Char('-'));
    for (QChar c : hex) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return std::nullopt;
    }
    bool ok = true;
    GUID g{};
    g.Data1 = hex.mid(0, 8).toUInt(&ok, 16);
    g.Data2 = static_cast<std::uint16_t>(hex.mid(8, 4).toUInt(&ok, 16));
    g.Data3 = static_cast<std::uint16_t>(hex.mid(12, 4).toUInt(&ok, 16));
    // Data4 starts at digit 16, after 8 + 4 + 4 digits, with two digits for a byte: Data4[0] reads
    // digits 16 and 17, Data4[7] reads 30 and 31.
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<std::uint8_t>(hex.mid(16 + 2 * i, 2).toUInt(&ok, 16));
    return g;
}

} // namespace ole
