#pragma once

#include "Gdi.h"

namespace gdi {

// Selects an object into a device context and selects the context's previous one back when
// the guard goes out of scope, so that no early return or exception leaves a context holding
// an object that is about to be deleted. restore() does it earlier, where a fixed order of
// freeing does not follow the order of the scopes; the guard then does nothing more.
//
// As on the platform, the previous object comes back even when the selection failed (it is
// then null, and selecting it back fails harmlessly). Inline, so that a guard costs no more
// than the calls it stands for.
class SelectionGuard
{
public:
    // A bitmap or brush, through SelectObject.
    SelectionGuard(HDC hdc, HGDIOBJ object)
        : m_hdc(hdc)
        , m_previous(SelectObject(hdc, object))
        , m_palette(false)
    {
    }
    // A palette, selected as a background palette and realised; the previous palette comes
    // back the same way and is realised again.
    SelectionGuard(HDC hdc, HPALETTE palette)
        : m_hdc(hdc)
        , m_previous(SelectPalette(hdc, palette, TRUE))
        , m_palette(true)
    {
        RealizePalette(hdc);
    }
    ~SelectionGuard() { restore(); }
    SelectionGuard(const SelectionGuard &) = delete;
    SelectionGuard &operator=(const SelectionGuard &) = delete;

    void restore()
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

private:
    HDC m_hdc;
    HGDIOBJ m_previous;
    bool m_palette;
    bool m_restored = false;
};

} // namespace gdi
