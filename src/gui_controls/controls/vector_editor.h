#pragma once

#include "gui_core/control.h"
#include "values/value_storage.h"

/// Lets the user choose a direction in the plane: a circle with a hand from its centre, which a left click or drag
/// points at the pointer. The vector is kept at unit length, and y grows downwards unless the editor is flipped. Each
/// change by the mouse posts `OnNotify`.
class RVector2DEditor : public RControl {
public:
    /// A bound storage makes the editor change the owner's vector in place; one with a number takes it. Without
    /// either the vector starts at (1, 0).
    explicit RVector2DEditor(RControl* parent, const RString& id = {}, RValueStorage<RPointF> value = {});

    /// As the constructor's argument; an empty storage returns to the editor's own vector. Normalises and repaints on
    /// a change, and posts nothing.
    void SetValue(RValueStorage<RPointF> value);
    RPointF GetVector() const;
    /// Whether a vector was given or chosen.
    bool HasValue() const { return Given; }
    /// Makes y grow upwards.
    void SetFlipped(bool flipped);

    /// "value", as "x,y" or "x;y".
    void ReadDefinition(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    void DrawContent(RDrawer& drawer) override;
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    /// "x" and "y".
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

private:
    /// Points the hand from the centre to `point`, in the window's coordinates.
    void SetFromPoint(RPoint point);
    static RPointF Normalized(RPointF vector);

    RValueStorage<RPointF> Vector{RPointF{1, 0}};
    RPointF OwnVector{1, 0};  ///< Kept while the vector is bound.
    bool Given = false;
    bool Flipped = false;
};
