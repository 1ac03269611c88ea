/*
 * Turns cursor pictures into Windows cursors and reads their two bitmaps back to compare them
 * pixel by pixel. Both picture kinds, true colour and indexed, must give a white mask with black
 * colour where a pixel is transparent, and a black mask with the pixel's colour elsewhere. A
 * cursor without a picture must throw.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "graphics/bitmap.h"
#include "gui_core/cursor.h"
#include "gui_core/win32/win32_cursor.h"

namespace {

/// The pixels of one of the cursor's two bitmaps, as 0x00RRGGBB.
std::vector<uint32_t> ReadBitmap(HBITMAP bitmap, RSize size) {
    std::vector<uint32_t> pixels(size_t(size.Width) * size.Height);
    BITMAPINFO info{};
    // A negative height asks for rows from the top down, so pixel x of row y is element y * width
    // + x. At 32 bits a pixel the rows have no padding.
    info.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                      .biWidth = size.Width,
                      .biHeight = -size.Height,
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, size.Height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

TEST(Win32Cursor, AlphaBelowTheThresholdIsTransparent) {
    RCursor cursor;
    cursor.Image = std::make_unique<RBitmap>(RSize{4, 1});
    // The first two differ in alpha alone, so 49 against 50 tests on which side the threshold
    // itself falls: 50 still counts as visible.
    const RColor pixels[] = {RColor::FromRGB(200, 10, 20).WithAlpha(49), RColor::FromRGB(200, 10, 20).WithAlpha(50),
                             RColor::FromRGB(0, 255, 0), RColor::FromRGB(1, 2, 3).WithAlpha(0)};
    for (int32_t x = 0; x < 4; ++x) cursor.Image->GetRow(0)[x] = pixels[x];
    cursor.MinimalAlpha = 50;
    cursor.HotSpot = {2, 0};

    const RWin32Cursor system(cursor);
    ASSERT_NE(system.GetHandle(), nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(system.GetHandle()), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 2u);
    const std::vector<uint32_t> mask = ReadBitmap(info.hbmMask, {4, 1});
    const std::vector<uint32_t> color = ReadBitmap(info.hbmColor, {4, 1});
    EXPECT_EQ(mask, (std::vector<uint32_t>{0xFFFFFF, 0, 0, 0xFFFFFF}));
    // Where the mask is white, Windows combines the colour with the screen by XOR, so black leaves
    // the screen unchanged. The visible (200, 10, 20) reads as 0xC80A14.
    EXPECT_EQ(color, (std::vector<uint32_t>{0, 0xC80A14, 0x00FF00, 0}));
    // GetIconInfo() makes new bitmaps for the caller, who has to delete them.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
}

TEST(Win32Cursor, AColourMappedPictureGivesItsPalettesColours) {
    // A colour-mapped TGA of a style file loads as an indexed bitmap: one byte a pixel.
    RPalette palette{};
    palette[1] = RColor::FromRGB(200, 10, 20);
    palette[2] = RColor::FromRGB(0, 255, 0).WithAlpha(0);
    RCursor cursor;
    cursor.Image = std::make_unique<RBitmap>();
    cursor.Image->CreateIndexed({3, 2}, palette);
    // The second row inverts the first, so swapped rows or a wrong row stride would show. Entry 2
    // has alpha 0, which makes its pixels transparent.
    const uint8_t indexes[2][3] = {{1, 2, 1}, {2, 1, 2}};
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) cursor.Image->GetIndexRow(y)[x] = indexes[y][x];
    }
    cursor.MinimalAlpha = 50;

    const RWin32Cursor system(cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(system.GetHandle()), &info));
    EXPECT_EQ(ReadBitmap(info.hbmMask, {3, 2}), (std::vector<uint32_t>{0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF}));
    EXPECT_EQ(ReadBitmap(info.hbmColor, {3, 2}), (std::vector<uint32_t>{0xC80A14, 0, 0xC80A14, 0, 0xC80A14, 0}));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
}

TEST(Win32Cursor, ACursorWithoutAPictureIsRefused) {
    RCursor cursor;
    EXPECT_ANY_THROW(RWin32Cursor{cursor});
}

}  // namespace
