#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/object.h"

/// What bitmaps and alpha masks share: a size and a clip rectangle.
class RBaseBitmap : public RObject {
public:
    int32_t GetWidth() const { return Size.Width; }
    int32_t GetHeight() const { return Size.Height; }
    RSize GetSize() const { return Size; }
    /// The whole picture.
    RRect GetRect() const { return RRect::FromSize(Size); }
    bool IsEmpty() const { return Size.IsEmpty(); }

    /// Never reaches outside the picture.
    const RRect& GetClipRect() const { return ClipRect; }

protected:
    /// Also opens the clip rectangle to the whole picture.
    void StoreSize(RSize size) {
        Size = size;
        ClipRect = GetRect();
    }
    void StoreClipRect(const RRect& clip) { ClipRect = clip.Intersection(GetRect()); }

private:
    RSize Size;
    RRect ClipRect;
};
