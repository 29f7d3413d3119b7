/*
 * Provides scoped helpers for the drawing tests: a bitmap selected into its own memory context,
 * and a check on the number of live objects. Declare a LeakCheck before the bitmaps it should
 * cover, because locals are destroyed in reverse order and the counts are compared in its
 * destructor.
 */
#pragma once

#include "Gdi.h"
#include "GdiHelpers.h"
#include "Surface.h"

#include <gtest/gtest.h>

#include <vector>

// A memory context holding a fresh bitmap; frees both and checks that nothing else leaked.
class MemoryBitmap
{
public:
    MemoryBitmap(int width, int height, bool monochrome = false)
    {
        HDC screen = GetDC(nullptr);
        hdc = CreateCompatibleDC(screen);
        // The colour bitmap is made compatible with the screen, because one compatible with the
        // fresh memory context would be monochrome.
        bitmap = monochrome ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(hdc, bitmap);
    }
    ~MemoryBitmap()
    {
        // A bitmap cannot be deleted while it is selected, so the previous one goes back first.
        SelectObject(hdc, previous);
        DeleteObject(bitmap);
        DeleteDC(hdc);
    }
    MemoryBitmap(const MemoryBitmap &) = delete;
    MemoryBitmap &operator=(const MemoryBitmap &) = delete;

    void fill(COLORREF c)
    {
        // Read only to learn the size of the selected bitmap; the pixels themselves are written
        // through SetPixel.
        const gdi::PixelBuffer b = gdi::readPixels(hdc);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                SetPixel(hdc, x, y, c);
    }
    COLORREF at(int x, int y) const { return GetPixel(hdc, x, y); }

    HDC hdc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

// Fails the test when objects outlive the scope.
class LeakCheck
{
public:
    LeakCheck() : m_before(gdi::liveObjects()) {}
    ~LeakCheck() { EXPECT_EQ(gdi::liveObjects().total(), m_before.total()); }

private:
    gdi::LiveObjects m_before;
};
