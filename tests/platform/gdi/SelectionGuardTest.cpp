/*
 * Checks that the guard selects an object into a device context and puts the earlier one back: at
 * the end of its scope, on an exception, or early through restore(). Each test builds a
 * FreshContext, opens an inner scope for the guard, and compares GetCurrentObject with handles
 * recorded before the guard selected anything. The guard must go before the FreshContext does,
 * because a bitmap that is still selected cannot be deleted.
 */
#include "SelectionGuard.h"
#include "GdiFixture.h"

#include <stdexcept>

namespace {

// A context with nothing of its own selected, and a bitmap to select into it.
struct FreshContext
{
    FreshContext()
    {
        HDC screen = GetDC(nullptr);
        hdc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, 2, 2);
        ReleaseDC(nullptr, screen);
        defaultBitmap = GetCurrentObject(hdc, OBJ_BITMAP);
        defaultPalette = GetCurrentObject(hdc, OBJ_PAL);
    }
    ~FreshContext()
    {
        EXPECT_TRUE(DeleteObject(bitmap)); // fails while still selected
        DeleteDC(hdc);
    }

    // Declared first so that it is constructed before the handles are made and destroyed after the
    // destructor body has deleted them.
    LeakCheck leaks;
    HDC hdc;
    HBITMAP bitmap;
    HGDIOBJ defaultBitmap;
    HGDIOBJ defaultPalette;
};

TEST(SelectionGuard, GivesThePreviousObjectBackAtTheEndOfTheScope)
{
    FreshContext c;
    {
        gdi::SelectionGuard selected(c.hdc, c.bitmap);
        EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), c.bitmap);
        EXPECT_FALSE(DeleteObject(c.bitmap));
    }
    EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), c.defaultBitmap);
}

TEST(SelectionGuard, GivesItBackWhenTheScopeIsLeftByAnException)
{
    FreshContext c;
    try {
        gdi::SelectionGuard selected(c.hdc, c.bitmap);
        throw std::runtime_error("leaving early");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), c.defaultBitmap);
}

TEST(SelectionGuard, RestoreGivesItBackAtOnceAndOnlyOnce)
{
    FreshContext c;
    MemoryBitmap spare(1, 1);
    SelectObject(spare.hdc, spare.previous); // frees spare.bitmap for this context
    {
        gdi::SelectionGuard selected(c.hdc, c.bitmap);
        selected.restore();
        EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), c.defaultBitmap);
        // What is selected after the restore stays when the guard goes.
        SelectObject(c.hdc, spare.bitmap);
        selected.restore();
    }
    EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), spare.bitmap);
    // spare is destroyed before c, so its bitmap has to leave c's context while both still exist.
    SelectObject(c.hdc, c.defaultBitmap);
}

TEST(SelectionGuard, PaletteIsSelectedAndTheOldOneComesBack)
{
    FreshContext c;
    LOGPALETTE one{0x300, 1, {{0, 0, 128, 0}}};
    HPALETTE palette = CreatePalette(&one);
    {
        gdi::SelectionGuard selected(c.hdc, palette);
        EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_PAL), palette);
        EXPECT_FALSE(DeleteObject(palette));
    }
    EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_PAL), c.defaultPalette);
    // FreshContext does not know about this palette, so the test deletes it once the guard has let
    // go of it.
    EXPECT_TRUE(DeleteObject(palette));
}

TEST(SelectionGuard, FailedSelectionLeavesTheContextAsItWas)
{
    FreshContext c;
    MemoryBitmap holder(2, 2); // its bitmap cannot go into a second context
    {
        // The selection fails here, so the guard has nothing to give back and its destructor must
        // leave both contexts alone.
        gdi::SelectionGuard selected(c.hdc, holder.bitmap);
        EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), c.defaultBitmap);
    }
    EXPECT_EQ(GetCurrentObject(c.hdc, OBJ_BITMAP), c.defaultBitmap);
    EXPECT_EQ(GetCurrentObject(holder.hdc, OBJ_BITMAP), holder.bitmap);
}

} // namespace
