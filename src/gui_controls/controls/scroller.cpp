#include "gui_controls/controls/scroller.h"

#include <algorithm>
#include <cmath>

#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout.h"
#include "gui_core/layout_corner.h"
#include "gui_core/panel.h"
#include "gui_core/style.h"
#include "gui_core/windows.h"
#include "gui_core/xml_attributes.h"

namespace {

constexpr int32_t kLineStep = 16;

}  // namespace

RScroller::RScroller(RControl* parent, const RString& id, uint8_t bars, RControlType type) : RControl(parent, id) {
    ClearFlag(RControlFlag::TabStop);
    SetFlag(RControlFlag::Passive);
    SetControlType(type);
    auto& corner = AddLayout<RLayoutCorner>();
    corner.LayoutSpace = GetStyle().GetMetric(RStyleMetric::ScrollerLayoutSpace);
    const auto addBar = [&](const char* name, RDirection orientation, bool shown, RLayout& edge) {
        auto& bar = Add<RScrollBar>(name, orientation, 0, 100, 0, 10, 1);
        bar.OnNotify.Connect(this, [this] { Repaint(); });
        bar.SetStep(kLineStep);
        bar.SetVisible(shown);
        edge.AddControlDefault(bar);
        return &bar;
    };
    HorizontalScrollBar = addBar("hscrollbar", RDirection::Horizontal, bars & HorizontalBar, corner.GetBottomEdge());
    VerticalScrollBar = addBar("vscrollbar", RDirection::Vertical, bars & VerticalBar, corner.GetRightEdge());
    Container = &Add<RContainer>("container");
    Container->StoreMinimalSize({});
    ClearFlag(RControlFlag::CountChildExtents);
    InitSizeFromStyle();
    StoreMinimalSize({});
}

void RScroller::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    int32_t shown = 0;
    if (ReadIntegerAttribute(item, "hscrollbar", shown)) HorizontalScrollBar->SetVisible((shown & 0xFF) != 0);
    if (ReadIntegerAttribute(item, "vscrollbar", shown)) VerticalScrollBar->SetVisible((shown & 0xFF) != 0);
}

RSize RScroller::ComputeContentSize() {
    const RSize container = Container->GetMinimalSize();
    const RSize room = FitsScreen ? ComputeRoomOnScreen() : RSize{};
    return {HorizontalScrollBar->IsVisible() ? std::min(container.Width, room.Width) : container.Width,
            VerticalScrollBar->IsVisible() ? std::min(container.Height, room.Height) : container.Height};
}

RSize RScroller::ComputeRoomOnScreen() const {
    // The window is measured before it is placed: it opens over its owner, on the owner's monitor.
    const RControl& window = GetTopWindow();
    const RControl* owner = window.GetWindowState().GetOwner();
    RRect area = ComputeScreenRect(owner ? owner : &window);
    area.Right -= WorkAreaMargin.Width;
    area.Bottom -= WorkAreaMargin.Height;
    // Once the window is laid out, what lies around the client area is known exactly.
    if (window.IsLaidOut() && GetClientRect().GetWidth() > 0) {
        const RSize client = GetClientRect().GetSize();
        const RSize around{window.GetWidth() - client.Width, window.GetHeight() - client.Height};
        return {std::max(area.GetWidth() - around.Width, 0), std::max(area.GetHeight() - around.Height, 0)};
    }
    const RStyle& style = GetStyle();
    // Before, around the client area lie the window's frame and caption, the strips of the window's layouts (when the
    // scroller is not in them), the scroller's frame and its bars.
    RLayoutSizes strips;
    if (GetParent() == &window && window.GetClientLayoutControl() == this) {
        // The window measures its children in order: the strips made after this scroller are measured only now.
        for (const auto& layout : window.GetLayouts()) {
            for (RControl* control : layout->GetControls()) {
                if (control != this) control->RecalculateLayout();
            }
        }
        for (const auto& layout : window.GetLayouts()) layout->ComputeMinimalSizes(strips);
    }
    RSize around = style.ComputeSizeWithFrame(window, strips.Docked, RFramePart::Outer) +
                   style.ComputeSizeWithFrame(*this, {}, RFramePart::Outer) +
                   RSize{2 * Placement.Border.X, 2 * Placement.Border.Y};
    if (VerticalScrollBar->IsVisible()) around.Width += GetBarThickness(*VerticalScrollBar).Width;
    if (HorizontalScrollBar->IsVisible()) around.Height += GetBarThickness(*HorizontalScrollBar).Height;
    return {std::max(area.GetWidth() - around.Width, 0), std::max(area.GetHeight() - around.Height, 0)};
}

RSize RScroller::GetBarThickness(const RScrollBar& bar) const {
    // The corner layout leaves a gap between a bar and the container, and the bar's edge one beside the bar.
    const int32_t gap = RWindows::Get().GetStyle().GetMetric(RStyleMetric::DefLayoutSpace) +
                        GetLayouts().front()->LayoutSpace + bar.GetStyle().GetMetric(RStyleMetric::DefLayoutSpace);
    return GetStyle().GetMinimalSize(bar) + RSize{gap + 2 * bar.Placement.Border.X, gap + 2 * bar.Placement.Border.Y};
}

void RScroller::FitBarsToWorkArea() {
    const auto lock = LockExclusive();
    FitsScreen = true;
    SetFlag(RControlFlag::StateInParent);
    Container->SetFlag(RControlFlag::StateInParent);
    HorizontalScrollBar->ClearFlag(RControlFlag::EnableSaveState);
    VerticalScrollBar->ClearFlag(RControlFlag::EnableSaveState);
    Container->RecalculateLayout();
    const RSize needed = Container->GetMinimalSize();
    HorizontalScrollBar->SetVisible(false);
    VerticalScrollBar->SetVisible(false);
    const RSize room = ComputeRoomOnScreen();
    const RSize vertical = GetBarThickness(*VerticalScrollBar);
    const RSize horizontal = GetBarThickness(*HorizontalScrollBar);
    bool tall = needed.Height > room.Height;
    const bool wide = needed.Width > room.Width - (tall ? vertical.Width : 0);
    tall = tall || (wide && needed.Height > room.Height - horizontal.Height);
    HorizontalScrollBar->SetVisible(wide);
    VerticalScrollBar->SetVisible(tall);
}

int32_t RScroller::FitBar(RScrollBar& bar, int32_t visible, int32_t needed) {
    if (visible < needed) {
        // The maximum is the extent itself, so one position more than the pixels allow.
        bar.SetRange(0, needed, bar.GetPosition(), visible, false);
    } else {
        bar.SetRange(0, 100, 0, 100, false);
        bar.SetEnabled(false);
    }
    return bar.GetPosition();
}

void RScroller::UpdateClientArea() {
    const auto lock = LockExclusive();
    RControl::UpdateClientArea();
    const bool horizontal = HorizontalScrollBar->IsVisible();
    const bool vertical = VerticalScrollBar->IsVisible();
    const RSize visible = GetClientRect().GetSize();
    if (!horizontal && !vertical) {
        // One fitted to the work area hides both bars where all of it fits; what it holds then fills what the window
        // gives it, as it did before it could scroll, from the top left, also after it scrolled at another size.
        if (!FitsScreen) return;
        Container->ScrollOffset = {};
        Container->StoreSize(Container->GetMinimalSize().AtLeast(visible));
        Container->UpdateWindowPosition();
        return;
    }
    const RSize needed = Container->GetMinimalSize().AtLeast(visible);
    RSize size = visible;
    if (horizontal) {
        Container->ScrollOffset.X = -FitBar(*HorizontalScrollBar, visible.Width, needed.Width);
        size.Width = needed.Width;
    }
    if (vertical) {
        Container->ScrollOffset.Y = -FitBar(*VerticalScrollBar, visible.Height, needed.Height);
        size.Height = needed.Height;
    }
    Container->StoreSize(size);
    Container->UpdateWindowPosition();
}

void RScroller::InvalidateOnChange() {
    Container->RecalculateLayout();
    Repaint();
}

bool RScroller::ProcessEvent(const RSystemEvent& event) {
    if (event.Kind == RSystemEvent::MouseWheel) return VerticalScrollBar->ProcessEvent(event);
    return RControl::ProcessEvent(event);
}

RViewer::RViewer(RControl* parent, const RString& id, const RShared<RContentData>& content, bool autoSize)
    : RScroller(parent, id, VerticalBar, RControlType::Panel) {
    AddLayout<RLayoutOccupyBorder>(10, 10, 10, 10);
    RContainer& container = GetContainer();
    auto& text = container.Add<RStatic>("static", content);
    text.SetControlType(RControlType::Static);
    text.StoreMinimalSize({});
    text.Placement.Ratio = {100, 100};
    text.MinimalClientSize.Width = 200;
    text.SetFlag(RControlFlag::Plastic);
    {
        const auto lock = LockExclusive();
        container.SetClientLayoutControl(&text);
    }
    if (!autoSize) return;
    // Chosen in pixels of the screen, while a minimal client size is in design units, which the style scales.
    const RSize pixels = ChooseSize(*content);
    const RStyle& style = GetStyle();
    const auto toDesign = [](int32_t length, int32_t scaledThousand) {
        return static_cast<int32_t>(int64_t{length} * 1000 / std::max(scaledThousand, 1));
    };
    const RSize size{toDesign(pixels.Width, style.ScaleX(1000)), toDesign(pixels.Height, style.ScaleY(1000))};
    text.MinimalClientSize = size;
    MinimalClientSize = size;
}

RSize RViewer::ChooseSize(const RContentData& content) {
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    const RRect area = ComputeScreenRect(&GetTopWindow());
    const int32_t halfWidth = area.GetWidth() / 2;
    const int32_t halfHeight = area.GetHeight() / 2;
    RSize natural = content.ComputeSize(*drawer);
    if (natural.Width > halfWidth) {
        // From here on the text counts as laid out at half the width: its height there, and the width it uses.
        natural.Height = content.ComputeHeightForWidth(*drawer, halfWidth, &natural.Width);
        if (natural.Height > halfHeight) return {natural.Width, halfHeight};
    }
    const double area2 = static_cast<double>(natural.Height) * natural.Width * halfWidth / std::max(halfHeight, 1);
    const int32_t width = std::max(static_cast<int32_t>(std::sqrt(area2)), halfWidth / 4);
    int32_t used = 0;
    const int32_t height = content.ComputeHeightForWidth(*drawer, width, &used);
    return {used, height};
}
