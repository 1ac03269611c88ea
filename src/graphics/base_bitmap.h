#pragma once

#include <cstdint>
#include <utility>

#include "core/geometry.h"
#include "core/object.h"
#include "core/object_slot_table.h"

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

    /// Objects that others keep with this picture. They stay here when the picture is moved.
    RObjectSlotTable<> Attachments;

protected:
    RBaseBitmap() = default;
    RBaseBitmap(RBaseBitmap&& other) noexcept { *this = std::move(other); }
    RBaseBitmap& operator=(RBaseBitmap&& other) noexcept {
        Size = std::exchange(other.Size, {});
        ClipRect = std::exchange(other.ClipRect, {});
        return *this;
    }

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
