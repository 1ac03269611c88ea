#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/base_bitmap.h"
#include "graphics/color.h"

class RBitmap;
class RStream;
class RWin32Region;

/// One coverage byte per pixel, kept in square tiles so that an even area costs almost nothing.
class RAlphaMask : public RBaseBitmap {
public:
    static constexpr int32_t kTileSide = 16;

    /// A stretch of non-zero values in one row; both ends belong to it.
    struct Run {
        int32_t Row;
        int32_t First;
        int32_t Last;

        bool operator==(const Run&) const = default;
    };

    RAlphaMask() = default;
    explicit RAlphaMask(RSize size) { SetSize(size); }

    static bool FitsLimits(RSize size);
    /// Makes every value 0 and drops the run list. A size beyond the limits throws and leaves the mask empty.
    void SetSize(RSize size);

    /// Reads the mask file format. A damaged file throws and leaves what was read so far.
    void Load(RStream& stream);
    void LoadFromMemory(const void* data, size_t size);

    // Positions must lie inside the mask.

    uint8_t GetValue(int32_t x, int32_t y) const;
    void SetValue(int32_t x, int32_t y, uint8_t value);
    /// Copies `count` values of row `y`, from column `x` on.
    void ReadRow(int32_t x, int32_t y, int32_t count, uint8_t* values) const;

    /// Lists the non-zero values as they are now. From then on drawing leaves all other pixels alone; without a list
    /// it blends them with coverage 0.
    void BuildRunList();
    /// By rows from the top, and in a row from the left.
    const std::optional<std::vector<Run>>& GetRunList() const { return Runs; }

    /// Makes `target` a picture of `color` whose alpha follows the mask.
    void ToColoredBitmap(RBitmap& target, RColor color) const;
    /// Windows only. The region of the pixels whose value is at least `threshold`.
    RWin32Region CreateRegion(uint8_t threshold) const;

private:
    struct Tile {
        using Values = std::array<uint8_t, kTileSide * kTileSide>;

        Values& MakeBlock();
        void Load(RStream& stream);

        uint8_t Value = 0;  ///< Of every pixel, while there is no block.
        std::unique_ptr<Values> Block;
    };

    size_t TileIndex(int32_t x, int32_t y) const { return size_t(y / kTileSide) * TilesAcross + x / kTileSide; }
    static size_t BlockIndex(int32_t x, int32_t y) { return y % kTileSide * kTileSide + x % kTileSide; }

    std::vector<Tile> Tiles;
    int32_t TilesAcross = 0;
    std::optional<std::vector<Run>> Runs;
};
