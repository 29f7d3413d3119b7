/*
 * Wraps IDispatch calls for callers that hold Variant arguments in natural order. The method and
 * property helpers all go through invokeMember(), which builds the parameter block, makes the call
 * and turns a failing code into an exception. memberId() supplies the ids they take.
 */
#include "DispatchClient.h"

#include "AutomationError.h"

#include <string>

namespace ole {

Variant invokeMember(IDispatch *object, DISPID id, WORD flags, std::vector<Variant> &args)
{
    if (!object)
        throw rt::RuntimeError(rt::ErrObjectNotSet);
    // IDispatch expects the last argument first: {a, b, c} is passed as {c, b, a}, and the
    // write-back after the call maps args[0] to reversed[2].
    std::vector<VARIANT> reversed;
    reversed.reserve(args.size());
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed.push_back(it->get()); // borrowed: the call must not free them
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    // A property put must mark its new value as the named argument DISPID_PROPERTYPUT. That name
    // covers reversed[0], so the value has to be the last element of args.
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
    // A callee may coerce a by-value argument in place, freeing what it held: the argument
    // then owns the new value, and the old one must not be freed again.
    for (std::size_t i = 0; i < args.size(); ++i)
        args[i].get() = reversed[args.size() - 1 - i];
    // Tested only after the write-back, because a callee may have replaced an argument before it
    // failed.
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
