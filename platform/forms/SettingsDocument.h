#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One settings file as text lines: the store's reader and writer, apart from any file.
//
//     [section]
//     key=value
//
// Backslash escapes \\ \n \r \0 and \uXXXX (a lone surrogate) stand for those characters in
// names and values; \= \[ \] \; \# for those characters in names. Lines starting with ; or #
// are comments. Names match without regard to case; where a name occurs twice the last wins.
//
// A line that cannot be read (a bad escape, no "=", a broken section header, text that is not
// UTF-8, a key before any section) is skipped and kept as it stands, and so are the lines
// under a broken header, whose section is unknown. Writing a value changes only its own line
// (or adds one), so everything else in the file, comments and unreadable lines included, is
// written back byte for byte.
class SettingsDocument
{
public:
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };

    static SettingsDocument parse(const QByteArray &bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    // The entries that read, in file order; the lines kept only as text.
    QList<Entry> entries() const;
    QList<QByteArray> unreadableLines() const;

    static bool sameName(const QString &a, const QString &b);

private:
    enum class Kind { Text, Unreadable, Header, Entry };
    struct Line
    {
        QByteArray raw; // as in the file, without its line feed
        Kind kind = Kind::Text;
        QString name;          // the section of a header, the key of an entry
        QString value;         // an entry's value
        qsizetype header = -1; // an entry's section header line
    };

    QList<Line> m_lines;
};
