/*
 * Paints pictures onto device contexts plainly, with one colour left out, or embossed as disabled.
 * The methods that take a picture turn it into a memory context, by selecting its bitmap or by
 * drawing its icon on a field of the mask colour, and pass that to the method that takes a
 * context. The embossed painter in turn uses the transparent one as its building block. Both
 * compose on an off-screen copy of the destination and copy the result back in one step. The calls
 * share just the halftone palette, which stands in when the caller gives none.
 */
#include "PaintEffects.h"

#include "Gdi.h"
#include "RuntimeError.h"
#include "SelectionGuard.h"

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
// Keeps the destination where the source is black and clears it where the source is white: D AND
// NOT 0 = D, D AND NOT 1 = 0 for each bit.
constexpr DWORD DestAndNotSource = 0x00220326;

// Failed translations are not checked: the colour stays black, as an untouched Long would.
COLORREF translate(OLE_COLOR color, HPALETTE hPal)
{
    // System colours such as 0x80000014 become plain RGB here, so that later comparisons and GDI
    // calls work on real colours.
    COLORREF rgb = 0;
    OleTranslateColor(color, hPal, &rgb);
    return rgb;
}

short pictureType(const StdPicture &pic)
{
    return static_cast<short>(pic.getProperty(DISPID_PICT_TYPE));
}

HGDIOBJ pictureHandle(const StdPicture &pic)
{
    // The handle still belongs to the picture: callers select or draw it but must not delete it.
    return reinterpret_cast<HGDIOBJ>(
        static_cast<std::intptr_t>(pic.getProperty(DISPID_PICT_HANDLE)));
}

// Zero and negative sizes draw nothing (the raster routines would otherwise fall back to
// an icon's own size or a 1 x 1 bitmap).
bool emptySize(int width, int height)
{
    return width <= 0 || height <= 0;
}

} // namespace

PaintEffects::PaintEffects()
{
    // The screen context is needed just while the palette is created; the palette lives until the
    // destructor.
    HDC hdcScreen = GetDC(nullptr);
    HalftonePalette = CreateHalftonePalette(hdcScreen);
    ReleaseDC(nullptr, hdcScreen);
}

PaintEffects::~PaintEffects()
{
    DeleteObject(HalftonePalette);
}

// A missing picture, or one that is neither bitmap nor icon, draws nothing, where
// PaintTransparentStdPic raises an error.
void PaintEffects::PaintDisabledStdPic(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                                       const StdPicture *picSource, int xSrc, int ySrc,
                                       OLE_COLOR clrMask, OLE_COLOR clrHighlight,
                                       OLE_COLOR clrShadow, HPALETTE hPal)
{
    if (!picSource || emptySize(Width, Height))
        return;
    const short type = pictureType(*picSource);
    if (type == PICTYPE_BITMAP) {
        HDC hdcScreen = GetDC(nullptr);
        if (!hPal)
            hPal = HalftonePalette;
        HDC hdcSrc = CreateCompatibleDC(hdcScreen);
        {
            // GDI lets a bitmap be selected into one context at a time, so the picture must not be
            // selected elsewhere during this call.
            gdi::SelectionGuard bitmap(hdcSrc, pictureHandle(*picSource));
            gdi::SelectionGuard palette(hdcSrc, hPal);
            PaintDisabledDC(hdcDest, xDest, yDest, Width, Height, hdcSrc, xSrc, ySrc, clrMask,
                            clrHighlight, clrShadow, hPal);
            bitmap.restore(); // the bitmap goes back before the palette
        }
        DeleteDC(hdcSrc);
        ReleaseDC(nullptr, hdcScreen);
    } else if (type == PICTYPE_ICON) {
        HDC hdcScreen = GetDC(nullptr);
        if (!hPal)
            hPal = HalftonePalette;
        HDC hdcSrc = CreateCompatibleDC(hdcScreen);
        // Made from the screen context on purpose: a new memory context holds a monochrome bitmap,
        // and a bitmap compatible with that would lose the colours.
        HBITMAP hbmSrc = CreateCompatibleBitmap(hdcScreen, Width, Height);
        {
            gdi::SelectionGuard bitmap(hdcSrc, hbmSrc);
            gdi::SelectionGuard palette(hdcSrc, hPal);
            const COLORREF maskColor = translate(clrMask, nullptr);
            SetBkColor(hdcSrc, maskColor);
            HBRUSH hbrMask = CreateSolidBrush(maskColor);
            const RECT field{0, 0, Width, Height};
            // The icon is drawn over a field of the mask colour, so its see-through pixels carry
            // that colour and are left out by PaintDisabledDC.
            FillRect(hdcSrc, &field, hbrMask);
            DeleteObject(hbrMask);
            DrawIcon(hdcSrc, 0, 0, static_cast<HICON>(pictureHandle(*picSource)));
            // The source origin is 0, 0 because the icon was drawn there; xSrc and ySrc have no
            // effect for icons.
            PaintDisabledDC(hdcDest, xDest, yDest, Width, Height, hdcSrc, 0, 0, clrMask,
                            clrHighlight, clrShadow, hPal);
        }
        // The inner block has ended, so the bitmap is no longer selected; GDI does not delete a
        // bitmap that is still selected into a context.
        DeleteObject(hbmSrc);
        DeleteDC(hdcSrc);
        ReleaseDC(nullptr, hdcScreen);
    }
}

// Reduces the source to a two-colour image and paints its dark pixels twice, once in the highlight
// colour shifted by one pixel and once in the shadow colour in place. Light pixels and masked
// pixels leave the destination as it was.
void PaintEffects::PaintDisabledDC(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                                   HDC hdcSrc, int xSrc, int ySrc, OLE_COLOR clrMask,
                                   OLE_COLOR clrHighlight, OLE_COLOR clrShadow, HPALETTE hPal)
{
    if (emptySize(Width, Height))
        return;
    if (!hPal)
        hPal = HalftonePalette;
    const COLORREF shadowColor = translate(clrShadow, hPal);
    const COLORREF highlightColor = translate(clrHighlight, hPal);
    HDC hdcScreen = GetDC(nullptr);

    // Two-colour image: dark pixels take entry 0, light pixels entry 1.
    struct
    {
        BITMAPINFOHEADER bmiHeader;
        // The negative height makes the rows run from the top down. One bit per pixel with a
        // colour count of 0 means that both table entries are used.
        RGBQUAD bmiColors[2];
    } twoColours{{40, Width, -Height, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
                 {{0, 0, 0, 0}, {255, 255, 255, 255}}};
    HBITMAP hbmImage =
        CreateDIBSection(hdcScreen, reinterpret_cast<const BITMAPINFO *>(&twoColours),
                         DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC hdcImage = CreateCompatibleDC(hdcScreen);
    gdi::SelectionGuard imageBitmap(hdcImage, hbmImage);

    // The mask colour must arrive in the image as white.
    const COLORREF whiteColor = translate(White, hPal);
    const COLORREF maskColor = translate(clrMask, hPal);
    // Compared after translation, so that two OLE values for the same colour match. When the mask
    // is already white, the source can be copied straight into the image.
    if (whiteColor == maskColor) {
        BitBlt(hdcImage, 0, 0, Width, Height, hdcSrc, xSrc, ySrc, SRCCOPY);
    } else {
        HDC hdcTemp = CreateCompatibleDC(hdcScreen);
        HBITMAP hbmTemp = CreateCompatibleBitmap(hdcScreen, Width, Height);
        {
            gdi::SelectionGuard tempBitmap(hdcTemp, hbmTemp);
            gdi::SelectionGuard tempPalette(hdcTemp, hPal);
            HBRUSH hbrWhite = CreateSolidBrush(White);
            const RECT field{0, 0, Width, Height};
            FillRect(hdcTemp, &field, hbrWhite);
            DeleteObject(hbrWhite);
            // Pixels of the mask colour are skipped, so the white field stays visible there and
            // they later count as light.
            PaintTransparentDC(hdcTemp, 0, 0, Width, Height, hdcSrc, xSrc, ySrc, maskColor, hPal);
            BitBlt(hdcImage, 0, 0, Width, Height, hdcTemp, 0, 0, SRCCOPY);
        }
        DeleteObject(hbmTemp);
        DeleteDC(hdcTemp);
    }

    // Work copy of the destination.
    HDC hdcWork = CreateCompatibleDC(hdcScreen);
    HBITMAP hbmWork = CreateCompatibleBitmap(hdcScreen, Width, Height);
    gdi::SelectionGuard workBitmap(hdcWork, hbmWork);
    gdi::SelectionGuard workPalette(hdcWork, hPal);
    BitBlt(hdcWork, 0, 0, Width, Height, hdcDest, xDest, yDest, SRCCOPY);

    // The transparent colour of both passes must differ from both painted colours.
    COLORREF keyColor = 0;
    for (const OLE_COLOR candidate : {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)}) {
        const COLORREF rgb = translate(candidate, hPal);
        if (rgb != shadowColor && rgb != highlightColor) {
            keyColor = rgb;
            break;
        }
    }

    // Dark pixels now read white, light pixels and the mask black.
    const RGBQUAD inverted[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    // Changing the table recolours the image without touching its bits: a dark pixel stays index 0
    // but now reads white.
    SetDIBColorTable(hdcImage, 0, 2, inverted);

    HDC hdcMono = CreateCompatibleDC(hdcScreen);
    HBITMAP hbmMono = CreateBitmap(Width, Height, 1, 1, nullptr);
    gdi::SelectionGuard monoBitmap(hdcMono, hbmMono);
    SetMapMode(hdcMono, GetMapMode(hdcSrc));
    // These colours do not affect the copy into the monochrome bitmap. PaintTransparentDC reads
    // them from this context and paints 1 bits in the highlight colour and 0 bits in the key
    // colour, which it then leaves out.
    SetBkColor(hdcMono, highlightColor);
    SetTextColor(hdcMono, keyColor);
    gdi::SelectionGuard monoPalette(hdcMono, hPal);
    // Pixels equal to the image context's background (its initial white) become 1.
    BitBlt(hdcMono, 0, 0, Width, Height, hdcImage, 0, 0, SRCCOPY);

    // Highlight one pixel right and down, then the shadow in place over it.
    PaintTransparentDC(hdcWork, 1, 1, Width, Height, hdcMono, 0, 0, keyColor, hPal);
    SetBkColor(hdcMono, shadowColor);
    SetTextColor(hdcMono, keyColor);
    // Yields the same bits as before; the changed background colour is what turns the dark pixels
    // into shadow.
    BitBlt(hdcMono, 0, 0, Width, Height, hdcImage, 0, 0, SRCCOPY);
    PaintTransparentDC(hdcWork, 0, 0, Width, Height, hdcMono, 0, 0, keyColor, hPal);

    // The destination is written just once, with the finished picture, so the separate passes are
    // not seen on it.
    BitBlt(hdcDest, xDest, yDest, Width, Height, hdcWork, 0, 0, SRCCOPY);

    // Freed in a fixed order that is not the reverse of the making: each selection is given
    // back by hand just before its object goes.
    workPalette.restore();
    imageBitmap.restore();
    DeleteObject(hbmImage);
    DeleteDC(hdcImage);
    workBitmap.restore();
    DeleteObject(hbmWork);
    DeleteDC(hdcWork);
    monoBitmap.restore();
    DeleteObject(hbmMono);
    monoPalette.restore();
    DeleteDC(hdcMono);
    ReleaseDC(nullptr, hdcScreen);
}

// Leaves out the source pixels that equal clrMask after translation. The match is exact, so a
// pixel of a nearly equal colour is painted.
void PaintEffects::PaintTransparentDC(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                                      HDC hdcSrc, int xSrc, int ySrc, OLE_COLOR clrMask,
                                      HPALETTE hPal)
{
    if (emptySize(Width, Height))
        return;
    HDC hdcScreen = GetDC(nullptr);
    if (!hPal)
        hPal = HalftonePalette;
    const COLORREF maskColor = translate(clrMask, hPal);

    // Destination copy.
    HDC hdcDestCopy = CreateCompatibleDC(hdcScreen);
    HBITMAP hbmDestCopy = CreateCompatibleBitmap(hdcScreen, Width, Height);
    gdi::SelectionGuard destCopyBitmap(hdcDestCopy, hbmDestCopy);
    gdi::SelectionGuard destCopyPalette(hdcDestCopy, hPal);
    // Taken before anything is drawn, since this copy supplies what shows through the masked
    // pixels.
    BitBlt(hdcDestCopy, 0, 0, Width, Height, hdcDest, xDest, yDest, SRCCOPY);

    // Colour copy of the source; a monochrome source is coloured with the source's colours.
    HBITMAP hbmColor = CreateCompatibleBitmap(hdcScreen, Width, Height);
    HBITMAP hbmMask = CreateBitmap(Width, Height, 1, 1, nullptr);
    HDC hdcColor = CreateCompatibleDC(hdcScreen);
    gdi::SelectionGuard colorBitmap(hdcColor, hbmColor);
    gdi::SelectionGuard colorPalette(hdcColor, hPal);
    SetBkColor(hdcColor, GetBkColor(hdcSrc));
    SetTextColor(hdcColor, GetTextColor(hdcSrc));
    BitBlt(hdcColor, 0, 0, Width, Height, hdcSrc, xSrc, ySrc, SRCCOPY);

    // Mask: 1 where the colour copy shows the mask colour.
    HDC hdcMask = CreateCompatibleDC(hdcScreen);
    gdi::SelectionGuard maskBitmap(hdcMask, hbmMask);
    // In a copy from colour to monochrome, GDI sets a bit to 1 where the source pixel equals the
    // source context's background colour, so the mask colour has to be the background here.
    SetBkColor(hdcColor, maskColor);
    SetTextColor(hdcColor, White);
    BitBlt(hdcMask, 0, 0, Width, Height, hdcColor, 0, 0, SRCCOPY);

    // Masked pixels of the colour copy go black, of the destination copy stay; then combine.
    SetTextColor(hdcColor, RGB(0, 0, 0));
    // From monochrome to colour, GDI expands 1 bits to the target's background and 0 bits to its
    // text colour. White and black are needed so that the mask acts as all ones or all zeros in
    // the raster operations.
    SetBkColor(hdcColor, White);
    // A masked pixel turns black here, the destination copy ANDed with white stays D, and D OR 0 =
    // D. Another pixel keeps its colour C, the destination copy ANDed with black becomes 0, and 0
    // OR C = C.
    BitBlt(hdcColor, 0, 0, Width, Height, hdcMask, 0, 0, DestAndNotSource);
    BitBlt(hdcDestCopy, 0, 0, Width, Height, hdcMask, 0, 0, SRCAND);
    BitBlt(hdcDestCopy, 0, 0, Width, Height, hdcColor, 0, 0, SRCPAINT);
    BitBlt(hdcDest, xDest, yDest, Width, Height, hdcDestCopy, 0, 0, SRCCOPY);

    // Freed in a fixed order, colour copy, destination copy, mask: not the reverse of the
    // making, so each selection is given back by hand just before its object goes.
    colorBitmap.restore();
    DeleteObject(hbmColor);
    colorPalette.restore();
    DeleteDC(hdcColor);
    destCopyBitmap.restore();
    DeleteObject(hbmDestCopy);
    destCopyPalette.restore();
    DeleteDC(hdcDestCopy);
    maskBitmap.restore();
    DeleteObject(hbmMask);
    DeleteDC(hdcMask);
    ReleaseDC(nullptr, hdcScreen);
}

void PaintEffects::PaintTransparentStdPic(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                                          const StdPicture *picSource, int xSrc, int ySrc,
                                          OLE_COLOR clrMask, HPALETTE hPal)
{
    // Picture and type are checked before the size and before a context is taken, so an invalid
    // picture raises its error even for an empty size, and nothing is left to free.
    if (!picSource)
        throw rt::RuntimeError(rt::ErrInvalidPicture);
    const short type = pictureType(*picSource);
    if (type != PICTYPE_BITMAP && type != PICTYPE_ICON)
        throw rt::RuntimeError(rt::ErrInvalidPicture);
    if (emptySize(Width, Height))
        return;
    if (type == PICTYPE_BITMAP) {
        HDC hdcScreen = GetDC(nullptr);
        if (!hPal)
            hPal = HalftonePalette;
        HDC hdcSrc = CreateCompatibleDC(hdcScreen);
        {
            gdi::SelectionGuard bitmap(hdcSrc, pictureHandle(*picSource));
            gdi::SelectionGuard palette(hdcSrc, hPal);
            PaintTransparentDC(hdcDest, xDest, yDest, Width, Height, hdcSrc, xSrc, ySrc, clrMask,
                               hPal);
            bitmap.restore(); // the bitmap goes back before the palette
        }
        DeleteDC(hdcSrc);
        ReleaseDC(nullptr, hdcScreen);
    } else {
        HDC hdcScreen = GetDC(nullptr);
        if (!hPal)
            hPal = HalftonePalette;
        HDC hdcSrc = CreateCompatibleDC(hdcScreen);
        HBITMAP hbmSrc = CreateCompatibleBitmap(hdcScreen, Width, Height);
        {
            gdi::SelectionGuard bitmap(hdcSrc, hbmSrc);
            gdi::SelectionGuard palette(hdcSrc, hPal);
            // The translated colour serves both as the field and as the mask passed on, so the two
            // match exactly and the icon's surroundings drop out.
            const COLORREF maskColor = translate(clrMask, nullptr);
            HBRUSH hbrMask = CreateSolidBrush(maskColor);
            const RECT field{0, 0, Width, Height};
            FillRect(hdcSrc, &field, hbrMask);
            DeleteObject(hbrMask);
            DrawIcon(hdcSrc, 0, 0, static_cast<HICON>(pictureHandle(*picSource)));
            PaintTransparentDC(hdcDest, xDest, yDest, Width, Height, hdcSrc, 0, 0, maskColor, hPal);
            // Here the bitmap goes back and is deleted before the palette comes back.
            bitmap.restore();
            DeleteObject(hbmSrc);
        }
        DeleteDC(hdcSrc);
        ReleaseDC(nullptr, hdcScreen);
    }
}

// Bitmaps are copied at their own scale from xSrc, ySrc. A missing picture or another type draws
// nothing.
void PaintEffects::PaintNormalStdPic(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                                     const StdPicture *picSource, int xSrc, int ySrc, HPALETTE hPal)
{
    if (!picSource || emptySize(Width, Height))
        return;
    const short type = pictureType(*picSource);
    if (type == PICTYPE_BITMAP) {
        if (!hPal)
            hPal = HalftonePalette;
        HDC hdcScreen = GetDC(nullptr);
        HDC hdcSrc = CreateCompatibleDC(hdcScreen);
        {
            gdi::SelectionGuard palette(hdcSrc, hPal);
            // Declared after the palette guard, so at the end of the block the bitmap goes back
            // first.
            gdi::SelectionGuard bitmap(hdcSrc, pictureHandle(*picSource));
            BitBlt(hdcDest, xDest, yDest, Width, Height, hdcSrc, xSrc, ySrc, SRCCOPY);
        }
        DeleteDC(hdcSrc);
        ReleaseDC(nullptr, hdcScreen);
    } else if (type == PICTYPE_ICON) {
        // The icon is stretched to the given size and drawn through its own mask, so the
        // destination shows around it; xSrc and ySrc are not used.
        DrawIconEx(hdcDest, xDest, yDest, static_cast<HICON>(pictureHandle(*picSource)), Width,
                   Height, 0, nullptr, DI_NORMAL);
    }
}
