#include "Gdi.h"

#include "GdiObjects.h"

#include <iterator>

namespace {

// The classic desktop scheme, by system colour index; index 25 has no colour.
constexpr COLORREF ClassicScheme[] = {
    RGB(192, 192, 192), // 0 scroll bar
    RGB(0, 128, 128),   // 1 desktop
    RGB(0, 0, 128),     // 2 active caption
    RGB(128, 128, 128), // 3 inactive caption
    RGB(192, 192, 192), // 4 menu
    RGB(255, 255, 255), // 5 window
    RGB(0, 0, 0),       // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(255, 255, 255), // 9 caption text
    RGB(192, 192, 192), // 10 active border
    RGB(192, 192, 192), // 11 inactive border
    RGB(128, 128, 128), // 12 application workspace
    RGB(0, 0, 128),     // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(192, 192, 192), // 15 button face
    RGB(128, 128, 128), // 16 button shadow
    RGB(128, 128, 128), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(192, 192, 192), // 19 inactive caption text
    RGB(255, 255, 255), // 20 3-D highlight
    RGB(0, 0, 0),       // 21 3-D dark shadow
    RGB(192, 192, 192), // 22 3-D light
    RGB(0, 0, 0),       // 23 tooltip text
    RGB(255, 255, 225), // 24 tooltip background
    CLR_INVALID,        // 25
    RGB(0, 0, 128),     // 26 hot-tracking
    RGB(16, 132, 208),  // 27 active caption gradient
    RGB(181, 181, 181), // 28 inactive caption gradient
    RGB(0, 0, 128),     // 29 menu highlight
    RGB(192, 192, 192), // 30 menu bar
};

} // namespace

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(ClassicScheme)) || ClassicScheme[index] == CLR_INVALID)
        return 0;
    return ClassicScheme[index];
}

HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE hpal, COLORREF *result)
{
    COLORREF out = CLR_INVALID;
    switch (color >> 24) {
    case 0x00:
        out = color;
        break;
    case 0x80: {
        const DWORD index = color & 0x00FFFFFFu;
        if (index >= std::size(ClassicScheme) || ClassicScheme[index] == CLR_INVALID)
            return E_INVALIDARG;
        out = ClassicScheme[index];
        break;
    }
    case 0x01: {
        // Palette index: entry of hpal.
        const auto *pal = gdi::detail::palette(hpal);
        const DWORD index = color & 0xFFFFu;
        if ((color & 0x00FF0000u) || !pal || index >= pal->entries.size())
            return E_INVALIDARG;
        const PALETTEENTRY &e = pal->entries[index];
        out = RGB(e.peRed, e.peGreen, e.peBlue);
        break;
    }
    case 0x02:
        // Palette-relative colour: on a true-colour surface it is the colour itself.
        out = color & 0x00FFFFFFu;
        break;
    default:
        return E_INVALIDARG;
    }
    if (result)
        *result = out;
    return S_OK;
}
