#pragma once

#include "OleInterfaces.h"

#include <QString>

// The platform's VARIANT functions. Conversions follow VariantChangeType for the types this
// system passes (EMPTY, NULL, I2, I4, R4, R8, BOOL, BSTR, by reference too), for locale 0x409.
void VariantInit(VARIANT *v);
HRESULT VariantClear(VARIANT *v);
HRESULT VariantCopy(VARIANT *dest, const VARIANT *src);
// Copies the value a by-reference variant points to.
HRESULT VariantCopyInd(VARIANT *dest, const VARIANT *src);
HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANT *dest, const VARIANT *src, LCID lcid, USHORT flags, VARTYPE vt);

namespace ole {

// An owned VARIANT: cleared when it goes, deep-copied when copied.
class Variant
{
public:
    Variant() { VariantInit(&m_v); }
    Variant(const Variant &other);
    Variant(Variant &&other) noexcept;
    Variant &operator=(const Variant &other);
    Variant &operator=(Variant &&other) noexcept;
    ~Variant() { VariantClear(&m_v); }
    // Takes over a VARIANT that the caller owned (for example a call's result).
    static Variant adopt(VARIANT &v);
    static Variant fromCopy(const VARIANT &v);

    static Variant null();
    static Variant i2(SHORT value);
    static Variant i4(LONG value);
    static Variant r4(float value);
    static Variant r8(double value);
    static Variant boolean(bool value);
    static Variant text(const QString &value);
    static Variant byRef(VARTYPE vt, void *target);

    VARTYPE vt() const { return m_v.vt; }
    const VARIANT &get() const { return m_v; }
    VARIANT &get() { return m_v; }
    VARIANT *out();

private:
    VARIANT m_v;
};

} // namespace ole
