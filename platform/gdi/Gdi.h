#pragma once

#include "GdiTypes.h"

// The raster routines, named and behaving as the platform's. One thread only (the UI thread).
//
// Surfaces are true colour: colour bitmaps hold 32 bits per pixel, monochrome bitmaps 1 bit,
// sections 1, 4, 8, 24 or 32 bits with a colour table for the indexed ones. Palettes are kept,
// selected and realised as on the platform, but never change a colour.
// Coordinates are device pixels whatever the mapping mode (which is only stored).

// The screen context (hWnd null). Windows are not part of this layer: any other hWnd fails.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hdc);

// A memory context starts with a 1 x 1 monochrome bitmap, the white brush and the default
// palette selected, background white, text black, MM_TEXT.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Returns the previously selected object of that kind, or null on failure (a bitmap already
// selected into another context, a handle that is no bitmap or brush).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// Fails (FALSE) for an object still selected into a context and for unknown handles; stock
// objects are never deleted.
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);  // OBJ_BITMAP, OBJ_BRUSH, OBJ_PAL
// BITMAP for a bitmap or section; bmBits is the section's pixel memory, null otherwise.
int GetObject(HGDIOBJ obj, int size, void *out);

// Compatible with the bitmap selected into hdc: the screen gives 32 bits per pixel, a fresh
// memory context (its 1 x 1 default bitmap) gives monochrome, as on the platform.
// Zero or negative sizes give null.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// planes must be 1 and bitsPerPixel 1 or 32; bits (rows padded to 16 bits) may be null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
// Negative biHeight makes rows top-down. bits receives a pointer to the pixel memory if given:
// rows padded to 32 bits, in the header's bit depth. No file mapping: hSection must be null.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits, void *hSection,
                         DWORD offset);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD *colors);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD *colors);

HPALETTE CreateHalftonePalette(HDC hdc);
HPALETTE CreatePalette(const LOGPALETTE *palette);  // 1 to 1024 entries
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC hdc);

COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);
int GetSystemMetrics(int index);
DWORD GetSysColor(int index);

HBRUSH CreateSolidBrush(COLORREF color);
// hbr may also be a system colour index + 1, as on the platform.
int FillRect(HDC hdc, const RECT *rect, HBRUSH hbr);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// Any ternary raster operation. The pattern is the brush selected into hdcDest.
// Conversions: colour into monochrome gives 1 where the pixel equals hdcSrc's background
// colour; monochrome into colour paints 1-bits in hdcDest's background colour and 0-bits in
// its text colour; sections are read through their colour table, and colour written into an
// indexed section takes the nearest table entry. Both rectangles are clipped to their surfaces.
BOOL BitBlt(HDC hdcDest, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
            DWORD rop);

// The icon's mask and colour bitmaps are copied; the caller keeps and frees its own.
HICON CreateIconIndirect(const ICONINFO *info);
BOOL DestroyIcon(HICON icon);
// ICONINFO with fresh copies of the mask and colour bitmaps, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO *info);
// At the standard icon size (32 x 32), stretched when the icon has another size.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// Stretched to width x height; 0 means the icon's own size (DI_DEFAULTSIZE: the standard size).
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);

// A plain colour stays; 0x800000nn is looked up in the classic desktop scheme; 0x0100iiii is
// entry iiii of hpal. Anything else, an unknown system index included, gives E_INVALIDARG.
HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE hpal, COLORREF *result);
