#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/shared.h"
#include "core/weak_ptr.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"
#include "gui_core/window.h"
#include "values/value_storage.h"

class RMenu;
class RRepeaterButton;

/// A row of tabs of which exactly one is selected, each with a caption and perhaps a page: a control that is shown
/// while its tab is selected and hidden otherwise. Tabs that do not fit scroll sideways, by the two arrow buttons at
/// the ends, and a right click offers all of them in a menu; in the fit-all mode they share the width and never scroll.
///
///     auto& tabs = window.Add<RTabSet>("Pages");
///     tabs.AddItem(RContentData::CreateFromText("Input"), &inputPanel);
///     tabs.OnNotify.Connect(this, &Editor::OnPageChosen);   // every choice of the user
///
/// A tab may carry an "enable" switch at its right end, bound to the owner's byte; a click on it toggles the byte and
/// posts `OnItemEnable`.
class RTabSet final : public RControl {
public:
    struct Item {
        /// Borrowed; shown while the tab is selected.
        RWeakPtr<RControl> Page;
        RShared<RContentData> Content;
        /// Of the caption, in pixels.
        int32_t Width = 0;
        /// The owner's switch, which must outlive the tab; none shows no icon.
        bool* EnableFlag = nullptr;
        /// Where the switch was last drawn.
        RRect IconRect;
    };

    RTabSet(RControl* parent, const RString& id = {}, bool fitAll = false);
    ~RTabSet() override;

    /// Posted with the tab's index when its enable switch was clicked.
    REvent<ROnItemParams<int32_t>> OnItemEnable;

    /// A width of 0 measures the caption.
    Item& AddItem(RShared<RContentData> content, RControl* page = nullptr, int32_t width = 0);
    int32_t GetCount() const { return static_cast<int32_t>(Items.size()); }
    Item& GetItem(int32_t index) const { return *Items.at(static_cast<size_t>(index)); }

    int32_t GetSelected() const { return Selected.Get(); }
    /// A bound storage makes the tab set select through the owner's variable; an unbound one with a number selects
    /// that tab; an empty one returns to the tab set's own index. A change refreshes the pages, repaints and, with
    /// `notify`, posts `OnNotify`.
    void AttachValue(RValueStorage<int32_t> storage, bool notify);
    void Select(int32_t index, bool notify) { AttachValue(RValueStorage<int32_t>(index), notify); }

    bool IsFitAll() const { return FitAll; }
    void SetFitAllButtons(bool on);

    RRect GetTabRect(int32_t index) const;
    /// The first tab whose rectangle holds the point, or -1; where tabs overlap the left one wins.
    int32_t TabAtPoint(RPoint point) const;
    /// Scrolls the tab into view, leaving no gap after the last tab.
    void ScrollToTab(int32_t index);
    void UpdateScrollButtons();
    /// The pixels by which the row is scrolled to the left.
    int32_t GetScrollOffset() const { return ScrollOffset; }
    RRepeaterButton& GetScrollLeftButton() const { return *ScrollLeftButton; }
    RRepeaterButton& GetScrollRightButton() const { return *ScrollRightButton; }

    /// Offers every tab in a menu, at the mouse pointer.
    virtual void ShowContextMenu();

    void ReadDefinition(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    RExpandFlags GetExpandFlags() const override { return FitAll ? RExpandFlags() : RExpand::Both; }
    void UpdateClientArea() override;
    void DrawContent(RDrawer& drawer) override;
    /// Shows the selected tab's page and hides the others, and keeps the selected tab in view.
    void InvalidateOnChange() override;
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    /// Offers keys to the selected page's shortcuts.
    bool HandleEvent(RControl* child, const RSystemEvent& event) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

protected:
    virtual void DrawItem(RDrawer& drawer, int32_t index, const RRect& rect, RDrawState state);

private:
    struct Metrics {
        int32_t Left;
        int32_t Right;
        int32_t Overlap;
    };

    Metrics GetMetrics() const;
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetCount(); }
    void ScrollLeft();
    void ScrollRight();
    void OnContextMenuClosed(int64_t result);
    void PressTab(RPoint point);
    void SelectNeighbour(int32_t delta);
    void DrawTab(RDrawer& drawer, int32_t index, RDrawState state);

    std::vector<std::unique_ptr<Item>> Items;
    RValueStorage<int32_t> Selected{0};
    /// Kept while the selection is bound to the owner's variable.
    int32_t OwnSelected = 0;
    int32_t HotTab = -1;
    int32_t ScrollOffset = 0;
    int32_t ActualiseDepth = 0;
    bool FitAll = false;
    RRepeaterButton* ScrollLeftButton = nullptr;
    RRepeaterButton* ScrollRightButton = nullptr;
    RWindowPtr<RMenu> ContextMenu;
};
