#pragma once

#include <cstdint>

#include "core/shared.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"

class RContainer;
class RScrollBar;

/// Shows a container that may be larger than the visible area, and moves it under a horizontal and a vertical scroll
/// bar. Which bars exist is fixed when the scroller is made; a bar whose direction needs no scrolling is disabled.
///
///     auto& scroller = panel.Add<RScroller>("Parameters", RScroller::VerticalBar);
///     scroller.GetContainer().Add<RTracker>(...);
///     scroller.InvalidateOnChange();  // after changing what the container holds
class RScroller : public RControl {
public:
    enum Bars : uint8_t { HorizontalBar = 1, VerticalBar = 2 };

    RScroller(RControl* parent, const RString& id = {}, uint8_t bars = VerticalBar,
              RControlType type = RControlType::Empty);

    RContainer& GetContainer() const { return *Container; }
    RScrollBar& GetHorizontalBar() const { return *HorizontalScrollBar; }
    RScrollBar& GetVerticalBar() const { return *VerticalScrollBar; }

    /// From then on the scroller asks for all of the container where a bar can scroll too, as far as its window then
    /// still fits into the work area of the monitor that it opens on; what is left over scrolls. For a window whose
    /// contents may be larger than a small screen. Shows a bar only in a direction in which the container, as it is
    /// now, cannot fit into the work area. Call it once the container is filled, before the window is shown, and again
    /// after the size factor changed.
    ///
    /// Such a scroller keeps no saved state: what its container holds saves and loads in the scroller's parent's item,
    /// where it lay before the window could scroll, so that a state file of that time still applies.
    ///
    /// `WorkAreaMargin` is what the window then leaves free of the work area, across and down: room for a frame around
    /// it that is not its own, as a host's around an embedded window.
    void FitBarsToWorkArea();
    bool FitsWorkArea() const { return FitsScreen; }
    RSize WorkAreaMargin;

    /// "hscrollbar" and "vscrollbar" show or hide the bars.
    void ReadDefinition(const RXmlItem& item) override;
    /// The container's minimal size where no bar can scroll; see `FitBarsToWorkArea` for the others.
    RSize ComputeContentSize() override;
    RExpandFlags GetExpandFlags() const override { return RExpand::Both; }
    void UpdateClientArea() override;
    /// Measures the container again and lays it out.
    void InvalidateOnChange() override;
    /// The wheel always goes to the vertical bar.
    bool ProcessEvent(const RSystemEvent& event) override;

private:
    /// Gives the bar the range of the container's extent `needed` for `visible` pixels, and returns its position.
    static int32_t FitBar(RScrollBar& bar, int32_t visible, int32_t needed);
    /// The client size that this scroller may take while its window stays inside the work area.
    RSize ComputeRoomOnScreen() const;
    /// What a bar takes from the container's room, with the gap beside it.
    RSize GetBarThickness(const RScrollBar& bar) const;

    RScrollBar* HorizontalScrollBar;
    RScrollBar* VerticalScrollBar;
    RContainer* Container;
    bool FitsScreen = false;
};

/// A scroller with a vertical bar that shows one multi-line text. With `autoSize` it chooses a size at which the text
/// reads comfortably on its monitor: a short text is rewrapped towards the proportions of half the work area, a long
/// one is held to half the work area and scrolls.
class RViewer : public RScroller {
public:
    RViewer(RControl* parent, const RString& id, const RShared<RContentData>& content, bool autoSize);

private:
    RSize ChooseSize(const RContentData& content);
};
