// libFuzzer target for the picture loader: any input must load or fail with "Invalid picture",
// and a loaded picture must draw and free everything it made.
#include "Gdi.h"
#include "GdiHelpers.h"
#include "LoadPicture.h"
#include "RuntimeError.h"
#include "Surface.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const gdi::LiveObjects before = gdi::liveObjects();
    try {
        PicturePtr pic = gdi::loadPictureFromMemory(data, size);
        gdi::Surface surface(32, 32);
        if (pic->Type() == PICTYPE_ICON) {
            DrawIcon(surface.hdc(), 0, 0, pic->icon());
        } else if (pic->Type() == PICTYPE_BITMAP) {
            HDC src = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(src, pic->bitmap());
            BitBlt(surface.hdc(), 0, 0, 32, 32, src, 0, 0, SRCCOPY);
            SelectObject(src, old);
            DeleteDC(src);
        } else {
            std::abort();  // the loader never gives an empty picture for bytes
        }
        (void)gdi::readPixels(surface.bitmap());
    } catch (const rt::RuntimeError &e) {
        if (e.number() != rt::ErrInvalidPicture) {
            std::fprintf(stderr, "unexpected error %d\n", e.number());
            std::abort();
        }
    }
    if (!(gdi::liveObjects() == before)) {
        std::fprintf(stderr, "objects leaked\n");
        std::abort();
    }
    return 0;
}
