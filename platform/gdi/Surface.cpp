/*
 * Keeps one memory context for the surface's whole life and swaps the bitmap selected into it on
 * each resize, so an hdc() taken earlier stays usable.
 */
#include "Surface.h"

#include "Gdi.h"

namespace gdi {

Surface::Surface(int width, int height, COLORREF fill)
{
    HDC screen = GetDC(nullptr);
    m_hdc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    resize(width, height, fill);
}

Surface::~Surface()
{
    SelectObject(m_hdc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_hdc);
}

void Surface::resize(int width, int height, COLORREF fill)
{
    if (m_bitmap) {
        // A bitmap cannot be deleted while a context has it selected, so the context's original
        // one goes back in first.
        SelectObject(m_hdc, m_previous);
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
    // A 1 x 1 image stands in for an empty size, so the context always draws on colour.
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    HDC screen = GetDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(screen, m_width > 0 ? m_width : 1, m_height > 0 ? m_height : 1);
    ReleaseDC(nullptr, screen);
    m_previous = SelectObject(m_hdc, m_bitmap);
    this->fill(fill);
}

void Surface::fill(COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    // Matches the real bitmap: a 0 x 20 surface has a 1 x 20 image.
    const RECT all{0, 0, m_width > 0 ? m_width : 1, m_height > 0 ? m_height : 1};
    FillRect(m_hdc, &all, brush);
    DeleteObject(brush);
}

} // namespace gdi
