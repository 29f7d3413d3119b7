/*
 * Allocates length-prefixed UTF-16 strings as single malloc blocks and converts them to and from
 * QString. Callers hold a pointer to the first character, not to the start of the block. Freeing
 * and measuring therefore both step back over the four-byte prefix, and work only on pointers made
 * here.
 */
#include "Bstr.h"

#include <cstdlib>
#include <cstring>

BSTR SysAllocStringLen(const OLECHAR *text, UINT length)
{
    const std::size_t bytes = std::size_t(length) * sizeof(OLECHAR);
    if (bytes > 0x7FFFFFF0u)
        return nullptr;
    // Room for prefix, text and terminator: "ab" takes 4 + 4 + 2 = 10 bytes, with a prefix of 4
    // because the terminator is not counted.
    auto *block = static_cast<char *>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const std::uint32_t prefix = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto *chars = reinterpret_cast<OLECHAR *>(block + sizeof prefix);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR *text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char *>(text) - sizeof(std::uint32_t));
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char *>(text) - sizeof prefix, sizeof prefix);
    return prefix;
}

UINT SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace ole {

BSTR bstrFromQString(const QString &text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
}

QString toQString(BSTR text)
{
    if (!text)
        return QString();
    // The stored length is passed on, so text after an embedded zero is kept.
    return QString::fromUtf16(text, qsizetype(SysStringLen(text)));
}

QString fromOleString(LPCOLESTR text)
{
    if (!text)
        return QString();
    return QString::fromUtf16(text);
}

} // namespace ole
