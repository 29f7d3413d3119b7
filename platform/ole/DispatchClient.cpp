#include "DispatchClient.h"

#include "AutomationError.h"
#include "DispatchArguments.h"

#include <string>

namespace ole {

Variant invokeMember(IDispatch *object, DISPID id, WORD flags, std::vector<Variant> &args)
{
    if (!object)
        throw rt::RuntimeError(rt::ErrObjectNotSet);
    CallArguments call;
    for (Variant &arg : args)
        call.lend(arg);
    DISPPARAMS &params = call.params();
    DISPID putId = DISPID_PROPERTYPUT;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr =
        object->Invoke(id, GUID_NULL, LOCALE_EN_US, flags, &params, &result, &info, &argErr);
    call.writeBack();
    if (FAILED(hr)) {
        VariantClear(&result);
        throwCallError(hr, &info);
    }
    return Variant::adopt(result);
}

Variant callMethod(IDispatch *object, DISPID id, std::vector<Variant> &args)
{
    return invokeMember(object, id, DISPATCH_METHOD, args);
}

Variant getProperty(IDispatch *object, DISPID id)
{
    std::vector<Variant> none;
    return invokeMember(object, id, DISPATCH_PROPERTYGET, none);
}

void putProperty(IDispatch *object, DISPID id, const Variant &value)
{
    std::vector<Variant> args{value};
    invokeMember(object, id, DISPATCH_PROPERTYPUT, args);
}

DISPID memberId(IDispatch *object, const QString &name)
{
    if (!object)
        return DISPID_UNKNOWN;
    // Copied because GetIDsOfNames takes pointers to non-const text.
    std::u16string text(reinterpret_cast<const char16_t *>(name.utf16()), std::size_t(name.size()));
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_EN_US, &id)))
        return DISPID_UNKNOWN;
    return id;
}

} // namespace ole
