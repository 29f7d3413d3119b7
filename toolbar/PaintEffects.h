#pragma once

#include "GdiTypes.h"
#include "StdPicture.h"

// The control library's picture painter: plain, transparent (one mask colour left out) and
// disabled (embossed) copies of a picture or of a context's rectangle. Private to the library.
// Colours are OLE colours; hPal 0 uses the painter's halftone palette. Sizes are device pixels
// and the same in source and destination; only an icon in PaintNormalStdPic is stretched.
class PaintEffects
{
public:
    PaintEffects();
    ~PaintEffects();
    PaintEffects(const PaintEffects &) = delete;
    PaintEffects &operator=(const PaintEffects &) = delete;

    // Paints a disabled appearing image (embossed) given a source picture object.
    void PaintDisabledStdPic(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                             const StdPicture *picSource, int xSrc, int ySrc,
                             OLE_COLOR clrMask = 0xFFFFFF, OLE_COLOR clrHighlight = 0x80000014,
                             OLE_COLOR clrShadow = 0x80000010, HPALETTE hPal = nullptr);

    // Paints a disabled appearing image (embossed) given a source hDC.
    void PaintDisabledDC(HDC hdcDest, int xDest, int yDest, int Width, int Height, HDC hdcSrc,
                         int xSrc, int ySrc, OLE_COLOR clrMask = 0xFFFFFF,
                         OLE_COLOR clrHighlight = 0x80000014, OLE_COLOR clrShadow = 0x80000010,
                         HPALETTE hPal = nullptr);

    // Paints an image with transparent pixels defined by the mask color.  Accepts an hDC as its
    // image source.
    void PaintTransparentDC(HDC hdcDest, int xDest, int yDest, int Width, int Height, HDC hdcSrc,
                            int xSrc, int ySrc, OLE_COLOR clrMask, HPALETTE hPal = nullptr);

    // Paints an image with transparent pixels defined by the mask color.  Accepts a picture
    // object as its image source. No picture, or one neither bitmap nor icon: error 481.
    void PaintTransparentStdPic(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                                const StdPicture *picSource, int xSrc, int ySrc,
                                OLE_COLOR clrMask, HPALETTE hPal = nullptr);

    // Paints an image provided by a picture object to an hDC with no effects.
    void PaintNormalStdPic(HDC hdcDest, int xDest, int yDest, int Width, int Height,
                           const StdPicture *picSource, int xSrc, int ySrc, HPALETTE hPal = nullptr);

    HPALETTE halftonePalette() const { return HalftonePalette; }

private:
    HPALETTE HalftonePalette = nullptr;
};
