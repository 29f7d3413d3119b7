#pragma once

#include "GdiTypes.h"

#include <QImage>

// Conversions between the layer's bitmaps and Qt images, for painting widgets and for tests.
namespace gdi {

// Format_ARGB32 (opaque unless the bitmap carries alpha); a null image for an unknown handle.
QImage toImage(HBITMAP bitmap);
// The bitmap selected into the context.
QImage toImage(HDC hdc);
// A 32-bit colour bitmap; alpha is kept.
HBITMAP createBitmapFromImage(const QImage &image);
// An icon from an image: pixels with alpha 0 become transparent (mask 1).
HICON createIconFromImage(const QImage &image);

} // namespace gdi
