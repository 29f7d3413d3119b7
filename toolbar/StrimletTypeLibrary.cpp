#include "StrimletTypeLibrary.h"

#include "StrimletIdentity.h"

#include <LibraryResources.h>
#include <RuntimeError.h>
#include <ServerRegistration.h>
#include <TypeLibrary.h>
#include <TypeLibraryObject.h>

#include <memory>
#include <new>

namespace {

std::shared_ptr<const ole::TypeLibrary> readOwnLibrary()
{
    // This function's address names the file it was loaded from.
    const QString path = ole::modulePathOf(reinterpret_cast<const void *>(&readOwnLibrary));
    if (path.isEmpty())
        return nullptr;
    try {
        const auto data = ole::readLibraryResource(path, QStringLiteral("TYPELIB"), 1);
        if (!data)
            return nullptr;
        auto library = std::make_shared<const ole::TypeLibrary>(*data);
        // A file replaced by another library's describes nothing of this one.
        if (library->guid != strimlet::LIBID_StrimletProj)
            return nullptr;
        return library;
    } catch (const rt::RuntimeError &) {
        return nullptr; // a damaged library describes nothing
    } catch (const std::bad_alloc &) {
        return nullptr; // nor does one too large to read
    }
}

} // namespace

ole::ComPtr<ITypeInfo> StrimletTypeLibrary::typeInfo(const QString &typeName)
{
    // Set by the first call; C++ makes other threads wait for it meanwhile.
    static const std::shared_ptr<const ole::TypeLibrary> library = readOwnLibrary();
    if (!library)
        return nullptr;
    return ole::TypeLibraryObject::create(library)->typeInfoNamed(typeName);
}
