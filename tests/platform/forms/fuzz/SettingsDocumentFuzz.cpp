// libFuzzer target for the settings reader and writer. The input's first three bytes give the
// lengths, in UTF-16 code units, of a section, a key and a value that follow it; the rest is a
// settings file. Reading the file and writing it back must keep it as it stands; setting the
// value must make it read back exactly and leave every other key and unreadable line as it was.
#include "SettingsDocument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

QString takeText(const unsigned char *&data, std::size_t &size, std::size_t units)
{
    units = std::min(units, size / 2);
    QString text(qsizetype(units), Qt::Uninitialized);
    std::memcpy(text.data(), data, units * 2);
    data += units * 2;
    size -= units * 2;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t lengths[3] = {data[0] % 16u, data[1] % 16u, data[2] % 32u};
    data += 3;
    size -= 3;
    const QString section = takeText(data, size, lengths[0]);
    const QString key = takeText(data, size, lengths[1]);
    const QString value = takeText(data, size, lengths[2]);
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));

    SettingsDocument doc = SettingsDocument::parse(file);
    const QByteArray rewritten = doc.toBytes();
    check(rewritten == (file.isEmpty() || file.endsWith('\n') ? file : file + '\n'),
          "a read and write changed the file");
    const QList<SettingsDocument::Entry> before = doc.entries();
    const QList<QByteArray> unreadable = doc.unreadableLines();
    const bool existed = doc.value(section, key).has_value();

    SettingsDocument changed = doc;
    changed.setValue(section, key, value);
    const SettingsDocument reread = SettingsDocument::parse(changed.toBytes());
    check(reread.value(section, key) == value, "the value did not read back");
    check(reread.unreadableLines() == unreadable, "an unreadable line was lost or changed");
    check(reread.entries().size() == before.size() + (existed ? 0 : 1), "an entry appeared");
    for (const SettingsDocument::Entry &e : before) {
        if (SettingsDocument::sameName(e.section, section) &&
            SettingsDocument::sameName(e.key, key))
            continue;
        check(reread.value(e.section, e.key) == doc.value(e.section, e.key), "another key changed");
    }
    check(reread.toBytes() == changed.toBytes(), "the written file reads differently");
    return 0;
}
