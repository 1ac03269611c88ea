#pragma once

// Making, comparing and looking at bitmaps in tests. This also lets GoogleTest print colours and geometry.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "graphics/bitmap.h"
#include "support/core/geometry_printers.h"

std::ostream& operator<<(std::ostream& out, RColor color);

RBitmap FilledBitmap(RSize size, RColor color, RBitmapAccess access = RBitmapAccess::Heap);
RBitmap RandomBitmap(RSize size, std::mt19937& random, RBitmapAccess access = RBitmapAccess::Heap);
RBitmap RandomIndexedBitmap(RSize size, std::mt19937& random);
/// A 32-bit copy on the heap.
RBitmap CopyOf(const RBitmap& bitmap);

/// Fails at the first pixel with a channel that differs by more than `tolerance`.
testing::AssertionResult SamePixels(const RBitmap& a, const RBitmap& b, int tolerance = 0);

/// The smallest rectangle around all pixels that are not `background`.
RRect PaintedRect(const RBitmap& bitmap, RColor background);

/// Writes pictures/<name>.png in the build folder, for a person to look at.
void SavePicture(const RBitmap& bitmap, const std::string& name);
