/*
 * Carries runtime errors across a COM call as HRESULTs and turns them back into exceptions on the
 * other side. The server side packs number, text and source into an EXCEPINFO, and the calling
 * side unpacks that record, or the bare HRESULT when there is none, and throws. Both directions
 * share one encoding, so a number from 0 to 65535 survives the round trip.
 */
#include "AutomationError.h"

#include "Bstr.h"

namespace ole {

HRESULT hresultFromErrorNumber(int number)
{
    // Only the low 16 bits of the number fit: error 13 becomes 0x800A000D.
    return toHresult(0x80000000u | (FACILITY_CONTROL << 16) | (std::uint32_t(number) & 0xFFFFu));
}

int errorNumberFromHresult(HRESULT hr)
{
    const auto u = std::uint32_t(hr);
    // The mask drops the severity bit, so 0x800A000D gives facility 10 and error 13.
    if (((u >> 16) & 0x7FFF) == FACILITY_CONTROL)
        return int(u & 0xFFFF);
    switch (hr) {
    case DISP_E_OVERFLOW:
        return rt::ErrOverflow;
    case DISP_E_TYPEMISMATCH:
        return rt::ErrTypeMismatch;
    case DISP_E_BADINDEX:
        return rt::ErrSubscriptOutOfRange;
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        return rt::ErrObjectDoesntSupport;
    case DISP_E_BADPARAMCOUNT:
        return 450;
    case DISP_E_PARAMNOTOPTIONAL:
        return 449;
    case E_OUTOFMEMORY:
        return rt::ErrOutOfMemory;
    case E_INVALIDARG:
        return rt::ErrInvalidProcedureCall;
    case REGDB_E_CLASSNOTREG:
    case CLASS_E_CLASSNOTAVAILABLE:
    case CO_E_DLLNOTFOUND:
    case CO_E_ERRORINDLL:
        return rt::ErrCantCreateObject;
    default:
        return 440; // "Automation error"
    }
}

void fillExcepInfo(EXCEPINFO *info, const rt::RuntimeError &error, const QString &source)
{
    if (!info)
        return;
    // Frees strings from an earlier fill, so the record must arrive zeroed or validly filled,
    // never uninitialised.
    clearExcepInfo(info);
    info->bstrSource = bstrFromQString(source);
    info->bstrDescription = bstrFromQString(QString::fromStdString(error.description()));
    info->scode = hresultFromErrorNumber(error.number());
}

void clearExcepInfo(EXCEPINFO *info)
{
    if (!info)
        return;
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
    *info = EXCEPINFO{};
}

void throwCallError(HRESULT hr, EXCEPINFO *info)
{
    if (hr == DISP_E_EXCEPTION && info) {
        if (info->pfnDeferredFillIn)
            info->pfnDeferredFillIn(info);
        // A server may postpone filling the record, hence the callback before any field is read. A
        // zero scode means that the number is in wCode.
        const int number = info->scode ? errorNumberFromHresult(info->scode) : int(info->wCode);
        // The text is copied out before the record's strings are freed.
        const QString text = toQString(info->bstrDescription);
        clearExcepInfo(info);
        if (text.isEmpty())
            throw rt::RuntimeError(number);
        throw rt::RuntimeError(number, text.toStdString());
    }
    clearExcepInfo(info);
    const int number = errorNumberFromHresult(hr);
    // Unmapped codes all share 440, so the text keeps the original one: E_FAIL reads "Automation
    // error 0x80004005".
    if (number == 440) {
        throw rt::RuntimeError(number, QStringLiteral("Automation error 0x%1")
                                           .arg(std::uint32_t(hr), 8, 16, QLatin1Char('0'))
                                           .toStdString());
    }
    throw rt::RuntimeError(number);
}

void throwIfFailed(HRESULT hr)
{
    if (FAILED(hr))
        throwCallError(hr, nullptr);
}

} // namespace ole
