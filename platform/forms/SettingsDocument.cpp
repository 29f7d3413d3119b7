#include "SettingsDocument.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

enum class Part { Name, Value };

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

void appendEscapedSurrogate(QString &out, QChar c)
{
    out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
}

QString escaped(const QString &text, Part part)
{
    QString out;
    out.reserve(text.size());
    // A name whose first visible character is ; or # would make its line a comment.
    qsizetype firstVisible = 0;
    while (part == Part::Name && firstVisible < text.size() && text[firstVisible].isSpace())
        ++firstVisible;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            out += u"\\\\";
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (c.isNull()) {
            out += u"\\0";
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            // UTF-8 has no form for half a pair.
            appendEscapedSurrogate(out, c);
        } else if (part == Part::Name && (c == u'[' || c == u']' || c == u'=' ||
                                          (i == firstVisible && (c == u';' || c == u'#')))) {
            out += u'\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Decodes escapes up to an unescaped stop character (or the end). False on a bad escape.
bool unescape(QStringView text, QChar stop, QString &out, qsizetype &stopAt)
{
    out.clear();
    stopAt = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            if (++i >= text.size())
                return false;
            const QChar e = text[i];
            if (e == u'n') {
                out += u'\n';
            } else if (e == u'r') {
                out += u'\r';
            } else if (e == u'0') {
                out += QChar(0);
            } else if (e == u'u') {
                const QStringView hex = text.mid(i + 1, 4);
                if (hex.size() != 4 || !std::all_of(hex.begin(), hex.end(), isHexDigit))
                    return false;
                out += QChar(char16_t(hex.toUInt(nullptr, 16)));
                i += 4;
            } else if (e == u'\\' || e == u'=' || e == u']' || e == u'[' || e == u';' ||
                       e == u'#') {
                out += e;
            } else {
                return false;
            }
        } else if (!stop.isNull() && c == stop) {
            stopAt = i;
            return true;
        } else {
            out += c;
        }
    }
    return true;
}

// The line's text, or nothing when it is not UTF-8 or holds a raw NUL (binary junk).
std::optional<QString> decoded(QByteArrayView bytes)
{
    // Stateless: a sequence cut at the end of the line is an error, not a character held back.
    // An initial byte-order mark stays a character: a name may begin with one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

QByteArray entryLine(const QString &key, const QString &value)
{
    return (escaped(key, Part::Name) + u'=' + escaped(value, Part::Value)).toUtf8();
}

QByteArray headerLine(const QString &section)
{
    return (u'[' + escaped(section, Part::Name) + u']').toUtf8();
}

} // namespace

bool SettingsDocument::sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

SettingsDocument SettingsDocument::parse(const QByteArray &bytes)
{
    SettingsDocument doc;
    QList<QByteArray> raws = bytes.split('\n');
    if (raws.last().isEmpty())
        raws.removeLast(); // the file's last line feed ends a line, it starts none
    qsizetype header = -1;
    for (qsizetype n = 0; n < raws.size(); ++n) {
        Line line;
        line.raw = raws[n];
        QByteArrayView bytesOfLine(line.raw);
        if (n == 0 && bytesOfLine.startsWith("\xEF\xBB\xBF"))
            bytesOfLine = bytesOfLine.sliced(3); // a byte-order mark some editors write
        if (bytesOfLine.endsWith('\r'))
            bytesOfLine.chop(1);
        const std::optional<QString> text = decoded(bytesOfLine);
        line.kind = Kind::Unreadable;
        if (text) {
            const QStringView trimmed = QStringView(*text).trimmed();
            qsizetype stopAt = -1;
            if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) {
                line.kind = Kind::Text;
            } else if (trimmed.startsWith(u'[')) {
                const bool ok = unescape(trimmed.mid(1), u']', line.name, stopAt) &&
                                stopAt == trimmed.size() - 2;
                line.kind = ok ? Kind::Header : Kind::Unreadable;
                // Under a broken header the section is unknown: its lines are kept, not read.
                header = ok ? n : -1;
            } else if (header >= 0 && unescape(*text, u'=', line.name, stopAt) && stopAt >= 0) {
                qsizetype unused = -1;
                if (unescape(QStringView(*text).mid(stopAt + 1), QChar(), line.value, unused)) {
                    line.kind = Kind::Entry;
                    line.header = header;
                }
            }
        }
        if (line.kind != Kind::Header && line.kind != Kind::Entry) {
            line.name.clear();
            line.value.clear();
        }
        doc.m_lines.append(line);
    }
    return doc;
}

QByteArray SettingsDocument::toBytes() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.raw + '\n';
    return out;
}

std::optional<QString> SettingsDocument::value(const QString &section, const QString &key) const
{
    std::optional<QString> result;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Entry && sameName(line.name, key) &&
            sameName(m_lines[line.header].name, section))
            result = line.value;
    }
    return result;
}

void SettingsDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    // The entry a read finds is the one to change; else the last such section gets one.
    qsizetype found = -1;
    qsizetype lastHeader = -1;
    for (qsizetype n = 0; n < m_lines.size(); ++n) {
        const Line &line = m_lines[n];
        if (line.kind == Kind::Header && sameName(line.name, section))
            lastHeader = n;
        if (line.kind == Kind::Entry && sameName(line.name, key) &&
            sameName(m_lines[line.header].name, section))
            found = n;
    }
    if (found >= 0) {
        Line &line = m_lines[found];
        line.raw = entryLine(line.name, value);
        line.value = value;
        return;
    }
    Line entry;
    entry.kind = Kind::Entry;
    entry.name = key;
    entry.value = value;
    entry.raw = entryLine(key, value);
    if (lastHeader < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().raw.trimmed().isEmpty())
            m_lines.append(Line{});
        Line header;
        header.kind = Kind::Header;
        header.name = section;
        header.raw = headerLine(section);
        m_lines.append(header);
        entry.header = m_lines.size() - 1;
        m_lines.append(entry);
        return;
    }
    // After the section's last entry, so blank lines and comments below it stay below.
    qsizetype at = lastHeader + 1;
    for (qsizetype n = lastHeader + 1; n < m_lines.size(); ++n) {
        if (m_lines[n].kind == Kind::Header)
            break;
        if (m_lines[n].kind == Kind::Entry)
            at = n + 1;
    }
    entry.header = lastHeader;
    m_lines.insert(at, entry);
    for (qsizetype n = at + 1; n < m_lines.size(); ++n) {
        if (m_lines[n].header >= at)
            ++m_lines[n].header;
    }
}

QList<SettingsDocument::Entry> SettingsDocument::entries() const
{
    QList<Entry> out;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Entry)
            out.append(Entry{m_lines[line.header].name, line.name, line.value});
    }
    return out;
}

QList<QByteArray> SettingsDocument::unreadableLines() const
{
    QList<QByteArray> out;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Unreadable)
            out.append(line.raw);
    }
    return out;
}
