#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/object.h"
#include "gui_core/control.h"

/// What the layouts of one control need, added up as the record passes through them in order.
struct RLayoutSizes {
    RSize Docked;  ///< Taken by strips along the sides, each with its spacing.
    RSize Client;  ///< Still needed inside the strips.
    /// The spacing after the last strip on each side, which is given back if nothing lies inside.
    int32_t SpacingLeft = 0;
    int32_t SpacingTop = 0;
    int32_t SpacingRight = 0;
    int32_t SpacingBottom = 0;
};

/// Places some children of its owner. The owner hands its client rectangle through its layouts in order; each takes a
/// part and returns the rest. Make one with `RControl::AddLayout`.
class RLayout : public RObject {
public:
    explicit RLayout(RControl& owner) : Owner(owner) {}
    /// Lets go of the controls; it never owns them.
    ~RLayout() override;
    RLayout(const RLayout&) = delete;
    RLayout& operator=(const RLayout&) = delete;

    int32_t LayoutSpace = 0;       ///< Added to the style's spacing.
    RPoint DefaultBorder{-1, -1};  ///< Each part that is not negative is given to every control added.

    /// Makes a child of the owner and adds it.
    template <typename T, typename... Args>
    T& Add(Args&&... args) {
        T& control = Owner.Add<T>(std::forward<Args>(args)...);
        AddControlDefault(control);
        return control;
    }
    /// Adds a child of the owner at the layout's next place.
    virtual void AddControlDefault(RControl& control);
    virtual void AddControl(RControl& control);
    /// Throws "Index out of range." for a control that the layout does not hold. A dying control calls it.
    virtual void RemoveControl(RControl& control);
    /// Moves a control that the layout holds to `position`, which is clamped to the last place.
    void MoveControlTo(RControl& control, size_t position);
    const std::vector<RControl*>& GetControls() const { return Controls; }
    RControl& GetOwner() const { return Owner; }

    virtual void ReadDefinition(const RXmlItem& item);
    /// Reads what the definition of a control just added says to this layout.
    virtual void ReadControlAttributes(RControl& /*control*/, const RXmlItem& /*item*/) {}

    /// Places the controls in `area` and returns what is left of it.
    virtual RRect Arrange(const RRect& area) { return area; }
    /// Adds the room needed with the controls at their minimal sizes.
    virtual void ComputeMinimalSizes(RLayoutSizes& sizes);
    /// Adds the room needed with the controls at their present sizes.
    void ComputeCurrentSizes(RLayoutSizes& sizes);
    virtual RExpandFlags GetExpandFlags() const { return {}; }

    /// The room that one control needs, with its layout border on both sides.
    using SizeComputer = RSize (*)(const RControl&);
    static RSize MinimalSizeOf(const RControl& control);
    static RSize CurrentSizeOf(const RControl& control);
    virtual void ComputeSizes(RLayoutSizes& /*sizes*/, SizeComputer /*computer*/) {}

    /// The gap between controls and strips: the style's, plus `LayoutSpace`; 0 without controls.
    int32_t GetSpacing() const;

protected:
    /// The layout ratio as a weight: negative ratios count as 0.
    static int32_t RatioX(const RControl& control) { return std::max(control.Placement.Ratio.X, 0); }
    static int32_t RatioY(const RControl& control) { return std::max(control.Placement.Ratio.Y, 0); }

    enum class RSide : int32_t { Left, Top, Right, Bottom };
    /// Adds a strip `thickness` thick along `side`, whose contents need `length` along it.
    static void DockStrip(RLayoutSizes& sizes, RSide side, int32_t thickness, int32_t spacing, int32_t length);
    /// A plastic control's outer length across `given` for the outer length `size` along `given`.
    static int32_t FitPlastic(RControl& control, RDirection given, int32_t size);
    /// How much more room `area` holds than this layout and the strips after it need by their measure. The measure
    /// counts the minimal sizes of the controls that stretch, so that a layout may give them the larger sizes they keep
    /// from a default or an earlier layout only out of this spare room: beyond it, the strips after it would find less
    /// room than they were measured for, and would reach past the owner's frame. A client layout, the client-layout
    /// control and the content take what the strips leave. May be negative. Measures the layouts, which changes
    /// nothing that their next `Arrange` does not set anew.
    RSize GetSpareRoom(const RRect& area);

private:
    RControl& Owner;
    std::vector<RControl*> Controls;
};
