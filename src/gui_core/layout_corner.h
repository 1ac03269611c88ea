#pragma once

#include <array>
#include <cstdint>

#include "gui_core/layout.h"
#include "gui_core/layout_side.h"

/// Frames the middle of what it is given: a control in each corner ("target" "corner0" to "corner3": top-left,
/// top-right, bottom-left, bottom-right) and further controls stacked along the edges ("left", "top", "right",
/// "bottom"). Returns the middle.
class RLayoutCorner : public RLayout {
public:
    enum class RCorner : uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };

    explicit RLayoutCorner(RControl& owner);
    ~RLayoutCorner() override;

    /// Controls join through their "target" only.
    void AddControlDefault(RControl&) override {}
    void ReadControlAttributes(RControl& control, const RXmlItem& item) override;
    /// Also empties the control's corner.
    void RemoveControl(RControl& control) override;
    RRect Arrange(const RRect& area) override;
    RExpandFlags GetExpandFlags() const override;

    /// Replaces the corner's control, which leaves the layout.
    void SetCorner(RCorner corner, RControl& control);
    RControl* GetCorner(RCorner corner) const { return Corners[static_cast<size_t>(corner)]; }
    /// For controls added along the edges from code.
    RLayoutVertical& GetRightEdge() { return Right; }
    RLayoutHorizontal& GetBottomEdge() { return Bottom; }

protected:
    void ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) override;

private:
    struct EdgeSizes {
        int32_t Left = 0;
        int32_t Top = 0;
        int32_t Right = 0;
        int32_t Bottom = 0;
        int32_t Widest = 0;
        int32_t Tallest = 0;
    };
    EdgeSizes ComputeEdgeSizes();

    RLayoutVertical Left;
    RLayoutVertical Right;
    RLayoutHorizontal Top;
    RLayoutHorizontal Bottom;
    std::array<RControl*, 4> Corners{};
};

/// Holds controls of which the owner shows one at a time ("overlay"). The first visible one sits at the top-left, and
/// room is kept for the largest.
class RLayoutSwitch : public RLayout {
public:
    using RLayout::RLayout;

    RRect Arrange(const RRect& area) override;
    RExpandFlags GetExpandFlags() const override;

protected:
    void ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) override;
};

/// Keeps a border free on each side of what it is given and passes the inside on. It places no control.
class RLayoutOccupyBorder : public RLayout {
public:
    RLayoutOccupyBorder(RControl& owner, int32_t left = 0, int32_t top = 0, int32_t right = 0, int32_t bottom = 0)
        : RLayout(owner), Border{left, top, right, bottom} {}

    /// "x1", "y1" and "x2"; the bottom border takes "y1" too.
    void ReadDefinition(const RXmlItem& item) override;
    /// Throws: the layout takes controls only through `AddControl`.
    void AddControlDefault(RControl& control) override;
    RRect Arrange(const RRect& area) override;

    /// The four widths, as left, top, right and bottom.
    RRect Border;

protected:
    void ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) override;
};
