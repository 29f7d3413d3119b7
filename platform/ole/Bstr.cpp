/*
 * Keeps each string in one malloc block: a four-byte count of bytes, the text, then a zero
 * character, with the BSTR pointing just past the count. The allocators build this layout,
 * SysStringByteLen and SysFreeString step back over the count to reach it, and the ole helpers
 * convert to and from QString.
 */
#include "Bstr.h"

#include <cstdlib>
#include <cstring>

BSTR SysAllocStringLen(const OLECHAR *text, UINT length)
{
    const std::size_t bytes = std::size_t(length) * sizeof(OLECHAR);
    if (bytes > 0x7FFFFFF0u)
        return nullptr;
    auto *block = static_cast<char *>(std::malloc(sizeof(std::uint32_t) + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const std::uint32_t prefix = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto *chars = reinterpret_cast<OLECHAR *>(block + sizeof prefix);
    // A null text gives a zeroed buffer of the requested length, which the caller can fill in.
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocStringByteLen(const char *bytes, UINT length)
{
    if (length > 0x7FFFFFF0u)
        return nullptr;
    // Two zero bytes follow the text, so an odd length still ends in a whole zero character.
    auto *block =
        static_cast<char *>(std::malloc(sizeof(std::uint32_t) + length + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const std::uint32_t prefix = length;
    std::memcpy(block, &prefix, sizeof prefix);
    char *text = block + sizeof prefix;
    if (bytes)
        std::memcpy(text, bytes, length);
    else
        std::memset(text, 0, length);
    text[length] = 0;
    text[length + 1] = 0;
    return reinterpret_cast<BSTR>(text);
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
    // An odd byte count rounds down here: 5 bytes count as 2 characters, while toQString yields 3.
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace ole {

BSTR bstrFromQString(const QString &text)
{
    // The length is passed explicitly, so embedded zeros survive, and an empty string still gets a
    // block of its own rather than null.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), UINT(text.size()));
}

QString toQString(BSTR text)
{
    if (!text)
        return QString();
    // An odd last byte becomes a character of its own (its high byte the terminator's zero),
    // so it is kept rather than dropped.
    return QString::fromUtf16(text, qsizetype((SysStringByteLen(text) + 1) / sizeof(OLECHAR)));
}

QString fromOleString(LPCOLESTR text)
{
    if (!text)
        return QString();
    // A plain OLE string has no count in front, so reading stops at the first zero.
    return QString::fromUtf16(text);
}

} // namespace ole
