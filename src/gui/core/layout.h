#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/object.h"
#include "gui/core/control.h"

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
    /// Throws for a control that the layout does not hold. A dying control calls it.
    virtual void RemoveControl(RControl& control);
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

protected:
    /// The room that one control needs, with its layout border.
    using SizeComputer = RSize (*)(const RControl&);
    virtual void ComputeSizes(RLayoutSizes& /*sizes*/, SizeComputer /*computer*/) {}

private:
    RControl& Owner;
    std::vector<RControl*> Controls;
};
