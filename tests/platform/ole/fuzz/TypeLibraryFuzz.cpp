// libFuzzer target for the type-library reader: any input must read or fail with the reader's
// RuntimeError, and a library that reads must answer every question a host asks of it.
#include "Bstr.h"
#include "TypeInfoObject.h"
#include "TypeLibrary.h"
#include "TypeLibraryObject.h"

#include <RuntimeError.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Asks one type what a host would ask. Anything the type's own attributes promise must succeed, or
// the run aborts; questions that may rightly have no answer are let pass.
void walk(ITypeInfo *info)
{
    TYPEATTR *attr = nullptr;
    if (info->GetTypeAttr(&attr) != S_OK)
        std::abort();
    for (UINT f = 0; f < attr->cFuncs; ++f) {
        FUNCDESC *desc = nullptr;
        if (info->GetFuncDesc(f, &desc) != S_OK)
            std::abort();
        // The caller owns the names it gets back, so each one counted is freed; a function with
        // more than four is cut to the size of this array.
        BSTR names[4] = {};
        UINT count = 0;
        if (info->GetNames(desc->memid, names, 4, &count) == S_OK) {
            for (UINT n = 0; n < count; ++n)
                SysFreeString(names[n]);
        }
        info->ReleaseFuncDesc(desc);
    }
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
        HREFTYPE ref = 0;
        if (info->GetRefTypeOfImplType(i, &ref) != S_OK)
            std::abort();
        ITypeInfo *base = nullptr;
        // The reference itself must exist, but resolving it may fail; only a type that was
        // returned is released.
        if (info->GetRefTypeInfo(ref, &base) == S_OK)
            base->Release();
    }
    HREFTYPE vtable = 0;
    ITypeInfo *view = nullptr;
    // Index -1 asks for the vtable side of a dual interface, which many types do not have.
    if (info->GetRefTypeOfImplType(UINT(-1), &vtable) == S_OK &&
        info->GetRefTypeInfo(vtable, &view) == S_OK)
        view->Release();
    info->ReleaseTypeAttr(attr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    std::shared_ptr<const ole::TypeLibrary> library;
    try {
        library = std::make_shared<const ole::TypeLibrary>(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const rt::RuntimeError &e) {
        // Only this error number counts as a proper refusal. An exception of another type is not
        // caught and ends the run as a find.
        if (e.number() != rt::ErrInvalidProcedureCall) {
            std::fprintf(stderr, "unexpected error %d\n", e.number());
            std::abort();
        }
        return 0;
    }
    const auto object = ole::TypeLibraryObject::create(library);
    for (UINT i = 0; i < object->GetTypeInfoCount(); ++i) {
        ole::ComPtr<ITypeInfo> info;
        if (object->GetTypeInfo(i, info.put()) != S_OK)
            std::abort();
        walk(info.get());
    }
    return 0;
}
