#include "DispatchArguments.h"

#include "Bstr.h"
#include "VariantConvert.h"

#include <RuntimeError.h>

namespace ole {

namespace {

// A string's text in place, compared without making a copy.
QStringView textOf(BSTR text)
{
    return QStringView(text, qsizetype(SysStringLen(text)));
}

} // namespace

DispatchArguments::DispatchArguments(DISPPARAMS &params, UINT *argErr)
    : m_params(params)
    , m_argErr(argErr)
{
    if (params.cArgs && !params.rgvarg)
        throw rt::RuntimeError(rt::ErrInvalidProcedureCall);
}

VARIANT &DispatchArguments::slot(UINT position) const
{
    if (position >= m_params.cArgs)
        throw rt::RuntimeError(450, "Wrong number of arguments or invalid property assignment");
    return m_params.rgvarg[m_params.cArgs - 1 - position];
}

const VARIANT &DispatchArguments::at(UINT position) const
{
    return slot(position);
}

template <typename Convert> auto DispatchArguments::read(UINT position, Convert convert) const
{
    const VARIANT &arg = slot(position);
    try {
        return convert(arg);
    } catch (const rt::RuntimeError &) {
        if (m_argErr)
            *m_argErr = m_params.cArgs - 1 - position;
        throw;
    }
}

QString DispatchArguments::text(UINT position) const
{
    return read(position, [](const VARIANT &a) { return toText(a); });
}

SHORT DispatchArguments::int16(UINT position) const
{
    return read(position, [](const VARIANT &a) { return toInt16(a); });
}

float DispatchArguments::single(UINT position) const
{
    return read(position, [](const VARIANT &a) { return toSingle(a); });
}

void DispatchArguments::setText(UINT position, const QString &value)
{
    VARIANT &arg = slot(position);
    if (arg.vt != (VT_BSTR | VT_BYREF) || !arg.pbstrVal || textOf(*arg.pbstrVal) == value)
        return;
    SysFreeString(*arg.pbstrVal);
    *arg.pbstrVal = bstrFromQString(value);
}

void DispatchArguments::setInt16(UINT position, SHORT value)
{
    VARIANT &arg = slot(position);
    if (arg.vt == (VT_I2 | VT_BYREF) && arg.piVal)
        *arg.piVal = value;
}

void DispatchArguments::setSingle(UINT position, float value)
{
    VARIANT &arg = slot(position);
    if (arg.vt == (VT_R4 | VT_BYREF) && arg.pfltVal)
        *arg.pfltVal = value;
}

CallArguments::~CallArguments()
{
    for (Text &t : m_texts)
        SysFreeString(*t.value);
}

VARIANT &CallArguments::append(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VARTYPE(vt | VT_BYREF);
    m_args.push_back(v);
    return m_args.back();
}

CallArguments &CallArguments::add(QString &value)
{
    auto text = std::make_unique<BSTR>(bstrFromQString(value));
    append(VT_BSTR).pbstrVal = text.get();
    m_texts.push_back({&value, *text, std::move(text)});
    return *this;
}

CallArguments &CallArguments::add(SHORT &value)
{
    append(VT_I2).piVal = &value;
    return *this;
}

CallArguments &CallArguments::add(float &value)
{
    append(VT_R4).pfltVal = &value;
    return *this;
}

CallArguments &CallArguments::lend(Variant &value)
{
    m_lent.emplace_back(&value, m_args.size());
    m_args.push_back(value.get()); // borrowed: the callee must not free it
    return *this;
}

DISPPARAMS &CallArguments::params()
{
    m_reversed.assign(m_args.rbegin(), m_args.rend());
    m_params = DISPPARAMS{m_reversed.data(), nullptr, UINT(m_reversed.size()), 0};
    return m_params;
}

void CallArguments::writeBack()
{
    for (auto &[value, index] : m_lent)
        value->get() = m_reversed[m_reversed.size() - 1 - index];
    for (Text &t : m_texts) {
        if (*t.value != t.sent || textOf(*t.value) != *t.target)
            *t.target = toQString(*t.value);
    }
}

} // namespace ole
