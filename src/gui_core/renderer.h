#pragma once

#include <memory>

#include "core/geometry.h"
#include "core/object.h"
#include "graphics/drawer.h"

class RControl;
class RWindows;

/// Turns controls into pixels. A style owns one. Rectangles are in the control's coordinates.
class RRenderer : public RObject {
public:
    virtual void SetOwner(RWindows* owner) = 0;

    /// Adds to the control's dirty area, under the paint lock. False when that covered the rectangle already.
    virtual bool InvalidateRect(RControl& control, const RRect& rect) = 0;
    /// Paints a part of the control, without its children, into the window's image. Its parent is up to date.
    virtual void PaintControl(RControl& control, const RRect& rect) = 0;
    virtual void ReleaseControlBitmap(RControl& control) = 0;

    /// A drawer for measuring: it answers as it does while the control is painted, but draws nothing.
    virtual std::unique_ptr<RDrawer> CreateDrawer(const RControl& control) = 0;
    /// Makes a bitmap of the kind that this renderer draws best.
    virtual void CreateControlBitmap(RBitmap& bitmap, RSize size) = 0;
    /// Call this after changing the pixels of a bitmap that has been drawn.
    virtual void UpdateBitmap(const RBitmap& bitmap) = 0;
};

/// Keeps a back buffer for each control. A control starts from the pixels of the one behind it, so repainting it costs
/// nothing of its ancestors.
class RRenderer_RBitmap : public RRenderer {
public:
    /// Lets the system draw opaque shapes.
    bool UseSystemDrawing = false;
    /// A parentless control that is not of type `Window` starts each paint from black.
    bool ClearTopLevel = true;

    void SetOwner(RWindows* owner) override { Owner = owner; }
    RWindows* GetOwner() const { return Owner; }

    bool InvalidateRect(RControl& control, const RRect& rect) override;
    void PaintControl(RControl& control, const RRect& rect) override;
    void ReleaseControlBitmap(RControl& control) override;
    std::unique_ptr<RDrawer> CreateDrawer(const RControl& control) override;
    void CreateControlBitmap(RBitmap& bitmap, RSize size) override;
    void UpdateBitmap(const RBitmap& bitmap) override;

private:
    static std::shared_ptr<RBitmap> PrepareControlBitmap(RControl& control);
    void PaintBackground(const RControl& control, RBitmap& buffer, const RRect& rect) const;

    RWindows* Owner = nullptr;
};
