#include "VariantConvert.h"

#include "AutomationError.h"
#include "Bstr.h"

namespace ole {

namespace {

bool isNull(const VARIANT &v)
{
    if (v.vt == VT_NULL)
        return true;
    // One level of reference, as the conversion follows.
    return v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal && v.pvarVal->vt == VT_NULL;
}

} // namespace

Variant convert(const VARIANT &value, VARTYPE vt)
{
    // Tested first because VariantChangeType reports Null as a plain type mismatch, which would
    // lose the separate error for Null.
    if (isNull(value) && vt != VT_NULL && vt != VT_EMPTY)
        throw rt::RuntimeError(rt::ErrInvalidUseOfNull);
    Variant out;
    const HRESULT hr = VariantChangeType(out.out(), &value, 0, vt);
    if (FAILED(hr))
        throw rt::RuntimeError(errorNumberFromHresult(hr));
    return out;
}

SHORT toInt16(const VARIANT &value)
{
    return convert(value, VT_I2).get().iVal;
}
LONG toInt32(const VARIANT &value)
{
    return convert(value, VT_I4).get().lVal;
}
float toSingle(const VARIANT &value)
{
    return convert(value, VT_R4).get().fltVal;
}
double toDouble(const VARIANT &value)
{
    return convert(value, VT_R8).get().dblVal;
}
bool toBool(const VARIANT &value)
{
    return convert(value, VT_BOOL).get().boolVal != 0;
}
QString toText(const VARIANT &value)
{
    return toQString(convert(value, VT_BSTR).get().bstrVal);
}

} // namespace ole
