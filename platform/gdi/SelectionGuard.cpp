/*
 * Each constructor stores what its select call returned and notes in m_palette which call that
 * was, so restore() can hand the old object back through the matching one, at most once.
 */
#include "SelectionGuard.h"

#include "Gdi.h"

namespace gdi {

SelectionGuard::SelectionGuard(HDC hdc, HGDIOBJ object)
    : m_hdc(hdc)
    , m_previous(SelectObject(hdc, object))
    , m_palette(false)
{
}

SelectionGuard::SelectionGuard(HDC hdc, HPALETTE palette)
    : m_hdc(hdc)
    , m_previous(SelectPalette(hdc, palette, TRUE))
    , m_palette(true)
{
    RealizePalette(hdc);
}

void SelectionGuard::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    if (m_palette) {
        SelectPalette(m_hdc, static_cast<HPALETTE>(m_previous), TRUE);
        RealizePalette(m_hdc);
    } else {
        SelectObject(m_hdc, m_previous);
    }
}

} // namespace gdi
