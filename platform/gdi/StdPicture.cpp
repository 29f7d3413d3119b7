/*
 * Wraps a bitmap or icon handle as a picture whose size is read from the handle once, at
 * construction, and whose type tag then decides which accessor returns the handle and which call
 * frees it.
 */
#include "StdPicture.h"

#include "Gdi.h"
#include "GdiHelpers.h"
#include "RuntimeError.h"

StdPicture::StdPicture() = default;

StdPicture::StdPicture(HBITMAP bitmap, bool own)
    : m_type(bitmap ? PICTYPE_BITMAP : PICTYPE_NONE)
    , m_handle(bitmap)
    , m_own(own)
{
    BITMAP bm{};
    if (bitmap && GetObject(bitmap, sizeof bm, &bm)) {
        m_width = gdi::himetricFromPixels(bm.bmWidth);
        m_height = gdi::himetricFromPixels(bm.bmHeight);
    }
}

StdPicture::StdPicture(HICON icon, bool own)
    : m_type(icon ? PICTYPE_ICON : PICTYPE_NONE)
    , m_handle(icon)
    , m_own(own)
{
    // GetIconInfo hands over new copies of the colour and mask bitmaps, which the caller must
    // delete; without the two DeleteObject calls below, each icon picture would leak them.
    ICONINFO info{};
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP bm{};
        GetObject(info.hbmColor, sizeof bm, &bm);
        m_width = gdi::himetricFromPixels(bm.bmWidth);
        m_height = gdi::himetricFromPixels(bm.bmHeight);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

StdPicture::~StdPicture()
{
    if (!m_own)
        return;
    if (m_type == PICTYPE_BITMAP)
        DeleteObject(m_handle);
    else if (m_type == PICTYPE_ICON)
        DestroyIcon(static_cast<HICON>(m_handle));
}

std::int64_t StdPicture::getProperty(int dispid) const
{
    switch (dispid) {
    case DISPID_PICT_HANDLE: return Handle();
    case DISPID_PICT_HPAL: return 0;
    case DISPID_PICT_TYPE: return m_type;
    case DISPID_PICT_WIDTH: return m_width;
    case DISPID_PICT_HEIGHT: return m_height;
    default: throw rt::RuntimeError(rt::ErrObjectDoesntSupport);
    }
}

HBITMAP StdPicture::bitmap() const
{
    return m_type == PICTYPE_BITMAP ? static_cast<HBITMAP>(m_handle) : nullptr;
}

HICON StdPicture::icon() const
{
    // The tag check guards the cast: m_handle is untyped, so a bitmap must not come back as an
    // icon.
    return m_type == PICTYPE_ICON ? static_cast<HICON>(m_handle) : nullptr;
}
