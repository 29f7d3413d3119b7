#include "StandardTypeLibrary.h"

#include <RuntimeError.h>

#include <new>

// Compiled from typelib/stdole2.idl at build time.
extern const unsigned char kzrStandardTypeLibrary[];
extern const std::size_t kzrStandardTypeLibrary_size;

namespace ole {

namespace {

constexpr GUID kStdOle = {0x00020430, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::shared_ptr<const TypeLibrary> readBuiltIn()
{
    try {
        return std::make_shared<const TypeLibrary>(
            QByteArray::fromRawData(reinterpret_cast<const char *>(kzrStandardTypeLibrary),
                                    qsizetype(kzrStandardTypeLibrary_size)));
    } catch (const rt::RuntimeError &) {
        return nullptr; // a type of it then stays unresolved, as an unregistered library's
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

const GUID &StandardTypeLibrary::libraryId()
{
    return kStdOle;
}

std::shared_ptr<const TypeLibrary> StandardTypeLibrary::library()
{
    static const std::shared_ptr<const TypeLibrary> lib = readBuiltIn();
    return lib;
}

bool StandardTypeLibrary::isImport(const TypeLibrary::Import &import)
{
    // A library built against an older version of it is served by this one as well.
    return import.guid == kStdOle && import.majorVersion <= 2;
}

} // namespace ole
