/*
 * Checks alpha masks from three sides: values and runs set by hand, files put together in memory,
 * and the built-in masks. The helpers build a file from a header, tile records and a terminator,
 * so that a test can damage one part and leave the rest valid. Tiles cover 16 by 16 pixels, and
 * their count has to match the size in the header.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/exception.h"
#include "graphics/alpha_mask.h"
#include "graphics/bitmap.h"
#include "graphics/builtin_masks.h"
#include "support/graphics/pictures.h"

namespace {

/// A mask file of `size` whose tiles are given as records.
std::vector<uint8_t> MaskFile(uint32_t width, uint32_t height, const std::vector<std::vector<uint8_t>>& tiles,
                              const char* terminator = "MASK") {
    // The header takes 20 bytes: width at 0, height at 4, and zeros in the rest.
    std::vector<uint8_t> bytes(20, 0);
    std::memcpy(&bytes[0], &width, 4);
    std::memcpy(&bytes[4], &height, 4);
    for (const auto& tile : tiles) bytes.insert(bytes.end(), tile.begin(), tile.end());
    bytes.insert(bytes.end(), terminator, terminator + 4);
    return bytes;
}

// A tile with a state of 0 holds one value for all its pixels. The three bytes after the value are
// filler, set to other numbers so that reading them as pixels would show.
std::vector<uint8_t> Uniform(uint8_t value) {
    return {0, 0, 0, 0, value, 0xAA, 0xBB, 0xCC};
}

// A tile with a state of 1 holds a byte for each pixel, 4 + 256 = 260 bytes in all. Only its top
// left pixel is set here.
std::vector<uint8_t> Block(uint8_t first) {
    std::vector<uint8_t> tile{1, 0, 0, 0};
    tile.resize(4 + 256, 0);
    tile[4] = first;
    return tile;
}

// Gives the message of the exception that loading throws, or an empty string if the file loads.
RString MessageOf(const std::vector<uint8_t>& file) {
    RAlphaMask mask;
    try {
        mask.LoadFromMemory(file.data(), file.size());
    } catch (const RException& error) {
        return error.Message;
    }
    return {};
}

TEST(AlphaMask, TilesAndRuns) {
    RAlphaMask mask({20, 5});
    EXPECT_EQ(mask.GetValue(19, 4), 0);
    mask.SetValue(1, 2, 5);
    mask.SetValue(2, 2, 5);
    mask.SetValue(4, 2, 9);
    mask.BuildRunList();
    // A run is a row with its first and last column, both included: columns 1 and 2 of row 2 join,
    // while the empty column 3 starts a new run at 4.
    EXPECT_EQ(*mask.GetRunList(), (std::vector<RAlphaMask::Run>{{2, 1, 2}, {2, 4, 4}}));
    // Setting even the same size clears the values and drops the run list.
    mask.SetSize({20, 5});
    EXPECT_FALSE(mask.GetRunList());
    EXPECT_EQ(mask.GetValue(1, 2), 0);

    RBitmap colored;
    RAlphaMask full({3, 3});
    full.SetValue(1, 1, 200);
    full.ToColoredBitmap(colored, kWhite);
    EXPECT_EQ(colored.GetPixel(1, 1).Alpha, 200);
    full.ToColoredBitmap(colored, kWhite.WithAlpha(0));
    EXPECT_EQ(colored.GetPixel(1, 1).Alpha, 0);
}

TEST(AlphaMask, LoadsTheFileFormat) {
    RAlphaMask mask;
    // A width of 20 needs two tiles: the first covers columns 0 to 15, the second starts at column
    // 16, where the 9 is expected.
    const std::vector<uint8_t> file = MaskFile(20, 5, {Uniform(77), Block(9)});
    mask.LoadFromMemory(file.data(), file.size());
    EXPECT_EQ(mask.GetSize(), (RSize{20, 5}));
    EXPECT_EQ(mask.GetValue(3, 3), 77);
    EXPECT_EQ(mask.GetValue(16, 0), 9);
    EXPECT_EQ(mask.GetValue(17, 0), 0);
    EXPECT_FALSE(mask.GetRunList());
}

TEST(AlphaMask, DamagedFilesThrow) {
    // The second tile's state is 2, which is neither of the two valid ones.
    EXPECT_EQ(MessageOf(MaskFile(20, 5, {Uniform(1), {2, 0, 0, 0}})),
              u"Invalid file contents. Invalid sector state."_s);
    EXPECT_EQ(MessageOf(MaskFile(20, 5, {Uniform(1), Uniform(2)}, "MASQ")),
              u"Invalid file contents. No alpha mask terminator found."_s);
    std::vector<uint8_t> cut = MaskFile(20, 5, {Uniform(1), Uniform(2)});
    // Cutting four bytes removes exactly the terminator, so the read fails before there is
    // anything to compare.
    cut.resize(cut.size() - 4);
    EXPECT_EQ(MessageOf(cut), u"Could not read required data from stream."_s);
    // Sizes beyond the limits, or whose tile counts would not fit, are the file's fault and allocate nothing.
    for (const auto& [width, height] : {std::pair{0xFFFFFFFFu, 1u}, {1u << 20, 1u << 20}, {600000u, 1u}}) {
        RAlphaMask mask;
        // No tiles are needed, as the size has to be refused first. At 2^20 by 2^20 there would be
        // 2^16 * 2^16 = 2^32 tiles, one more than 32 bits can hold.
        const std::vector<uint8_t> file = MaskFile(width, height, {});
        try {
            mask.LoadFromMemory(file.data(), file.size());
            ADD_FAILURE() << width << " by " << height;
        } catch (const RException& error) {
            EXPECT_EQ(error.Code, RErrorCode::InvalidData);
        }
        EXPECT_TRUE(mask.IsEmpty());
    }
}

TEST(AlphaMask, BuiltInMasksLoad) {
    const struct {
        RBuiltinMask Mask;
        RSize Size;
        size_t Bytes;
    } cases[] = {{RBuiltinMask::Key, {19, 11}, 544},
                 {RBuiltinMask::Enter, {24, 12}, 544},
                 {RBuiltinMask::Backspace, {20, 5}, 544},
                 {RBuiltinMask::ShapeWord, {11, 50}, 1064},
                 {RBuiltinMask::HarmonicsWord, {11, 50}, 1064}};
    for (const auto& c : cases) {
        const std::span<const uint8_t> file = GetBuiltinMaskFile(c.Mask);
        // The sizes follow from the format with full tiles: 19 by 11 takes two, so 20 + 2 * 260 +
        // 4 = 544, and 11 by 50 takes four, so 20 + 4 * 260 + 4 = 1064.
        EXPECT_EQ(file.size(), c.Bytes);
        RAlphaMask mask;
        mask.LoadFromMemory(file.data(), file.size());
        EXPECT_EQ(mask.GetSize(), c.Size);
        mask.BuildRunList();
        EXPECT_GT(mask.GetRunList()->size(), 3u);
        RBitmap picture;
        mask.ToColoredBitmap(picture, kBlack);
        SavePicture(picture, "mask_" + std::to_string(int(c.Mask)));
    }
}

}  // namespace
