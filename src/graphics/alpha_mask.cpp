/*
 * Keeps the mask as tiles that hold a single value until a pixel in them differs, and only then
 * get a block of 256 values. `SetSize` lays out the tiles and must come before any access, since
 * the accessors index them unchecked. The run list is a snapshot: writing values does not update
 * it, and only `SetSize` drops it.
 */
#include "graphics/alpha_mask.h"

#include <algorithm>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "graphics/size_limits.h"

// The size is stored last, so a failed allocation leaves an empty mask and not a size without
// tiles.
void RAlphaMask::SetSize(RSize size) {
    Tiles.clear();
    Runs.reset();
    StoreSize({});
    if (size.IsEmpty()) return;
    if (!FitsLimits(size)) RThrow("A mask of {0} by {1} pixels is too large.", size.Width, size.Height);

    // Rounds up, so 16 pixels need one tile and 17 need two. Tiles at the right and bottom edges
    // are full tiles that reach past the mask.
    const auto countTiles = [](int32_t pixels) { return (pixels + kTileSide - 1) / kTileSide; };
    TilesAcross = countTiles(size.Width);
    Tiles = std::vector<Tile>(TilesAcross * countTiles(size.Height));
    StoreSize(size);
}

bool RAlphaMask::FitsLimits(RSize size) {
    return std::max(size.Width, size.Height) <= kMaxMaskSide && FitsPixelLimit(size);
}

RAlphaMask::Tile::Values& RAlphaMask::Tile::MakeBlock() {
    if (!Block) {
        Block = std::make_unique<Values>();
        // The other pixels of the tile must keep the value they shared so far. From here on
        // `Value` is no longer read for this tile.
        Block->fill(Value);
    }
    return *Block;
}

uint8_t RAlphaMask::GetValue(int32_t x, int32_t y) const {
    const Tile& tile = Tiles[TileIndex(x, y)];
    return tile.Block ? (*tile.Block)[BlockIndex(x, y)] : tile.Value;
}

void RAlphaMask::SetValue(int32_t x, int32_t y, uint8_t value) {
    Tile& tile = Tiles[TileIndex(x, y)];
    // Writing the shared value into a uniform tile changes nothing, so no block is allocated for
    // it.
    if (tile.Block || value != tile.Value) tile.MakeBlock()[BlockIndex(x, y)] = value;
}

void RAlphaMask::ReadRow(int32_t x, int32_t y, int32_t count, uint8_t* values) const {
    for (const int32_t end = x + count; x < end;) {
        const Tile& tile = Tiles[TileIndex(x, y)];
        // Stops at the tile's edge: 30 values from column 10 are read as 6, 16 and 8.
        const int32_t length = std::min(end - x, kTileSide - x % kTileSide);
        values = tile.Block ? std::copy_n(tile.Block->data() + BlockIndex(x, y), length, values)
                            : std::fill_n(values, length, tile.Value);
        x += length;
    }
}

void RAlphaMask::BuildRunList() {
    std::vector<Run> runs;
    for (int32_t y = 0; y < GetHeight(); ++y) {
        // The inner loop stops at a zero or at the row's end, and the outer step then skips that
        // zero. The values 0 5 5 0 7 give the runs 1 to 2 and 4 to 4.
        for (int32_t x = 0; x < GetWidth(); ++x) {
            const int32_t first = x;
            while (x < GetWidth() && GetValue(x, y) != 0) ++x;
            if (x > first) runs.push_back({y, first, x - 1});
        }
    }
    // A mask of zeros gets an empty list, which is not the same as having none.
    Runs = std::move(runs);
}

// Part of the documented interface of `RAlphaMask`; the product does not call it.
void RAlphaMask::ToColoredBitmap(RBitmap& target, RColor color) const {
    target.Create(GetSize(), RBitmapAccess::Direct);
    // `Create` keeps a target that already has this size, together with its alpha copy, which
    // would still show the old pixels.
    target.ReleaseAlphaSystemBitmap();
    for (int32_t y = 0; y < GetHeight(); ++y) {
        for (int32_t x = 0; x < GetWidth(); ++x) target.GetRow(y)[x] = color.Faded(GetValue(x, y));
    }
}
