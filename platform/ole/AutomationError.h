#pragma once

#include "OleTypes.h"

#include <RuntimeError.h>

#include <QString>
#include <new>
#include <utility>

namespace ole {

// A runtime error number as the HRESULT of the control facility, and back.
HRESULT hresultFromErrorNumber(int number);
// The runtime error number a failure stands for (conversion and dispatch codes included).
int errorNumberFromHresult(HRESULT hr);

// Fills the caller's EXCEPINFO (if any) with the error's number and text, without reading what
// was there before.
void fillExcepInfo(EXCEPINFO *info, const rt::RuntimeError &error, const QString &source);
void clearExcepInfo(EXCEPINFO *info);

// An early-bound failure leaves its text in the thread's error object, or clears an older one
// when it has no text.
void reportEarlyFailure(HRESULT hr, const EXCEPINFO &info, const IID &iid) noexcept;
// An early-bound slot's own refusal (a missing pointer): no text, and no older one left behind.
HRESULT earlyRefusal(HRESULT hr) noexcept;

// Runs one member's body on the server side: a runtime error comes back as DISP_E_EXCEPTION
// with its number and text in 'info'; nothing escapes across the binary boundary.
template <typename Body>
HRESULT runMember(EXCEPINFO *info, const QString &source, Body &&body) noexcept
{
    try {
        return body();
    } catch (const rt::RuntimeError &error) {
        fillExcepInfo(info, error, source);
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    } catch (const std::exception &error) {
        fillExcepInfo(info, rt::RuntimeError(rt::ErrAutomationError, error.what()), source);
        return DISP_E_EXCEPTION;
    }
}

// The same for an early-bound slot of interface 'iid', which has no EXCEPINFO: the error's own
// HRESULT, and its source and text in the thread's error object (ErrorInfo.h).
template <typename Body>
HRESULT runEarlyMember(const QString &source, Body &&body, const IID &iid = GUID_NULL) noexcept
{
    EXCEPINFO info{};
    const HRESULT hr = runMember(&info, source, std::forward<Body>(body));
    if (FAILED(hr))
        reportEarlyFailure(hr, info, iid);
    const HRESULT result = hr == DISP_E_EXCEPTION ? info.scode : hr;
    clearExcepInfo(&info);
    return result;
}
// For members that raise no runtime error but allocate: running out of memory is their one
// failure, and it must not cross the boundary as an exception.
template <typename Body> HRESULT runAllocating(Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    }
}

// The caller's side: a failed call becomes the runtime error it carries.
[[noreturn]] void throwCallError(HRESULT hr, EXCEPINFO *info);
void throwIfFailed(HRESULT hr);
// The caller's side of an early-bound slot of 'iid': a failure becomes the runtime error its
// HRESULT carries, with the text of the thread's error object when 'object' says it leaves one.
void throwIfEarlyFailed(HRESULT hr, IUnknown *object, const IID &iid);

} // namespace ole
