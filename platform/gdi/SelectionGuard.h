#pragma once

#include "GdiTypes.h"

namespace gdi {

// Selects an object into a device context and selects the context's previous one back when
// the guard goes out of scope, so that no early return or exception leaves a context holding
// an object that is about to be deleted. restore() does it earlier, where a fixed order of
// freeing does not follow the order of the scopes; the guard then does nothing more.
//
// As on the platform, the previous object comes back even when the selection failed (it is
// then null, and selecting it back fails harmlessly).
class SelectionGuard
{
public:
    // A bitmap or brush, through SelectObject.
    SelectionGuard(HDC hdc, HGDIOBJ object);
    // A palette, selected as a background palette and realised; the previous palette comes
    // back the same way and is realised again.
    SelectionGuard(HDC hdc, HPALETTE palette);
    ~SelectionGuard() { restore(); }
    SelectionGuard(const SelectionGuard &) = delete;
    SelectionGuard &operator=(const SelectionGuard &) = delete;

    void restore();

private:
    HDC m_hdc;
    HGDIOBJ m_previous;
    bool m_palette;
    bool m_restored = false;
};

} // namespace gdi
