// libFuzzer target for the reader of a library file's ".ole_resources" section: any input
// gives a resource or none, and a resource found lies inside the input.
#include "LibraryResources.h"

#include <cstdlib>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const QByteArray file =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::pair<const char *, int> asked[] = {
        {"TYPELIB", 1}, {"BITMAP", 30000}, {"VERSION", 1}};
    for (const auto &[type, id] : asked) {
        const auto found = ole::libraryResourceIn(file, QString::fromLatin1(type), id);
        if (found && found->size() > file.size())
            std::abort();
    }
    return 0;
}
