/*
 * Translates failures between runtime error numbers, HRESULTs and the two carriers of error text:
 * an EXCEPINFO for dispatch calls and the thread's error object for early-bound ones. On the
 * serving side fillExcepInfo and reportEarlyFailure fill a carrier; on the calling side
 * throwCallError and throwIfEarlyFailed read it back and throw an rt::RuntimeError.
 */
#include "AutomationError.h"

#include "Bstr.h"
#include "ErrorInfo.h"

namespace ole {

HRESULT hresultFromErrorNumber(int number)
{
    // Only the low 16 bits of the number survive: 13 becomes 0x800A000D.
    return toHresult(0x80000000u | (FACILITY_CONTROL << 16) | (std::uint32_t(number) & 0xFFFFu));
}

int errorNumberFromHresult(HRESULT hr)
{
    const auto u = std::uint32_t(hr);
    // The mask drops the severity bit, so 0x800A000D gives 13 again without a table entry.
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
        return rt::ErrWrongNumberOfArguments;
    case DISP_E_PARAMNOTOPTIONAL:
        return rt::ErrArgumentNotOptional;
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
        return rt::ErrAutomationError;
    }
}

void fillExcepInfo(EXCEPINFO *info, const rt::RuntimeError &error, const QString &source)
{
    if (!info)
        return;
    // An out parameter: what the caller left there is not ours to read or free.
    *info = EXCEPINFO{};
    info->bstrSource = bstrFromQString(source);
    info->bstrDescription = bstrFromQString(QString::fromStdString(error.description()));
    info->scode = hresultFromErrorNumber(error.number());
}

void reportEarlyFailure(HRESULT hr, const EXCEPINFO &info, const IID &iid) noexcept
{
    // Copying the strings can run out of memory, and an exception leaving a noexcept function
    // would end the process; the text is then given up. The strings in info stay the caller's to
    // free.
    try {
        if (hr == DISP_E_EXCEPTION)
            setThreadError(iid, toQString(info.bstrSource), toQString(info.bstrDescription));
        else
            SetErrorInfo(0, nullptr);
    } catch (const std::bad_alloc &) {
        SetErrorInfo(0, nullptr);
    }
}

HRESULT earlyRefusal(HRESULT hr) noexcept
{
    SetErrorInfo(0, nullptr);
    return hr;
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
        // A server may postpone filling the structure, so this has to run before any field is
        // read.
        if (info->pfnDeferredFillIn)
            info->pfnDeferredFillIn(info);
        const int number = info->scode ? errorNumberFromHresult(info->scode) : int(info->wCode);
        // The text is copied before clearExcepInfo frees the string behind it; both throws below
        // come after the clean-up, so neither leaks.
        const QString text = toQString(info->bstrDescription);
        clearExcepInfo(info);
        if (text.isEmpty())
            throw rt::RuntimeError(number);
        throw rt::RuntimeError(number, text.toStdString());
    }
    clearExcepInfo(info);
    const int number = errorNumberFromHresult(hr);
    if (number == rt::ErrAutomationError) {
        // A code with no runtime number of its own stays visible in the text: E_FAIL gives
        // "Automation error 0x80004005".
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

void throwIfEarlyFailed(HRESULT hr, IUnknown *object, const IID &iid)
{
    if (SUCCEEDED(hr))
        return;
    const int number = errorNumberFromHresult(hr);
    QString text;
    ISupportErrorInfo *support = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo,
                                                   reinterpret_cast<void **>(&support)))) {
        IErrorInfo *error = nullptr;
        // The thread's error object may stem from an unrelated call, so it is read only when the
        // object vouches for this interface. GetErrorInfo hands over a reference, released below.
        if (support->InterfaceSupportsErrorInfo(iid) == S_OK && GetErrorInfo(0, &error) == S_OK) {
            BSTR description = nullptr;
            if (SUCCEEDED(error->GetDescription(&description)))
                text = toQString(description);
            SysFreeString(description);
            error->Release();
        }
        support->Release();
    }
    if (text.isEmpty())
        throwCallError(hr, nullptr);
    throw rt::RuntimeError(number, text.toStdString());
}

} // namespace ole
