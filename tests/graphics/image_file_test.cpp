#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "io/memory_stream.h"
#include "support/counting_allocator.h"
#include "support/fixtures.h"
#include "support/graphics/pictures.h"

// Pictures that ImageMagick made must load to ImageMagick's own RGBA dump of them.

namespace {

RBitmap Load(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFixture("graphics/images/" + name);
    RMemoryStream stream(bytes);
    RBitmap bitmap;
    if (name.ends_with(".png")) {
        bitmap.LoadPNG(stream);
    } else {
        bitmap.LoadTGA(stream);
    }
    return bitmap;
}

RBitmap Dump(const std::string& name, RSize size) {
    const std::vector<uint8_t> bytes = ReadFixture("graphics/images/" + name + ".rgba");
    RBitmap bitmap(size);
    EXPECT_EQ(bytes.size(), size_t(size.Width) * size.Height * 4);
    for (int32_t y = 0; y < size.Height; ++y) {
        for (int32_t x = 0; x < size.Width; ++x) {
            const uint8_t* p = &bytes[(size_t(y) * size.Width + x) * 4];
            bitmap.GetRow(y)[x] = RColor::FromRGB(p[0], p[1], p[2], p[3]);
        }
    }
    return bitmap;
}

class ImageFile : public testing::TestWithParam<std::string> {};

TEST_P(ImageFile, LoadsAsImageMagickDumpsIt) {
    const RBitmap loaded = Load(GetParam());
    ASSERT_EQ(loaded.GetSize(), (RSize{13, 7}));
    // ImageMagick rounds 16-bit channels to 8 bits, the loader cuts them: one level apart at most.
    EXPECT_TRUE(SamePixels(CopyOf(loaded), Dump(GetParam(), loaded.GetSize()), 1));
}

INSTANTIATE_TEST_SUITE_P(Png, ImageFile,
                         testing::Values("gray1.png", "gray2.png", "gray4.png", "gray8.png", "gray16.png",
                                         "grayalpha8.png", "grayalpha16.png", "rgb8.png", "rgb16.png", "rgba8.png",
                                         "rgba16.png", "palette1.png", "palette2.png", "palette4.png", "palette8.png",
                                         "palette-alpha.png", "interlaced.png"),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Tga, ImageFile,
                         testing::Values("rgb24.tga", "rgba32.tga", "rgb24-rle.tga", "rgba32-rle.tga",
                                         "rgb24-topdown.tga", "mapped.tga", "mapped-rle.tga", "gray.tga"),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

TEST(ImageFile, SavedPngsComeBackTheSame) {
    std::mt19937 random(3);
    for (const RSize size : {RSize{1, 1}, RSize{13, 7}, RSize{64, 3}}) {
        const RBitmap original = RandomBitmap(size, random);
        RMemoryStream stream;
        original.SavePNG(stream);
        stream.Seek(0);
        RBitmap loaded;
        loaded.LoadPNG(stream);
        EXPECT_TRUE(SamePixels(CopyOf(loaded), original)) << size;
    }
    RMemoryStream stream;
    EXPECT_THROW(RBitmap().SavePNG(stream), RException);
}

// Entries beyond a short palette are opaque black, never left unset.
TEST(ImageFile, ShortPalettesEndInOpaqueBlack) {
    const RBitmap loaded = Load("short-palette.png");
    ASSERT_EQ(loaded.GetSize(), (RSize{4, 2}));
    EXPECT_EQ(loaded.GetPixel(0, 0), RColor::FromRGB(255, 0, 0));
    EXPECT_EQ(loaded.GetPixel(1, 1), RColor::FromRGB(0, 255, 0));
    EXPECT_EQ(loaded.GetPixel(2, 0), kBlack);
    EXPECT_EQ(loaded.GetPixel(3, 1), kBlack);
}

/// A TGA file: the header fields that matter, then `data`.
std::vector<uint8_t> Tga(uint8_t type, uint8_t mapType, uint16_t mapLength, uint8_t mapBits, uint16_t width,
                         uint16_t height, uint8_t depth, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> file{0,
                              mapType,
                              type,
                              0,
                              0,
                              uint8_t(mapLength),
                              uint8_t(mapLength >> 8),
                              mapBits,
                              0,
                              0,
                              0,
                              0,
                              uint8_t(width),
                              uint8_t(width >> 8),
                              uint8_t(height),
                              uint8_t(height >> 8),
                              depth,
                              0x20};
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

RString TgaError(const std::vector<uint8_t>& file, RBitmap* bitmap = nullptr) {
    RBitmap own;
    RMemoryStream stream(file);
    try {
        (bitmap ? *bitmap : own).LoadTGA(stream);
    } catch (const RException& error) {
        return error.Message;
    }
    return {};
}

TEST(ImageFile, TgaEdgeCases) {
    const RString readError = u"Could not read required data from stream."_s;
    const RString badHeader = u"Invalid file contents. Invalid TGA header."_s;
    const RColor kNone = kTransparent;
    struct Case {
        const char* What;
        std::vector<uint8_t> File;
        RString Error;
        RSize Size;
        std::vector<RColor> Pixels;
    } cases[] = {
        // A run of 128 pixels in a picture of 2 is cut at its end.
        {"long run", Tga(10, 0, 0, 0, 2, 1, 24, {0xFF, 1, 2, 3}), {}, {2, 1}, {RColor::FromRGB(3, 2, 1)}},
        {"run of 4", Tga(10, 0, 0, 0, 4, 1, 32, {0x83, 1, 2, 3, 4}), {}, {4, 1}, {RColor::FromRGB(3, 2, 1, 4)}},
        // 16-bit pixels get alpha 128 or 0.
        {"16 bits",
         Tga(2, 0, 0, 0, 2, 1, 16, {0xFF, 0xFF, 0xFF, 0x7F}),
         {},
         {2, 1},
         {RColor::FromRGB(248, 248, 248, 128), RColor::FromRGB(248, 248, 248, 0)}},
        // A depth that is not decoded leaves the pixels as they were created.
        {"12 bits", Tga(2, 0, 0, 0, 1, 2, 12, {0xFF, 0xFF, 0xFF, 0xFF}), {}, {1, 2}, {kNone, kNone}},
        {"0 bits", Tga(2, 0, 0, 0, 2, 1, 0, {0xFF, 0xFF}), {}, {2, 1}, {kNone, kNone}},
        // A side of 0 or 32768 gives an empty picture.
        {"no width", Tga(2, 0, 0, 0, 0, 1, 24, {}), {}, {}, {}},
        {"side of 32768", Tga(2, 0, 0, 0, 32768, 1, 24, {}), {}, {}, {}},
        // Colour-map entries of 24 to 127 bits pass; those that are not 24 or 32 bits wide are black.
        {"40-bit map", Tga(1, 1, 2, 40, 2, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0}), {}, {2, 1}, {kBlack, kBlack}},
        {"16-bit map", Tga(1, 1, 1, 16, 1, 1, 8, {0, 0, 0}), badHeader, {}, {}},
        {"128-bit map", Tga(1, 1, 1, 128, 1, 1, 8, std::vector<uint8_t>(17)), badHeader, {}, {}},
        {"257 entries", Tga(1, 1, 257, 24, 1, 1, 8, std::vector<uint8_t>(772)), badHeader, {}, {}},
        // Uncompressed indices that end early leave the rest at entry 0; every other short read is an error.
        {"short indices",
         Tga(1, 1, 2, 24, 2, 2, 8, {1, 2, 3, 4, 5, 6, 1, 1, 1}),
         {},
         {2, 2},
         {RColor::FromRGB(6, 5, 4), RColor::FromRGB(6, 5, 4), RColor::FromRGB(6, 5, 4), RColor::FromRGB(3, 2, 1)}},
        {"short colours", Tga(2, 0, 0, 0, 2, 1, 24, {1, 2, 3, 4}), readError, {}, {}},
        {"short packets", Tga(10, 0, 0, 0, 2, 1, 24, {0x00, 1, 2, 3}), readError, {}, {}},
        {"short map", Tga(1, 1, 2, 24, 1, 1, 8, {1, 2, 3}), readError, {}, {}},
        {"short index packets", Tga(9, 1, 1, 24, 2, 1, 8, {1, 2, 3, 0x00, 0}), readError, {}, {}},
    };
    for (const Case& test : cases) {
        RBitmap bitmap;
        EXPECT_EQ(TgaError(test.File, &bitmap).ToUtf8(), test.Error.ToUtf8()) << test.What;
        if (!test.Error.IsEmpty()) continue;
        ASSERT_EQ(bitmap.GetSize(), test.Size) << test.What;
        // The pixels listed come first in reading order; the last one listed fills the rest.
        for (int32_t i = 0; i < test.Size.Width * test.Size.Height; ++i) {
            const RColor expected = test.Pixels[std::min<size_t>(i, test.Pixels.size() - 1)];
            EXPECT_EQ(bitmap.GetPixel(i % test.Size.Width, i / test.Size.Width), expected) << test.What << " " << i;
        }
    }
}

// The picture that ImageMagick wrote, cut inside its index data, keeps the rows that it holds (stored from the
// bottom), and the rest take entry 0. Its colour map widened to 40 bits an entry gives the same indices.
TEST(ImageFile, TgaIndexDataCutShortOrAfterAWideColourMap) {
    const std::vector<uint8_t> whole = ReadFixture("graphics/images/mapped.tga");
    const RBitmap full = Load("mapped.tga");
    const RBitmap dump = Dump("mapped.tga", full.GetSize());
    ASSERT_TRUE(full.IsIndexed());
    ASSERT_EQ(whole[0], 0);
    ASSERT_EQ(whole[7], 24);
    ASSERT_EQ(whole[17] & 0x20, 0);
    const size_t mapLength = whole[5] | whole[6] << 8;
    const size_t indices = 18 + 3 * mapLength;
    const int32_t width = full.GetWidth(), height = full.GetHeight(), rowsKept = 3;

    std::vector<uint8_t> cut(whole.begin(), whole.begin() + indices + width * rowsKept + 5);
    RBitmap shortened;
    EXPECT_EQ(TgaError(cut, &shortened), RString());
    ASSERT_EQ(shortened.GetSize(), full.GetSize());
    const RColor first = RColor::FromRGB(whole[20], whole[19], whole[18]);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t fromBottom = height - 1 - y;
        for (int32_t x = 0; x < width; ++x) {
            const bool kept = fromBottom < rowsKept || (fromBottom == rowsKept && x < 5);
            EXPECT_EQ(shortened.GetPixel(x, y), kept ? dump.GetPixel(x, y) : first) << x << "," << y;
        }
    }

    std::vector<uint8_t> wide(whole.begin(), whole.begin() + 18);
    wide[7] = 40;
    for (size_t i = 0; i < mapLength; ++i) {
        wide.insert(wide.end(), whole.begin() + 18 + 3 * i, whole.begin() + 21 + 3 * i);
        wide.insert(wide.end(), {0xEE, 0xEE});
    }
    wide.insert(wide.end(), whole.begin() + indices, whole.end());
    RBitmap widened;
    EXPECT_EQ(TgaError(wide, &widened), RString());
    ASSERT_EQ(widened.GetSize(), full.GetSize());
    for (int32_t y = 0; y < height; ++y) {
        EXPECT_TRUE(std::equal(full.GetIndexRow(y), full.GetIndexRow(y) + width, widened.GetIndexRow(y))) << y;
    }
    EXPECT_EQ(widened.GetPixel(0, 0), kBlack);
}

// Damaged and hostile files throw, or load as far as they go, and never write past the picture. (Uncompressed index
// data that ends early is no error: see above.)
TEST(ImageFile, TruncatedAndHostileFilesThrow) {
    for (const char* name : {"rgba8.png", "interlaced.png", "rgb24-rle.tga", "mapped-rle.tga", "rgba32.tga"}) {
        const std::vector<uint8_t> bytes = ReadFixture(std::string("graphics/images/") + name);
        for (size_t length : {size_t{0}, size_t{10}, size_t{30}, bytes.size() / 2}) {
            RMemoryStream stream(std::span(bytes.data(), length));
            RBitmap bitmap;
            try {
                if (std::string(name).ends_with(".png")) {
                    bitmap.LoadPNG(stream);
                } else {
                    bitmap.LoadTGA(stream);
                }
                ADD_FAILURE() << name << " cut to " << length << " loads";
            } catch (const RException&) {
            }
        }
    }
    // A TGA header that asks for 32767 by 32767 pixels, 4 GB.
    std::vector<uint8_t> huge(18 + 16, 0);
    huge[2] = 2;
    huge[12] = huge[14] = 0xFF;
    huge[13] = huge[15] = 0x7F;
    huge[16] = 32;
    RMemoryStream stream(huge);
    RBitmap bitmap;
    EXPECT_THROW(bitmap.LoadTGA(stream), RException);
}

// A header may declare far more pixels than the file holds. Before it allocates the bitmap, the reader gives the
// stream's read error unless the pixels can be there: raw pixels take their full size, also those of a depth that is
// not decoded, and a packet of run-length encoded ones covers at most 128 of them.
TEST(ImageFile, TgaDeclaringMorePixelsThanItHoldsThrowsBeforeAllocating) {
    const std::vector<uint8_t> run(64 * 4, 0xFF);
    const std::vector<uint8_t> cases[] = {
        Tga(2, 0, 0, 0, 8192, 8192, 32, std::vector<uint8_t>(1000)),
        Tga(10, 0, 0, 0, 8192, 8192, 32, run),
        Tga(2, 0, 0, 0, 8192, 8192, 12, std::vector<uint8_t>(1000)),
        Tga(2, 0, 0, 0, 8192, 8192, 0, std::vector<uint8_t>(1000)),
        Tga(9, 1, 1, 24, 8192, 8192, 8, {1, 2, 3, 0xFF, 0}),
        // The fewest bytes that may hold the pixels are enough to start, here for three runs of 128 pixels.
        Tga(10, 0, 0, 0, 128, 3, 24, {0xFF, 1, 2, 3, 0x00, 1, 2, 3, 0x00, 1, 2, 3}),
    };
    for (const std::vector<uint8_t>& file : cases) {
        const CountingAllocator::CountedScope counting;
        EXPECT_EQ(TgaError(file).ToUtf8(), "Could not read required data from stream.") << int32_t{file[2]};
        EXPECT_LT(CountingAllocator::LargestAllocation, size_t{1} << 20);
    }
}

// Uncompressed index data that ends early is no error, so a header alone may make the reader allocate its picture.
// The bitmap's limit bounds that: at one byte an index, 8192 by 8192 pixels take 64 MB, and one row more is refused
// before anything is allocated.
TEST(ImageFile, ATgaOfIndicesWithoutDataAllocatesNoMoreThanTheBitmapLimit) {
    {
        const CountingAllocator::CountedScope counting;
        RBitmap bitmap;
        EXPECT_EQ(TgaError(Tga(1, 1, 1, 24, 8192, 8192, 8, {1, 2, 3}), &bitmap), RString());
        EXPECT_EQ(bitmap.GetSize(), (RSize{8192, 8192}));
        EXPECT_LE(CountingAllocator::LargestAllocation, size_t{64} << 20);
    }
    for (const auto& [width, height] : {std::pair{8192, 8193}, std::pair{32767, 32767}}) {
        const CountingAllocator::CountedScope counting;
        EXPECT_EQ(TgaError(Tga(1, 1, 1, 24, width, height, 8, {1, 2, 3})).ToUtf8(),
                  "A bitmap of " + std::to_string(width) + " by " + std::to_string(height) + " pixels is too large.");
        EXPECT_LT(CountingAllocator::LargestAllocation, size_t{1} << 20);
    }
}

}  // namespace
