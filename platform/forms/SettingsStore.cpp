/*
 * Reads and writes per-application settings as UTF-8 INI text, with no cache: each get or save
 * parses the file again. readDocument() yields the sections in file order together with a state
 * that decides what the callers do. Reading falls back to the default unless the state is Ok,
 * while saving changes one entry in the parsed document and writes the whole of it back. Only
 * sections and entries are held in the document, so comment lines do not survive a save.
 */
#include "SettingsStore.h"

#include "RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QString key;
    QString value;
};

struct Section
{
    QString name;
    QList<Entry> entries;
};

// The states matter to save(): Missing starts an empty document, Damaged does so after moving the
// old file aside, and Unreadable stops the write so that contents which could not be read are not
// replaced.
enum class FileState { Missing, Ok, Damaged, Unreadable };

struct Document
{
    FileState state = FileState::Missing;
    QList<Section> sections;
};

// Backslashes and line breaks are escaped in any text, which keeps an entry on one line. The
// specials are added for names only: the key "a=b" is written as "a\=b", while the same text as a
// value stays as it is.
QString escaped(const QString &text, QStringView specials)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\n')
            out += u"\\n";
        else if (c == u'\r')
            out += u"\\r";
        else if (specials.contains(c))
            out += u"\\"_s + c;
        else
            out += c;
    }
    return out;
}

// Decodes escapes up to an unescaped stop character (or the end). Returns false on a bad escape.
bool unescape(QStringView text, QChar stop, QString &out, qsizetype &stopAt)
{
    out.clear();
    // Stays -1 when no stop character is found. That still returns true, so callers that need the
    // stop must check this too.
    stopAt = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            if (++i >= text.size())
                return false;
            const QChar e = text[i];
            if (e == u'n')
                out += u'\n';
            else if (e == u'r')
                out += u'\r';
            else if (e == u'\\' || e == u'=' || e == u']' || e == u'[')
                out += e;
            else
                return false;
        } else if (!stop.isNull() && c == stop) {
            stopAt = i;
            return true;
        } else {
            out += c;
        }
    }
    return true;
}

Document readDocument(const QString &path)
{
    Document doc;
    QFile file(path);
    // The document's initial state is already Missing.
    if (!file.exists())
        return doc;
    if (!file.open(QIODevice::ReadOnly)) {
        doc.state = FileState::Unreadable;
        return doc;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        doc.state = FileState::Unreadable;
        return doc;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // Invalid UTF-8 or a null character condemns the whole file, so no half-decoded value is
    // returned or written back.
    if (decoder.hasError() || text.contains(QChar(0))) {
        doc.state = FileState::Damaged;
        return doc;
    }
    doc.state = FileState::Ok;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        // Files with Windows line endings would otherwise keep a carriage return at the end of
        // each value.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        QString name;
        qsizetype stopAt = -1;
        if (trimmed.startsWith(u'[')) {
            // The position counts from after the opening bracket, so the closing one must be the
            // last character: "[ab]" has size 4 and stops at 2.
            if (!unescape(trimmed.mid(1), u']', name, stopAt) || stopAt != trimmed.size() - 2) {
                doc.state = FileState::Damaged;
                return doc;
            }
            doc.sections.append(Section{name, {}});
            continue;
        }
        // The untrimmed line is parsed, so spaces around names and values belong to them. An entry
        // before the first section, or a line without an unescaped equals sign, marks the file as
        // damaged.
        if (doc.sections.isEmpty() || !unescape(line, u'=', name, stopAt) || stopAt < 0) {
            doc.state = FileState::Damaged;
            return doc;
        }
        QString value;
        qsizetype unused = -1;
        // The null stop character reads to the end of the line, so "a=b=c" gives the key "a" and
        // the value "b=c".
        if (!unescape(QStringView(line).mid(stopAt + 1), QChar(), value, unused)) {
            doc.state = FileState::Damaged;
            return doc;
        }
        doc.sections.last().entries.append(Entry{name, value});
    }
    return doc;
}

QByteArray serialised(const Document &doc)
{
    QString text;
    for (const Section &section : doc.sections) {
        text += u'[' + escaped(section.name, u"[]=") + u"]\n"_s;
        for (const Entry &entry : section.entries)
            text += escaped(entry.key, u"[]=") + u'=' + escaped(entry.value, {}) + u'\n';
        text += u'\n';
    }
    return text.toUtf8();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString SettingsStore::filePath(const QString &appName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/KZR/"_s +
           appName + u".ini"_s;
}

QString SettingsStore::get(const QString &appName, const QString &section, const QString &key,
                           const QString &defaultValue)
{
    const Document doc = readDocument(filePath(appName));
    if (doc.state != FileState::Ok)
        return defaultValue;
    // A name that occurs twice (a hand edit): the last one wins, as a later write would.
    QString result = defaultValue;
    for (const Section &s : doc.sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Entry &e : s.entries) {
            if (sameName(e.key, key))
                result = e.value;
        }
    }
    return result;
}

void SettingsStore::save(const QString &appName, const QString &section, const QString &key,
                         const QString &value)
{
    const QString path = filePath(appName);
    Document doc = readDocument(path);
    if (doc.state == FileState::Unreadable)
        throw rt::RuntimeError(rt::ErrPathFileAccess);
    if (doc.state == FileState::Damaged) {
        // Keep what the user had; the store starts again beside it.
        const QString aside = path + u".damaged"_s;
        // QFile::rename() does not overwrite an existing file, so an earlier damaged copy has to
        // go first; only the latest is kept.
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            throw rt::RuntimeError(rt::ErrPathFileAccess);
        doc = Document{};
    }

    // The search runs on to the last matching section, and likewise the last matching key, because
    // get() lets the last one win; changing an earlier duplicate would have no visible effect.
    Section *target = nullptr;
    for (Section &s : doc.sections) {
        if (sameName(s.name, section))
            target = &s;
    }
    if (!target) {
        doc.sections.append(Section{section, {}});
        // Taken after the append, which may move the list's elements.
        target = &doc.sections.last();
    }
    Entry *entry = nullptr;
    for (Entry &e : target->entries) {
        if (sameName(e.key, key))
            entry = &e;
    }
    // Only the value changes, so the key keeps its existing spelling.
    if (entry)
        entry->value = value;
    else
        target->entries.append(Entry{key, value});

    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The text goes to a temporary file that replaces the real one only in commit(), so a failure
    // at any step leaves what stood at the path untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(serialised(doc)) < 0 || !file.commit())
        throw rt::RuntimeError(rt::ErrPathFileAccess);
}

QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    return SettingsStore::get(appName, section, key, defaultValue);
}

void SaveSetting(const QString &appName, const QString &section, const QString &key,
                 const QString &value)
{
    SettingsStore::save(appName, section, key, value);
}
