/*
 * Builds a value control from a numeric kind, adds it to a parent and ties a label to it. The two
 * factories differ in kind 1, where the knob draws the label itself and so needs none beside it.
 * The caller gets a plain pointer to a control that was added to the parent.
 */
#include "gui_controls/controls/value_control.h"

#include "gui_core/layout_grid.h"

// Creating a value control for a definition, with its label

namespace {

RControlValue* AddLabelled(RControl& parent, RControlValue& control, const RShared<RContentData>& label) {
    parent.AddLabel(label, control);
    return &control;
}

}  // namespace

RControlValue* RControlValue::CreateTracker(RControl& parent, int32_t kind, RShared<RContentData> label,
                                            const RString& id, ROwnedPtr<RValue> value) {
    // The label is taken over whatever the kind.
    const RShared<RContentData> taken = std::move(label);
    switch (kind) {
        case 0:
        case 1: return AddLabelled(parent, parent.Add<RTracker>(id, std::move(value)), taken);
        case 2: return AddLabelled(parent, parent.Add<RValueButton>(id, std::move(value)), taken);
        default: return nullptr;
    }
}

RControlValue* RControlValue::CreateValueControl(RControl& parent, int32_t kind, RShared<RContentData> label,
                                                 const RString& id, ROwnedPtr<RValue> value) {
    const RShared<RContentData> taken = std::move(label);
    switch (kind) {
        case 0: return AddLabelled(parent, parent.Add<RTracker>(id, std::move(value)), taken);
        case 1: {
            const auto lock = parent.LockExclusive();
            RKnob& knob = parent.Add<RKnob>(id, std::move(value));
            knob.SetCaption(taken);
            RLayout* layout = parent.GetLastLayout();
            // A parent without a layout gets a grid here, so that there is a layout to put the
            // knob into.
            if (!layout) layout = &parent.AddLayout<RLayoutGrid>(2, 0);
            layout->AddControlDefault(knob);
            // The knob was added as one cell and now spans two, so a grid must pass over the
            // second; otherwise the next control would land on the knob.
            knob.Placement.Cell.HSpan = 2;
            // Only a grid has cells to skip.
            if (auto* grid = dynamic_cast<RLayoutGrid*>(layout)) grid->SkipCells(1);
            return &knob;
        }
        case 2: return AddLabelled(parent, parent.Add<RValueButton>(id, std::move(value)), taken);
        default: return nullptr;
    }
}
