/*
 * Draws the same pictures on a plain bitmap and on one whose pixels lie in a GDI bitmap, and
 * compares the results. One helper makes the GDI-backed copy, another evens out alpha before the
 * pixels are matched. Further tests check that repeated drawing leaves no handles behind, that
 * nothing is painted outside the clip rectangle and that refused GDI calls surface as exceptions.
 * The last ones turn a mask into regions and an icon into a bitmap. Random input comes from fixed
 * seeds, so a failure repeats.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <vector>

#include "core/exception.h"
#include "graphics/alpha_mask.h"
#include "graphics/bitmap_drawer.h"
#include "graphics/win32/sys_bitmap.h"
#include "support/graphics/pictures.h"

// Where the editor blends through GDI, the result must agree with the software path.

namespace {

// The count covers the whole process, so only the difference between two calls says anything about
// the code between them.
DWORD CountGdiObjects() {
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

// Reads through GetPixel, so the source may be of either kind; alpha is copied along with the
// colours.
RBitmap SystemCopyOf(const RBitmap& bitmap) {
    RBitmap copy(bitmap.GetSize(), RBitmapAccess::Direct);
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) copy.GetRow(y)[x] = bitmap.GetPixel(x, y);
    }
    return copy;
}

/// The colour channels only: GDI's blend writes its own alpha.
RBitmap Opaque(const RBitmap& bitmap) {
    RBitmap copy = CopyOf(bitmap);
    for (RColor& color : copy.GetColors()) color.Alpha = kOpaque;
    return copy;
}

TEST(SystemDrawing, DirectBitmapsLieInTheirSystemBitmap) {
    RBitmap bitmap({5, 3}, RBitmapAccess::Direct);
    // A bitmap with direct access has its system bitmap from construction; the heap bitmap below
    // gets one only on request.
    ASSERT_NE(bitmap.GetSystemBitmap(), nullptr);
    RSystemSurface* surface = bitmap.GetSystemBitmap();
    // Asking again gives the same one, whose bits are the pixels.
    EXPECT_EQ(bitmap.CreateSystemBitmap(), surface);
    EXPECT_EQ(surface->GetBits(), bitmap.GetRow(0));

    RBitmap heap = FilledBitmap({5, 3}, kWhite);
    // The pixels must survive this call. Afterwards the rows lie in the system bitmap's bits, so
    // fetch row pointers after it, not before.
    ASSERT_NE(heap.CreateSystemBitmap(), nullptr);
    EXPECT_EQ(heap.GetPixel(4, 2), kWhite);
    EXPECT_EQ(heap.GetSystemBitmap()->GetBits(), heap.GetRow(0));

    heap.CreateAlphaSystemBitmap();
    const auto* premultiplied = static_cast<const RColor*>(heap.GetAlphaSystemBitmap()->GetBits());
    // White at full alpha comes out as 254 in each colour channel while alpha stays 255; the check
    // pins this rounding.
    EXPECT_EQ(premultiplied[0], RColor::FromRGB(254, 254, 254, 255));
}

TEST(SystemDrawing, BlendsAgreeWithTheSoftware) {
    std::mt19937 random(11);
    const RBitmap source = RandomBitmap({37, 29}, random);
    const RBitmap background = RandomBitmap({64, 48}, random);
    struct Case {
        RRect To;
        RPoint From;
        uint8_t Opacity;
    };
    // Rectangles include their right and bottom edges, so {0, 0, 36, 28} covers the whole 37 by 29
    // source. The second case asks for 51 by 36 pixels, but only 34 by 27 remain from (3, 2). In
    // the third, target pixel (0, 0) takes source pixel (-4 + 7, -2 + 9) = (3, 7).
    for (const Case& c : {Case{{0, 0, 36, 28}, {0, 0}, 255}, Case{{10, 5, 60, 40}, {3, 2}, 180},
                          // A source that leaves its bitmap: GDI draws the valid part, as the software does.
                          Case{{-7, -9, 50, 50}, {-4, -2}, 255}}) {
        RBitmap software = CopyOf(background);
        RBitmap system = SystemCopyOf(background);
        RDrawerToRBitmap(software).BitBlt(c.To, source, c.From, c.Opacity, RColorOp::Alphablend);
        RDrawerToRBitmap(system).BitBlt(c.To, source, c.From, c.Opacity, RColorOp::Alphablend);
        // Both sides are made opaque first, so a difference in alpha alone does not fail a case.
        EXPECT_TRUE(SamePixels(Opaque(system), Opaque(software), 3)) << c.To;
    }

    RBitmap software = CopyOf(background);
    RBitmap system = SystemCopyOf(background);
    // The second blend works on the result of the first, so rounding differences of both can add
    // up in one pixel.
    for (RBitmap* target : {&software, &system}) {
        target->SetClipRect({4, 4, 50, 40});
        RDrawerToRBitmap drawer(*target);
        // The pattern rectangle reaches beyond the 37 by 29 source, so both paths must treat the
        // part outside it alike.
        drawer.PatBlt({0, 0, 63, 47}, source, {5, 5, 60, 60}, 200, RColorOp::Alphablend);
        // Unscaled, so that both sample the same pixels; scaled, GDI samples its own way.
        drawer.StretchBlt({2, 2, 38, 30}, source, {0, 0, 36, 28}, 150, RColorOp::Alphablend);
    }
    EXPECT_TRUE(SamePixels(Opaque(system), Opaque(software), 4));
}

TEST(SystemDrawing, ManyPaintsKeepTheHandleCountFlat) {
    std::mt19937 random(12);
    const RBitmap source = SystemCopyOf(RandomBitmap({16, 16}, random));
    RBitmap target({64, 64}, RBitmapAccess::Direct);
    RDrawerToRBitmap drawer(target);
    drawer.UseSystemDrawing = true;
    // One round uses each kind of drawing once, so a handle lost by any of them is lost again in
    // every round.
    const auto paint = [&] {
        target.SetClipRect({2, 2, 60, 60});
        drawer.Rectangle({1, 1, 30, 30}, kWhite, RColorOp::Copy);
        drawer.FillCircle({20, 20}, 9, kBlack, RColorOp::Copy);
        drawer.FillRoundRectangle({5, 5, 40, 40}, 4, kWhite, RColorOp::Alphablend);
        const std::vector<RPoint> points{{0, 0}, {30, 5}, {10, 40}};
        drawer.FillPolygon(points, kWhite, RColorOp::Copy);
        drawer.PolyLine(points, kBlack, RColorOp::Copy);
        drawer.BitBlt({3, 3, 40, 40}, source, {}, 200, RColorOp::Alphablend);
        drawer.PatBlt({0, 0, 63, 63}, source, {0, 0, 7, 7}, 128, RColorOp::Alphablend);
        drawer.StretchBlt({0, 0, 50, 50}, source, source.GetRect(), kOpaque, RColorOp::Copy);
        drawer.StretchBltH({0, 0, 50, 50}, source, source.GetRect(), 100, RColorOp::Alphablend);
        RDrawerToRBitmap::UpdateBitmap(source);
    };
    // The first round runs before the count is taken, so that objects made once and then kept
    // belong to the baseline.
    paint();
    const DWORD before = CountGdiObjects();
    for (int i = 0; i < 300; ++i) paint();
    // A single handle lost per round would add 300, far above the allowance of 2.
    EXPECT_LE(CountGdiObjects(), before + 2);
    // A flat count would prove nothing if the rounds had drawn nothing.
    EXPECT_NE(PaintedRect(target, kTransparent), RRect{});
}

// A bitmap fits into one context at a time. The system refuses a second selection without setting the last error, so
// only the returned handle shows the failure.
TEST(SystemDrawing, AFailedSelectionThrows) {
    RBitmap bitmap({8, 8}, RBitmapAccess::Direct);
    const RSysBitmap& system = *RSysBitmap::Of(bitmap);
    // This context holds the bitmap and has to live until the second selection has been tried; if
    // it ended earlier, the bitmap would be free again.
    const RWin32DC first = system.GetDC();
    RWin32DC second = RWin32DC::CreateCompatible();
    try {
        const RWin32DC::Selection selection = second.Select(system);
        // Reached only if Select does not throw.
        ADD_FAILURE() << "the second selection was taken for a success";
    } catch (const RException& error) {
        EXPECT_EQ(error.Code, RErrorCode::Graphics);
        EXPECT_EQ(error.Message, u"GDI operation error."_s);
    }
    const RWin32Brush brush(kWhite);
    // The refused selection must leave the second context usable, so selecting a brush into it
    // still works.
    EXPECT_NO_THROW({ const RWin32DC::Selection selection = second.Select(brush); });
}

// A context that cannot be made says which one.
TEST(SystemDrawing, AContextCompatibleWithABadOneCannotBeMade) {
    HDC deleted = CreateCompatibleDC(nullptr);
    ASSERT_NE(deleted, nullptr);
    DeleteDC(deleted);
    // The handle is already deleted, so the wrapper only borrows it and does not delete it again.
    const RWin32DC stale(deleted, RHandleOwnership::Borrowed);
    try {
        const RWin32DC context = RWin32DC::CreateCompatibleWith(stale);
        ADD_FAILURE() << "a context was made from a deleted one";
    } catch (const RException& error) {
        EXPECT_EQ(error.Message, u"Could not create a device context compatible with the given one."_s);
    }
    // The counterpart with a valid context: the temporary lives until the end of the full
    // expression, so it still exists during the call.
    EXPECT_NO_THROW({ const RWin32DC context = RWin32DC::CreateCompatibleWith(RWin32DC::CreateCompatible()); });
}

// The system's shapes and blends keep to the clip rectangle as the software does.
TEST(SystemDrawing, SystemShapesStayInsideTheClip) {
    std::mt19937 random(13);
    const RBitmap source = SystemCopyOf(RandomBitmap({9, 7}, random));
    constexpr RColor kBackground = RColor::FromARGB(0x12345678);
    // Gives -10 to 49 for a target of 0 to 39, so shapes can cross or miss each edge. The
    // remainder is taken before the conversion to a signed type, which keeps it from being
    // negative.
    const auto coordinate = [&] { return int32_t(random() % 60) - 10; };
    int32_t paintedRounds = 0;
    for (int round = 0; round < 300; ++round) {
        RBitmap target = SystemCopyOf(FilledBitmap({40, 40}, kBackground));
        const int32_t left = coordinate(), top = coordinate();
        target.SetClipRect({left, top, left + int32_t(random() % 30), top + int32_t(random() % 30)});
        RDrawerToRBitmap drawer(target);
        drawer.UseSystemDrawing = true;
        // The four values are independent, so left may exceed right and top may exceed bottom. A
        // braced list is evaluated from left to right, which keeps the random sequence the same
        // for each compiler.
        const RRect rect{coordinate(), coordinate(), coordinate(), coordinate()};
        // The top byte is forced to 0xFF, while that of the background is 0x12, so no shape colour
        // equals the background.
        const RColor color = RColor::FromARGB(random() | 0xFF000000);
        switch (random() % 8) {
            case 0: drawer.Rectangle(rect, color, RColorOp::Copy); break;
            case 1: drawer.FillRoundRectangle(rect, int32_t(random() % 9), color, RColorOp::Alphablend); break;
            case 2: drawer.RoundRectangle(rect, int32_t(random() % 9), color, RColorOp::Copy); break;
            case 3: drawer.FillCircle(rect.GetTopLeft(), int32_t(random() % 30), color, RColorOp::Copy); break;
            case 4: drawer.Circle(rect.GetTopLeft(), int32_t(random() % 30), color, RColorOp::Alphablend); break;
            case 5: {
                const std::vector<RPoint> points{
                    rect.GetTopLeft(), rect.GetBottomRight(), {coordinate(), coordinate()}};
                drawer.FillPolygon(points, color, RColorOp::Copy);
                break;
            }
            case 6: drawer.PatBlt(rect, source, {-2, -1, 20, 3}, 200, RColorOp::Alphablend); break;
            default: drawer.StretchBlt(rect, source, {0, 0, 8, 6}, 255, RColorOp::Copy); break;
        }
        // The clip may lie partly or wholly outside the target, so the rectangle is read back from
        // the bitmap instead of being computed again here.
        const RRect allowed = target.GetClipRect();
        if (!PaintedRect(target, kBackground).IsEmpty()) ++paintedRounds;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                if (allowed.Contains(RPoint{x, y})) continue;
                // Stops at the first stray pixel; the printed round identifies the shape, since
                // the seed is fixed.
                ASSERT_EQ(target.GetPixel(x, y), kBackground) << round << " at " << RPoint{x, y};
            }
        }
    }
    // Guards against a test that passes because hardly anything was drawn: at least 31 of the 300
    // rounds must leave a mark.
    EXPECT_GT(paintedRounds, 30);
}

TEST(SystemDrawing, MaskRegionsHoldThePixelsAboveTheThreshold) {
    RAlphaMask mask({20, 6});
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 10; ++x) mask.SetValue(x, y, 255);
    }
    const RWin32Region region = mask.CreateRegion(128);
    RECT box{};
    // SIMPLEREGION means a single rectangle. Its right and bottom edges are exclusive, so columns
    // 0 to 9 give a right edge of 10.
    EXPECT_EQ(GetRgnBox(static_cast<HRGN>(region.GetHandle()), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 6);
    // With a threshold of 0 the columns that were never set belong to the region too, and the box
    // spans all 20.
    const RWin32Region whole = mask.CreateRegion(0);
    EXPECT_EQ(GetRgnBox(static_cast<HRGN>(whole.GetHandle()), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
}

TEST(SystemDrawing, IconsLoadWithTheirMaskAsAlpha) {
    // 13 pixels wide, so that the rows of the 8-bit mask are padded.
    constexpr RSize kSize{13, 6};
    // Alpha is 0 in every pixel, so the opaque pixels expected below can only come from the mask.
    RBitmap colour = FilledBitmap(kSize, RColor::FromRGB(10, 200, 30, 0));
    ASSERT_NE(colour.CreateSystemBitmap(), nullptr);
    std::vector<uint16_t> maskRows(kSize.Height, 0);
    // Set bits are transparent; the rows of a 1-bit bitmap are words. The left 5 columns are transparent.
    for (uint16_t& row : maskRows) row = 0x00F8;
    // In memory the low byte 0xF8 comes first, in bits 11111000, and its highest bit is the
    // leftmost pixel: columns 0 to 4 are set.
    HBITMAP mask = CreateBitmap(kSize.Width, kSize.Height, 1, 1, maskRows.data());
    ICONINFO parts{TRUE, 0, 0, mask, static_cast<HBITMAP>(RSysBitmap::Of(colour)->GetHandle())};
    HICON icon = CreateIconIndirect(&parts);
    // CreateIconIndirect copies both bitmaps, so the mask can go at once, while the colour bitmap
    // keeps its own handle.
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr);

    RBitmap loaded;
    ASSERT_TRUE(loaded.LoadFromIcon(icon));
    // The icon stays the caller's to destroy; the pixels checked below must no longer depend on
    // it.
    DestroyIcon(icon);
    ASSERT_EQ(loaded.GetSize(), kSize);
    // The points lie on both sides of the border between columns 4 and 5 and in the first and last
    // rows, so a wrong row length would show.
    EXPECT_EQ(loaded.GetPixel(0, 0).Alpha, 0);
    EXPECT_EQ(loaded.GetPixel(4, 5).Alpha, 0);
    EXPECT_EQ(loaded.GetPixel(5, 0), RColor::FromRGB(10, 200, 30, 255));
    EXPECT_EQ(loaded.GetPixel(12, 5).Alpha, 255);

    // A failed load also drops the picture held before, instead of keeping it.
    EXPECT_FALSE(loaded.LoadFromIcon(nullptr));
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_FALSE(loaded.LoadFromSysBitmap(RSysBitmap(nullptr, RHandleOwnership::Borrowed)));
    EXPECT_TRUE(loaded.IsEmpty());
}

}  // namespace
