#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace ole {

// Resources of a library file (type library, bitmaps, version block), found without loading
// the library: a build step puts them into the ELF section ".ole_resources" as a small
// directory ("OLERSRC1", a count, then per entry a 16-byte type name, an id, a size and the
// data padded to 8 bytes).
std::optional<QByteArray> readLibraryResource(const QString &libraryPath, const QString &type,
                                              int id);
// The same, from a library file's bytes. A file that is not such a library, or whose
// sizes and offsets point outside it, has no resources.
std::optional<QByteArray> libraryResourceIn(const QByteArray &file, const QString &type, int id);

// The section's bytes for a set of resources, for the build step that makes it.
struct ResourceEntry
{
    QString type;
    int id = 0;
    QByteArray data;
};
QByteArray buildResourceDirectory(const std::vector<ResourceEntry> &entries);

} // namespace ole
