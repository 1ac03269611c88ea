#pragma once

#include <cstdint>
#include <vector>

#include "core/owned.h"
#include "core/shared.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"
#include "values/value.h"
#include "values/value_storage.h"

/// A row of items in equal shares of the width, of which the user picks exactly one by a click or with Left and Right.
/// With a value (an enumeration or list) the items are its captions, and the choice follows and sets the value's
/// position. The owner hears of each choice through `OnNotify`.
class RSelector : public RControl {
public:
    /// A value handed over as a `std::unique_ptr` goes with the selector; a plain pointer is borrowed.
    RSelector(RControl* parent, const RString& id = {}, ROwnedPtr<RValue> value = {});

    /// Deletes the items, and the old value if owned, and takes the new value's items and position.
    void SetValue(ROwnedPtr<RValue> value);
    RValue* GetValue() const { return Value.Get(); }
    /// Without a value, the owner fills the items itself. Centred; nothing is repainted.
    void AddItem(const RShared<RContentData>& content);
    int32_t GetItemCount() const { return static_cast<int32_t>(Items.size()); }
    /// A bound storage makes the owner's variable the index in use; one with a number selects it; an empty one
    /// returns to the selector's own index. The index is kept within the items.
    void AttachValue(RValueStorage<int32_t> storage, bool notify);
    int32_t GetSelected() const;
    /// The selected item in a shaded fill.
    void SetGradient(bool gradient);

    /// The item's share of the client area; empty for an index outside the items.
    RRect GetItemRect(int32_t index) const;
    /// In the control's coordinates; -1 where no item is.
    int32_t ItemAtPoint(RPoint point) const;
    int32_t GetHotItem() const { return HotItem; }

    RSize ComputeContentSize() override;
    void UpdateClientArea() override;
    void DrawContent(RDrawer& drawer) override;
    /// Follows the value's position.
    void InvalidateOnChange() override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint) override { return RStdCursor::Link; }
    /// "selected", as an index.
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

private:
    int32_t IndexOfValue() const;
    void Select(int32_t index, bool notify) { AttachValue(RValueStorage<int32_t>(index), notify); }
    void SetHotItem(int32_t item);

    std::vector<RShared<RContentData>> Items;
    RValueStorage<int32_t> Selected{0};
    int32_t OwnIndex = 0;  ///< Kept while the index is bound.
    int32_t HotItem = -1;
    ROwnedPtr<RValue> Value;
    bool Gradient = false;
};
