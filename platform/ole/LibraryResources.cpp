/*
 * Looks up a resource by type and id in the bytes of an ELF library, and builds the directory that
 * such a lookup reads. A lookup first finds the named section through the ELF section table, then
 * walks the directory's entries in order. Offsets and sizes from the file are range-checked before
 * use. Reader and builder copy integers in the machine's byte order and must keep the same layout.
 */
#include "LibraryResources.h"

#include <QFile>
#include <cstring>
#include <elf.h>
#include <vector>

namespace ole {

namespace {

// Eight characters with no terminating zero, so each use passes the length 8 itself.
constexpr char kMagic[8] = {'O', 'L', 'E', 'R', 'S', 'R', 'C', '1'};
const char kSectionName[] = ".ole_resources";

// Whether [offset, offset + length) lies inside a file of the given size. Written so that no
// sum of file values can wrap.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t fileSize)
{
    // The first test keeps the subtraction from going below zero. In a file of 100 bytes, offset
    // 96 with length 8 fails because 8 is more than the 4 left.
    return offset <= fileSize && length <= fileSize - offset;
}

std::optional<QByteArray> resourceSection(const QByteArray &file)
{
    Elf64_Ehdr header;
    const std::uint64_t fileSize = std::uint64_t(file.size());
    if (fileSize < sizeof header)
        return std::nullopt;
    std::memcpy(&header, file.constData(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    // The section table's entries are counted in 16 bits, so their bytes cannot wrap.
    auto sectionAt = [&](std::uint64_t index, Elf64_Shdr &out) {
        // Checks from the table's start to the end of this entry: index 2 needs 3 * 64 = 192
        // bytes.
        if (!inside(header.e_shoff, (index + 1) * sizeof(Elf64_Shdr), fileSize))
            return false;
        std::memcpy(&out, file.constData() + header.e_shoff + index * sizeof(Elf64_Shdr),
                    sizeof out);
        return inside(out.sh_offset, out.sh_size, fileSize);
    };
    Elf64_Shdr names;
    if (!sectionAt(header.e_shstrndx, names))
        return std::nullopt;
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr s;
        // An unusable section is skipped and does not end the search: .bss, for one, occupies no
        // file space, so its stated range may run past the end.
        if (!sectionAt(i, s) || s.sh_name >= names.sh_size)
            continue;
        const char *name = file.constData() + names.sh_offset + s.sh_name;
        const std::size_t room = names.sh_size - s.sh_name;
        // strnlen stops at the end of the name table even if no zero follows, and the exact length
        // rejects names that merely begin the same way.
        if (strnlen(name, room) == sizeof kSectionName - 1 &&
            std::memcmp(name, kSectionName, sizeof kSectionName - 1) == 0)
            return file.mid(qsizetype(s.sh_offset), qsizetype(s.sh_size));
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> readLibraryResource(const QString &libraryPath, const QString &type,
                                              int id)
{
    QFile f(libraryPath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return libraryResourceIn(f.readAll(), type, id);
}

std::optional<QByteArray> libraryResourceIn(const QByteArray &file, const QString &type, int id)
{
    const auto section = resourceSection(file);
    if (!section || section->size() < 16 || std::memcmp(section->constData(), kMagic, 8) != 0)
        return std::nullopt;
    std::uint32_t count;
    std::memcpy(&count, section->constData() + 8, 4);
    const std::uint64_t sectionSize = std::uint64_t(section->size());
    // The first entry follows 8 magic bytes, the 4-byte count and 4 zero bytes.
    std::uint64_t at = 16;
    // Each entry takes at least its 24 header bytes, so the count is bounded by the section.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!inside(at, 24, sectionSize))
            return std::nullopt;
        // A type name may fill all 16 bytes, so the seventeenth keeps it terminated.
        char typeName[17] = {};
        std::memcpy(typeName, section->constData() + at, 16);
        std::int32_t entryId;
        std::uint32_t size;
        std::memcpy(&entryId, section->constData() + at + 16, 4);
        std::memcpy(&size, section->constData() + at + 20, 4);
        at += 24;
        if (!inside(at, size, sectionSize))
            return std::nullopt;
        // With duplicate entries the first one wins.
        if (QString::fromLatin1(typeName) == type && entryId == id)
            return section->mid(qsizetype(at), qsizetype(size));
        // Rounds up to the next multiple of 8, so 13 bytes of data advance by 16. The sum is made
        // in 64 bits so that a size near the 32-bit limit cannot wrap.
        at += (std::uint64_t(size) + 7) & ~std::uint64_t(7);
    }
    return std::nullopt;
}

QByteArray buildResourceDirectory(const std::vector<ResourceEntry> &entries)
{
    QByteArray out(kMagic, 8);
    const std::uint32_t count = std::uint32_t(entries.size());
    out.append(reinterpret_cast<const char *>(&count), 4);
    out.append(4, '\0');
    for (const ResourceEntry &e : entries) {
        // The field is fixed at 16 bytes: longer names are cut, shorter ones filled with zeros.
        QByteArray typeName = e.type.toLatin1().left(16);
        typeName.append(16 - typeName.size(), '\0');
        out.append(typeName);
        const std::int32_t id = e.id;
        const std::uint32_t size = std::uint32_t(e.data.size());
        out.append(reinterpret_cast<const char *>(&id), 4);
        out.append(reinterpret_cast<const char *>(&size), 4);
        out.append(e.data);
        // Padding by the total size also aligns the data, because the 16-byte start and each
        // 24-byte entry header are multiples of 8.
        while (out.size() % 8)
            out.append('\0');
    }
    return out;
}

} // namespace ole
