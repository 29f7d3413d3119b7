#pragma once

#include "OleTypes.h"

#include <QString>
#include <memory>

// The platform's string allocator: UTF-16 text preceded by its 32-bit byte length and followed
// by a terminating zero. A null BSTR is the empty text.
BSTR SysAllocString(const OLECHAR *text);
BSTR SysAllocStringLen(const OLECHAR *text, UINT length);
// 'length' bytes (not characters); an odd length is kept as it is.
BSTR SysAllocStringByteLen(const char *bytes, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace ole {

BSTR bstrFromQString(const QString &text);
QString toQString(BSTR text);
// For the name arguments of GetIDsOfNames and property bags: zero-terminated, no prefix.
QString fromOleString(LPCOLESTR text);

struct BstrDeleter
{
    void operator()(OLECHAR *text) const { SysFreeString(text); }
};
// Owns a BSTR for a scope.
using BstrPtr = std::unique_ptr<OLECHAR, BstrDeleter>;

} // namespace ole
