#include "Variant.h"

#include "Bstr.h"

#include <QByteArray>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

// Overwrites without freeing, so it is meant for raw memory or for a value whose ownership has
// moved elsewhere.
void VariantInit(VARIANT *v)
{
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->brecord.pvRecord = nullptr;
    v->brecord.pRecInfo = nullptr;
}

// Resets to VT_EMPTY after freeing, so a second call finds nothing to free. The switch compares
// the complete vt: VT_BSTR | VT_BYREF matches no case, and the referenced string stays with its
// owner.
HRESULT VariantClear(VARIANT *v)
{
    if (!v)
        return E_INVALIDARG;
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (v->punkVal)
            v->punkVal->Release();
        break;
    default:
        break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT *dest, const VARIANT *src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    VARIANT copy = *src;
    if (src->vt == VT_BSTR) {
        // By bytes: a text of odd byte length keeps its last byte.
        copy.bstrVal = src->bstrVal
                           ? SysAllocStringByteLen(reinterpret_cast<const char *>(src->bstrVal),
                                                   SysStringByteLen(src->bstrVal))
                           : nullptr;
        if (src->bstrVal && !copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal) {
        src->punkVal->AddRef();
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT *dest, const VARIANT *src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!(src->vt & VT_BYREF))
        return VariantCopy(dest, src);
    if (!src->byref)
        return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    const VARTYPE base = VARTYPE(src->vt & ~VT_BYREF);
    switch (base) {
    case VT_I2:
        value.iVal = *src->piVal;
        break;
    case VT_I4:
        value.lVal = *src->plVal;
        break;
    case VT_R4:
        value.fltVal = *src->pfltVal;
        break;
    case VT_R8:
        value.dblVal = *src->pdblVal;
        break;
    case VT_BOOL:
        value.boolVal = *src->pboolVal;
        break;
    case VT_BSTR:
        value.bstrVal = *src->pbstrVal;
        break;
    case VT_VARIANT: {
        // One level: a referenced variant that is itself a variant reference (a chain, or one
        // that points at itself) is refused, as the standard copy does.
        const VARIANT *inner = src->pvarVal;
        if (inner->vt == (VT_VARIANT | VT_BYREF))
            return E_INVALIDARG;
        return VariantCopyInd(dest, inner);
    }
    default:
        return DISP_E_BADVARTYPE;
    }
    value.vt = base;
    // value borrows the referenced BSTR; VariantCopy makes dest's own.
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = VariantCopy(&result, &value);
    if (FAILED(hr))
        return hr;
    if (dest == src)
        *dest = result;
    else {
        VariantClear(dest);
        *dest = result;
    }
    return S_OK;
}

namespace {

// Reads text as the standard number parser does for locale 0x409: blanks around, a sign in
// front or behind, parentheses for negative, a leading "$", "," between integer digits, "."
// and an exponent, or "&H"/"&O" for hexadecimal and octal.
struct ParsedNumber
{
    double value = 0;
    bool isRadix = false; // hex or octal: its bits, read within the target's width
    std::uint64_t bits = 0;
    bool overflow = false;
};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0;
}

// Collects a plain ASCII number in 'digits' while walking the text once, then lets std::from_chars
// read it: "$1,234.50-" becomes "-1234.50". An empty result means the text is no number; one that
// is too large sets 'overflow', so the caller can tell the two apart.
std::optional<ParsedNumber> parseNumber(const QString &input)
{
    const std::u16string_view all(reinterpret_cast<const char16_t *>(input.utf16()),
                                  std::size_t(input.size()));
    std::size_t b = 0;
    std::size_t e = all.size();
    while (b < e && isBlank(all[b]))
        ++b;
    while (e > b && isBlank(all[e - 1]))
        --e;
    std::u16string_view s = all.substr(b, e - b);
    if (s.empty())
        return std::nullopt;

    ParsedNumber out;
    if (s.size() >= 2 && s[0] == u'&') {
        const char16_t kind = s[1];
        const int base = (kind == u'H' || kind == u'h')   ? 16
                         : (kind == u'O' || kind == u'o') ? 8
                                                          : 0;
        if (base == 0 || s.size() == 2)
            return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 2; i < s.size(); ++i) {
            const char16_t c = s[i];
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (base == 16 && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (base == 16 && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d < 0 || d >= base)
                return std::nullopt;
            // v may wrap on very long input, but overflow is set once it passes 32 bits and stays
            // set, and numberOf tests that before it uses the bits.
            v = v * std::uint64_t(base) + std::uint64_t(d);
            if (v > 0xFFFFFFFFu)
                out.overflow = true;
        }
        out.isRadix = true;
        out.bits = v;
        return out;
    }

    bool negative = false;
    bool signSeen = false;
    std::size_t i = 0;
    bool parens = false;
    if (i < s.size() && s[i] == u'(') {
        parens = true;
        ++i;
    }
    // Takes at most one sign in the whole text. It is tried before and after the "$" and again
    // behind the number, so "-$5", "$-5" and "5-" all give -5, while "-5-" leaves a character over
    // and is refused.
    auto takeSign = [&](std::size_t &pos) {
        if (!signSeen && pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
            negative = s[pos] == u'-';
            signSeen = true;
            ++pos;
        }
    };
    takeSign(i);
    if (i < s.size() && s[i] == u'$')
        ++i;
    takeSign(i);

    std::string digits;
    // A leading plus is dropped, as std::from_chars accepts only a minus.
    if (negative)
        digits += '-';
    bool anyDigit = false;
    bool lastWasDigit = false;
    // A comma counts once a digit has been read, and its place is not checked: "1,234" and "12,34"
    // both read as 1234, but ",5" is refused.
    while (i < s.size() && ((s[i] >= u'0' && s[i] <= u'9') || (s[i] == u',' && lastWasDigit))) {
        if (s[i] != u',') {
            digits += char(s[i]);
            anyDigit = true;
            lastWasDigit = true;
        }
        ++i;
    }
    if (i < s.size() && s[i] == u'.') {
        digits += '.';
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            digits += char(s[i]);
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // D marks an exponent as well as E; both become "e", the form std::from_chars knows. "1D3"
    // reads as 1000, and "1E" without a digit is refused.
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += char(s[j++]);
        const std::size_t firstDigit = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            exponent += char(s[j++]);
        if (j == firstDigit)
            return std::nullopt;
        digits += exponent;
        i = j;
    }
    takeSign(i);
    // Parentheses already mean negative, so a sign inside them is refused: "(5)" gives -5, "(-5)"
    // is no number.
    if (parens) {
        if (i >= s.size() || s[i] != u')' || signSeen)
            return std::nullopt;
        negative = true;
        digits.insert(digits.begin(), '-');
        ++i;
    }
    if (i != s.size())
        return std::nullopt;
    if (signSeen && negative && digits.front() != '-')
        digits.insert(digits.begin(), '-');

    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Tiny magnitudes read as zero; only huge ones overflow.
        if (digits.find("e-") != std::string::npos) {
            value = 0;
        } else {
            out.overflow = true;
        }
    } else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    out.value = value;
    return out;
}

// A source value reduced to what the conversions need.
struct Source
{
    enum Kind { Empty, Null, Integer, Real, Single, Boolean, Text, Object } kind = Empty;
    double number = 0;
    bool boolean = false;
    QString text;
    BSTR bstr = nullptr; // a text source as it came, for a copy that keeps every byte
};

HRESULT readSource(const VARIANT *src, Source &out)
{
    VARTYPE vt = src->vt;
    const bool byRef = vt & VT_BYREF;
    vt = VARTYPE(vt & ~VT_BYREF);
    if (byRef && !src->byref)
        return E_INVALIDARG;
    if (byRef && vt == VT_VARIANT) {
        // Followed one level only; a nested or self-pointing reference is refused.
        const VARIANT *inner = src->pvarVal;
        if (inner->vt == (VT_VARIANT | VT_BYREF))
            return E_INVALIDARG;
        return readSource(inner, out);
    }
    switch (vt) {
    case VT_EMPTY:
        out.kind = Source::Empty;
        return byRef ? DISP_E_BADVARTYPE : S_OK;
    case VT_NULL:
        out.kind = Source::Null;
        return byRef ? DISP_E_BADVARTYPE : S_OK;
    case VT_I2:
        out.kind = Source::Integer;
        out.number = byRef ? *src->piVal : src->iVal;
        return S_OK;
    case VT_I4:
        out.kind = Source::Integer;
        out.number = byRef ? *src->plVal : src->lVal;
        return S_OK;
    case VT_R4:
        out.kind = Source::Single;
        out.number = byRef ? *src->pfltVal : src->fltVal;
        return S_OK;
    case VT_R8:
        out.kind = Source::Real;
        out.number = byRef ? *src->pdblVal : src->dblVal;
        return S_OK;
    case VT_BOOL:
        out.kind = Source::Boolean;
        out.boolean = (byRef ? *src->pboolVal : src->boolVal) != 0;
        out.number = out.boolean ? -1 : 0;
        return S_OK;
    case VT_BSTR:
        out.kind = Source::Text;
        out.bstr = byRef ? *src->pbstrVal : src->bstrVal;
        out.text = ole::toQString(out.bstr);
        return S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        out.kind = Source::Object;
        return S_OK;
    default:
        return DISP_E_BADVARTYPE;
    }
}

// The number a source stands for; text is parsed. For integer targets the bits of a hex or
// octal text are read within 'radixBits'.
HRESULT numberOf(const Source &s, int radixBits, double &value)
{
    switch (s.kind) {
    case Source::Empty:
        value = 0;
        return S_OK;
    case Source::Null:
    case Source::Object:
        return DISP_E_TYPEMISMATCH;
    case Source::Text: {
        const auto parsed = parseNumber(s.text);
        if (!parsed)
            return DISP_E_TYPEMISMATCH;
        if (parsed->overflow)
            return DISP_E_OVERFLOW;
        if (parsed->isRadix) {
            // The width decides the sign: "&HFFFF" is -1 for a 16-bit target and 65535 for a
            // 32-bit one. Wider bits are read as 32-bit for VT_I2 too, so "&H18000" becomes 98304
            // and toInteger reports the overflow.
            if (radixBits == 16 && parsed->bits <= 0xFFFF)
                value = std::int16_t(std::uint16_t(parsed->bits));
            else if (parsed->bits <= 0xFFFFFFFFu)
                value = std::int32_t(std::uint32_t(parsed->bits));
            else
                return DISP_E_OVERFLOW;
        } else {
            value = parsed->value;
        }
        return S_OK;
    }
    default:
        value = s.number;
        return S_OK;
    }
}

// Integers take the nearest value, halves to the even neighbour.
HRESULT toInteger(double value, double low, double high, double &out)
{
    if (std::isnan(value))
        return DISP_E_OVERFLOW;
    double r = std::nearbyint(value); // default rounding mode: to nearest, ties to even
    // Ties are settled by hand, so they do not depend on the rounding mode: 2.5 truncates to 2,
    // which is even and stays; 3.5 truncates to 3 and moves away from zero to 4; -1.5 gives -2.
    if (std::fabs(value - std::trunc(value)) == 0.5) {
        const double t = std::trunc(value);
        r = (std::fmod(t, 2.0) == 0) ? t : t + (value > 0 ? 1 : -1);
    }
    // Checked after rounding: 32767.4 fits VT_I2, but 32767.5 becomes 32768 and overflows.
    if (r < low || r > high)
        return DISP_E_OVERFLOW;
    out = r;
    return S_OK;
}

// 'digits' counts significant digits, and %G turns to an exponent when they do not suffice: with
// 15 digits 1e14 is written as "100000000000000" and 1e15 as "1E+15".
QString formatReal(double value, int digits)
{
    // Catches negative zero too, which would print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    // The C library follows LC_NUMERIC; locale 0x409 always writes a point.
    QString text = QString::fromLatin1(buffer).replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

} // namespace

HRESULT VariantChangeTypeEx(VARIANT *dest, const VARIANT *src, LCID, USHORT flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    Source s;
    HRESULT hr = readSource(src, s);
    if (FAILED(hr))
        return hr;

    VARIANT result;
    VariantInit(&result);
    double n = 0;
    switch (vt) {
    case VT_EMPTY:
        if (s.kind == Source::Null)
            return DISP_E_TYPEMISMATCH;
        break;
    case VT_NULL:
        if (s.kind != Source::Empty && s.kind != Source::Null)
            return DISP_E_TYPEMISMATCH;
        break;
    case VT_I2:
        if (FAILED(hr = numberOf(s, 16, n)) || FAILED(hr = toInteger(n, -32768, 32767, n)))
            return hr;
        result.iVal = SHORT(n);
        break;
    case VT_I4:
        if (FAILED(hr = numberOf(s, 32, n)) ||
            FAILED(hr = toInteger(n, -2147483648.0, 2147483647.0, n)))
            return hr;
        result.lVal = LONG(n);
        break;
    case VT_R4:
        if (FAILED(hr = numberOf(s, 32, n)))
            return hr;
        if (std::isfinite(n) && std::fabs(n) > double(FLT_MAX))
            return DISP_E_OVERFLOW;
        result.fltVal = float(n);
        break;
    case VT_R8:
        if (FAILED(hr = numberOf(s, 32, n)))
            return hr;
        result.dblVal = n;
        break;
    case VT_BOOL:
        if (s.kind == Source::Text) {
            const QString t = s.text.trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                result.boolVal = VARIANT_TRUE;
                break;
            }
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                result.boolVal = VARIANT_FALSE;
                break;
            }
            // The locale-independent forms the runtime writes for truth values.
            if (t == QLatin1String("#TRUE#")) {
                result.boolVal = VARIANT_TRUE;
                break;
            }
            if (t == QLatin1String("#FALSE#")) {
                result.boolVal = VARIANT_FALSE;
                break;
            }
        }
        if (FAILED(hr = numberOf(s, 32, n)))
            return hr;
        result.boolVal = n != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_BSTR: {
        QString text;
        switch (s.kind) {
        case Source::Empty:
            break;
        case Source::Null:
        case Source::Object:
            return DISP_E_TYPEMISMATCH;
        case Source::Integer:
            text = QString::number(qint64(s.number));
            break;
        case Source::Single:
            text = formatReal(s.number, 7);
            break;
        case Source::Real:
            text = formatReal(s.number, 15);
            break;
        case Source::Boolean:
            if (flags & VARIANT_ALPHABOOL)
                text = s.boolean ? QStringLiteral("True") : QStringLiteral("False");
            else
                text = s.boolean ? QStringLiteral("-1") : QStringLiteral("0");
            break;
        case Source::Text:
            // Text to text is a copy of every byte.
            result.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char *>(s.bstr),
                                                   SysStringByteLen(s.bstr));
            if (!result.bstrVal && s.bstr)
                return E_OUTOFMEMORY;
            result.vt = vt;
            VariantClear(dest);
            *dest = result;
            return S_OK;
        }
        result.bstrVal = ole::bstrFromQString(text);
        if (!result.bstrVal)
            return E_OUTOFMEMORY;
        break;
    }
    default:
        return DISP_E_BADVARTYPE;
    }
    result.vt = vt;
    VariantClear(dest);
    *dest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT *dest, const VARIANT *src, USHORT flags, VARTYPE vt)
{
    return VariantChangeTypeEx(dest, src, LOCALE_EN_US, flags, vt);
}

namespace ole {

// m_v is initialised first because VariantCopy clears its destination, and clearing an
// indeterminate value could free a stray pointer.
Variant::Variant(const Variant &other)
{
    VariantInit(&m_v);
    VariantCopy(&m_v, &other.m_v);
}

// Takes the bits over and empties other, so its destructor does not free the same string or
// release the same object again.
Variant::Variant(Variant &&other) noexcept
    : m_v(other.m_v)
{
    VariantInit(&other.m_v);
}

Variant &Variant::operator=(const Variant &other)
{
    if (this != &other)
        VariantCopy(&m_v, &other.m_v);
    return *this;
}

Variant &Variant::operator=(Variant &&other) noexcept
{
    if (this != &other) {
        VariantClear(&m_v);
        m_v = other.m_v;
        VariantInit(&other.m_v);
    }
    return *this;
}

// Takes v's string or object reference without adding one. v is left VT_EMPTY, so the caller may
// still clear it.
Variant Variant::adopt(VARIANT &v)
{
    Variant out;
    out.m_v = v;
    VariantInit(&v);
    return out;
}

Variant Variant::fromCopy(const VARIANT &v)
{
    Variant out;
    VariantCopy(&out.m_v, &v);
    return out;
}

Variant Variant::null()
{
    Variant out;
    out.m_v.vt = VT_NULL;
    return out;
}

Variant Variant::i2(SHORT value)
{
    Variant out;
    out.m_v.vt = VT_I2;
    out.m_v.iVal = value;
    return out;
}

Variant Variant::i4(LONG value)
{
    Variant out;
    out.m_v.vt = VT_I4;
    out.m_v.lVal = value;
    return out;
}

Variant Variant::r4(float value)
{
    Variant out;
    out.m_v.vt = VT_R4;
    out.m_v.fltVal = value;
    return out;
}

Variant Variant::r8(double value)
{
    Variant out;
    out.m_v.vt = VT_R8;
    out.m_v.dblVal = value;
    return out;
}

Variant Variant::boolean(bool value)
{
    Variant out;
    out.m_v.vt = VT_BOOL;
    out.m_v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return out;
}

Variant Variant::text(const QString &value)
{
    Variant out;
    out.m_v.vt = VT_BSTR;
    out.m_v.bstrVal = bstrFromQString(value);
    return out;
}

// target must be of type vt and outlive the result and its copies, since copying duplicates just
// the pointer.
Variant Variant::byRef(VARTYPE vt, void *target)
{
    // Not owned: clearing a by-reference variant leaves its target alone.
    Variant out;
    out.m_v.vt = VARTYPE(vt | VT_BYREF);
    out.m_v.byref = target;
    return out;
}

// Clears first because a function that writes through the pointer may overwrite the old value
// without freeing it.
VARIANT *Variant::out()
{
    VariantClear(&m_v);
    return &m_v;
}

} // namespace ole
