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

TEST(ImageFile, TgaMendedCases) {
    // A run of 128 pixels in a picture of 2 is cut at its end.
    RBitmap cut;
    EXPECT_EQ(TgaError(Tga(10, 0, 0, 0, 2, 1, 24, {0xFF, 1, 2, 3}), &cut), RString());
    EXPECT_EQ(cut.GetPixel(1, 0), RColor::FromRGB(3, 2, 1));
    // Unknown pixel depths and colour-map entry sizes are header errors.
    EXPECT_EQ(TgaError(Tga(2, 0, 0, 0, 1, 1, 12, {0, 0})), u"Invalid file contents. Invalid TGA header."_s);
    EXPECT_EQ(TgaError(Tga(1, 1, 1, 26, 1, 1, 8, {0, 0, 0, 0, 0})), u"Invalid file contents. Invalid TGA header."_s);
    // Packets that end early are a read error.
    EXPECT_EQ(TgaError(Tga(10, 0, 0, 0, 2, 1, 24, {0x00, 1, 2, 3})), u"Could not read required data from stream."_s);
    // 16-bit pixels get alpha 128 or 0; a side of 0 or 32768 gives an empty picture and no error.
    RBitmap sixteen;
    EXPECT_EQ(TgaError(Tga(2, 0, 0, 0, 2, 1, 16, {0xFF, 0xFF, 0x1F, 0x00}), &sixteen), RString());
    EXPECT_EQ(sixteen.GetPixel(0, 0), RColor::FromRGB(248, 248, 248, 128));
    EXPECT_EQ(sixteen.GetPixel(1, 0), RColor::FromRGB(0, 0, 248, 0));
    RBitmap empty;
    EXPECT_EQ(TgaError(Tga(2, 0, 0, 0, 32768, 1, 24, {}), &empty), RString());
    EXPECT_TRUE(empty.IsEmpty());
}

// Damaged and hostile files throw, or load as far as they go, and never write past the picture.
TEST(ImageFile, TruncatedAndHostileFilesThrow) {
    for (const char* name : {"rgba8.png", "interlaced.png", "rgb24-rle.tga", "mapped.tga", "rgba32.tga"}) {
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

// A header may declare far more pixels than the file holds. The reader refuses before it allocates the bitmap: raw
// pixels take their full size, and a packet of run-length encoded ones covers at most 128 of them.
TEST(ImageFile, TgaDeclaringMorePixelsThanItHoldsThrowsBeforeAllocating) {
    const RString missing = u"Invalid file contents. The TGA file holds fewer pixels than it declares."_s;
    const std::vector<uint8_t> run(64 * 4, 0xFF);
    struct Case {
        std::vector<uint8_t> File;
        RString Error;
    } cases[] = {
        {Tga(2, 0, 0, 0, 8192, 8192, 32, std::vector<uint8_t>(1000)), missing},
        {Tga(10, 0, 0, 0, 8192, 8192, 32, run), missing},
        {Tga(1, 1, 1, 24, 8192, 8192, 8, {1, 2, 3, 4}), missing},
        {Tga(9, 1, 1, 24, 8192, 8192, 8, {1, 2, 3, 0xFF, 0}), missing},
        {Tga(1, 1, 1, 24, 4, 4, 8, {1, 2, 3, 0, 0}), missing},
        // The fewest bytes that may hold the pixels are enough to start, here for three runs of 128 pixels.
        {Tga(10, 0, 0, 0, 128, 3, 24, {0xFF, 1, 2, 3, 0x00, 1, 2, 3, 0x00, 1, 2, 3}),
         u"Could not read required data from stream."_s},
    };
    for (const Case& test : cases) {
        const CountingAllocator::CountedScope counting;
        EXPECT_EQ(TgaError(test.File).ToUtf8(), test.Error.ToUtf8()) << test.File[2];
        EXPECT_LT(CountingAllocator::LargestAllocation, size_t{1} << 20);
    }
}

}  // namespace
