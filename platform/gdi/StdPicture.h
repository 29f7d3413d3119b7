#pragma once

#include "GdiTypes.h"

#include <cstdint>
#include <memory>

constexpr short PICTYPE_NONE = 0;
constexpr short PICTYPE_BITMAP = 1;
constexpr short PICTYPE_METAFILE = 2;
constexpr short PICTYPE_ICON = 3;

// Member ids of the standard picture dispatch interface.
constexpr int DISPID_PICT_HANDLE = 0;
constexpr int DISPID_PICT_HPAL = 2;
constexpr int DISPID_PICT_TYPE = 3;
constexpr int DISPID_PICT_WIDTH = 4;
constexpr int DISPID_PICT_HEIGHT = 5;

// A picture object: an empty picture, a bitmap or an icon, with its size in HiMetric units.
// It owns its handle when made with own = true (as LoadPicture's pictures do) and frees it when
// the last reference goes; painters only borrow it.
class StdPicture
{
public:
    StdPicture();  // empty picture
    explicit StdPicture(HBITMAP bitmap, bool own = true);
    explicit StdPicture(HICON icon, bool own = true);
    ~StdPicture();
    StdPicture(const StdPicture &) = delete;
    StdPicture &operator=(const StdPicture &) = delete;

    short Type() const { return m_type; }
    OLE_HANDLE Handle() const { return reinterpret_cast<OLE_HANDLE>(m_handle); }
    long Width() const { return m_width; }   // HiMetric
    long Height() const { return m_height; } // HiMetric
    HPALETTE hPal() const { return nullptr; }

    // Property get by member id: 0 handle, 2 palette, 3 type, 4 width, 5 height.
    // Other ids fail with 438 "Object doesn't support this property or method".
    std::int64_t getProperty(int dispid) const;

    HBITMAP bitmap() const;  // null unless a bitmap
    HICON icon() const;      // null unless an icon

private:
    short m_type = PICTYPE_NONE;
    void *m_handle = nullptr;
    bool m_own = false;
    long m_width = 0;
    long m_height = 0;
};

using PicturePtr = std::shared_ptr<StdPicture>;
