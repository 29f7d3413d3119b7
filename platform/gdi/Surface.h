#pragma once

#include "GdiTypes.h"

namespace gdi {

// A persistent off-screen 32-bit image with a memory context onto it, for a widget that keeps
// its drawing between paints and shows it when refreshed. The context keeps the image selected
// for the surface's lifetime; callers draw on hdc() and must not select another bitmap into it.
class Surface
{
public:
    Surface(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~Surface();
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    HDC hdc() const { return m_hdc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // A new image of the new size, filled; the context stays the same.
    void resize(int width, int height, COLORREF fill);
    void fill(COLORREF color);

private:
    HDC m_hdc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace gdi
