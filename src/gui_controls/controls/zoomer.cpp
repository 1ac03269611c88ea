/*
 * Keeps a window, given by `Position` and `Page`, inside a range and shows it on a scroll bar with
 * zoom buttons. The zoom, position and range methods first change the raw numbers and then call
 * `UpdateScrollBar`, which clamps them, refreshes bar and buttons, writes the bound doubles and,
 * if asked, notifies. Input on the bar comes back through `OnScrollBarChanged` into the same
 * update. The methods nest their exclusive locks, so the lock has to allow the same thread to take
 * it again. Bar and buttons may be null, as a zoomer made for a definition gets them only in
 * `ReadDefinition`.
 */
#include "gui_controls/controls/zoomer.h"

#include <algorithm>
#include <cmath>

#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/range_state.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/state_number.h"
#include "gui_core/layout_side.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

namespace {

/// Below this a difference of doubles counts as none, when buttons are enabled.
constexpr double kTiny = 2.3e-308;
/// The bar's page while it shows the whole range.
constexpr double kFullPage = 1073741824.0;

/// Keeps what a cast to the bar's integers would make of a huge or odd number defined.
int32_t ToBarUnits(double units) {
    // Written as a negated comparison so that NaN gives 0 too, along with zero and negative
    // numbers. The upper bound, 2 to the power of 30, fits an `int32_t`.
    if (!(units > 0)) return 0;
    return static_cast<int32_t>(std::min(units, kFullPage));
}

}  // namespace

RZoomer::RZoomer(RControl* parent, const RString& id, RDirection orientation, double minimum, double maximum,
                 uint8_t buttons, double minimumPage)
    : RControl(parent, id),
      Minimum(minimum),
      Maximum(maximum),
      MinimumPage(minimumPage),
      Position(minimum),
      Page(maximum - minimum) {
    // The parts must exist before the update, which gives the bar its real range and sets which
    // buttons are enabled.
    Init();
    BuildParts(orientation, buttons);
    UpdateScrollBar(false);
}

RZoomer::RZoomer(RControl* parent, const RString& id) : RControl(parent, id) {
    Init();
    InitSizeFromStyle();
}

void RZoomer::Init() {
    ClearFlag(RControlFlag::TabStop);
    SetControlType(RControlType::Empty);
}

void RZoomer::BuildParts(RDirection orientation, uint8_t buttons) {
    // The numbers are placeholders until `UpdateScrollBar` sets the range. `Bar` is assigned
    // before the handler is connected because `OnScrollBarChanged` uses it without a null check.
    Bar = &Add<RScrollBar>("ScrollBar", orientation, 0, 100, 0, 10, 1);
    {
        const auto lock = LockExclusive();
        SetClientLayoutControl(Bar);
    }
    Bar->SetFlag(RControlFlag::UseParentHelp);
    Bar->OnNotify.Connect(this, [this] { OnScrollBarChanged(); });
    if (buttons & ZoomDefaultButton) {
        ZoomDefaultControl = &AddButton("ZoomDefault", RStdIcon::ZoomDefault, orientation, &RZoomer::ZoomDefault);
    }
    if (buttons & ZoomOutButton) {
        ZoomOutControl = &AddButton("ZoomOut", RStdIcon::ZoomOut, orientation, &RZoomer::OnZoomOut);
    }
    if (buttons & ZoomInButton) {
        ZoomInControl = &AddButton("ZoomIn", RStdIcon::ZoomIn, orientation, &RZoomer::OnZoomIn);
    }
}

RButton& RZoomer::AddButton(const RString& id, RStdIcon icon, RDirection orientation, void (RZoomer::*press)()) {
    auto& button = Add<RButton>(id, RContentData::CreateFromIcon(icon));
    button.OnClick.Connect(this, [this, press] { (this->*press)(); });
    button.SetFlag(RControlFlag::UseParentHelp);
    button.SetControlType(RControlType::NoBackground);
    button.ClearFlag(RControlFlag::TabStop);
    button.Placement.Ratio = {0, 0};
    AddLayout<RLayoutSide>(orientation == RDirection::Horizontal ? 2 : 3).AddControlDefault(button);
    return button;
}

// Takes a single button, not a combination: `AllButtons` gives null, as does a button that was not
// asked for at construction.
RButton* RZoomer::GetButton(Button button) const {
    switch (button) {
        case ZoomInButton: return ZoomInControl;
        case ZoomOutButton: return ZoomOutControl;
        case ZoomDefaultButton: return ZoomDefaultControl;
        default: return nullptr;
    }
}

void RZoomer::BindWindow(double* position, double* end) {
    const auto lock = LockExclusive();
    BoundPosition = position;
    BoundEnd = end;
    // Fills the new bindings at once, so the owner need not wait for the first change, and sends
    // no notification.
    UpdateScrollBar(false);
}

void RZoomer::UpdateScrollBar(bool notify) {
    const auto lock = LockExclusive();
    // The order of the clamps decides who wins. The page is cut to the range, then raised to the
    // minimal page; the position is pulled back from the end, then raised to the minimum. For the
    // range 0 to 1, a position of 0.4375 with a page of 0.625 would end at 1.0625, so the position
    // becomes 0.375.
    const double range = Maximum - Minimum;
    Page = std::min(Page, range);
    if (MinimumPage > Page) Page = MinimumPage;
    Position = std::min(Position, Maximum - Page);
    if (Position < Minimum) Position = Minimum;

    // An empty range would divide by zero; a scale of 1 keeps the numbers finite.
    const double scale = std::abs(range) < 1e-50 ? 1.0 : 1.0 / range;
    constexpr double k = kScale;
    if (Bar) {
        // The page is rounded and is at least one unit, while the position is truncated. For the
        // range 0 to 1, a page of 0.5 gives 536870912 and a position of 0.25 gives 268435455.
        const int32_t barPage = ToBarUnits(std::floor(std::max(1.0, Page * scale * k) + 0.5));
        const int32_t barPosition = ToBarUnits((Position - Minimum) * scale * k);
        Bar->SetRange(0, kScale, barPosition, barPage, false);
        Bar->SetStep(ToBarUnits(StepFraction * Page * scale * k));
    }
    if (ZoomInControl) ZoomInControl->SetEnabled(Page > MinimumPage + kTiny);
    if (ZoomOutControl) ZoomOutControl->SetEnabled(range - kTiny > Page);
    if (ZoomDefaultControl) ZoomDefaultControl->SetEnabled(range - kTiny > Page);
    // The bindings are written before the notification is posted, and also when `notify` is false;
    // only the notification and the view's repaint depend on it.
    if (BoundPosition) *BoundPosition = Position;
    if (BoundEnd) *BoundEnd = Position + Page;
    if (!notify) return;
    PostNotify();
    if (RControl* view = View.Get()) view->Invalidate();
}

void RZoomer::ZoomIn(bool notify) {
    const auto lock = LockExclusive();
    // Needs the old page, so it comes before the shrink. With a factor of 0.8 the window 0 to 1
    // becomes 0.1 to 0.9.
    Position += (1 - ZoomFactor) * Page * 0.5;
    Page *= ZoomFactor;
    UpdateScrollBar(notify);
}

void RZoomer::ZoomOut(bool notify) {
    const auto lock = LockExclusive();
    // The reverse order of `ZoomIn`: the shift is computed from the enlarged page, so 0.1 to 0.9
    // returns to 0 to 1.
    Page /= ZoomFactor;
    Position -= (1 - ZoomFactor) * Page * 0.5;
    UpdateScrollBar(notify);
}

void RZoomer::ZoomInAt(double x, bool notify) {
    const auto lock = LockExclusive();
    // Scales the distance from `x` to the window's start by the same factor as the page. For the
    // window 0 to 1 and `x` = 0.25 the start becomes 0.05 and the page 0.8, so `x` is still a
    // quarter of the way in. Clamping afterwards may shift it.
    Position = x - (x - Position) * ZoomFactor;
    Page *= ZoomFactor;
    UpdateScrollBar(notify);
}

void RZoomer::ZoomOutAt(double x, bool notify) {
    const auto lock = LockExclusive();
    Position = x - (x - Position) / ZoomFactor;
    Page /= ZoomFactor;
    UpdateScrollBar(notify);
}

void RZoomer::SetZoom(double fraction, bool notify) {
    const auto lock = LockExclusive();
    // Taken before the page changes. In the range 0 to 10, the window 2 to 6 with a fraction of
    // 0.2 becomes 3 to 5 around the middle 4.
    const double middle = Position + Page * 0.5;
    Page = (Maximum - Minimum) * fraction;
    Position = middle - Page * 0.5;
    UpdateScrollBar(notify);
}

void RZoomer::ZoomDefault() {
    const auto lock = LockExclusive();
    Position = Minimum;
    Page = Maximum - Minimum;
    UpdateScrollBar(true);
}

void RZoomer::SetPosition(double position, bool notify) {
    const auto lock = LockExclusive();
    // Compares with the stored, clamped position. Repeating a position beyond the end therefore
    // runs the update again, and notifies again if asked.
    if (position == Position) return;
    Position = position;
    UpdateScrollBar(notify);
}

void RZoomer::SetPageSize(double page, bool notify) {
    const auto lock = LockExclusive();
    if (page == Page) return;
    // The window's start stays put and its end moves, unlike in `SetZoom`, which holds the middle.
    Page = page;
    UpdateScrollBar(notify);
}

void RZoomer::SetRange(double minimum, double maximum, double position, double page, bool notify) {
    const auto lock = LockExclusive();
    // All four are stored before the one update, so the new window is never clamped against the
    // old limits.
    Minimum = minimum;
    Maximum = maximum;
    Position = position;
    Page = page;
    UpdateScrollBar(notify);
}

void RZoomer::ScrollBackward(bool notify) {
    const auto lock = LockExclusive();
    if (Bar) Bar->StepBack(notify);
}

void RZoomer::ScrollForward(bool notify) {
    const auto lock = LockExclusive();
    if (Bar) Bar->StepForward(notify);
}

void RZoomer::OnScrollBarChanged() {
    const auto lock = LockExclusive();
    // Only the position is taken from the bar. `Page` keeps its own precision instead of being
    // rebuilt from whole bar units.
    Position = Minimum + (Maximum - Minimum) * Bar->GetPosition() / kFullPage;
    UpdateScrollBar(true);
}

void RZoomer::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    int32_t vertical = 1;
    ReadIntegerAttribute(item, "vertical", vertical);
    const auto readNumber = [&item](const char* name, double& value) {
        if (const RString* text = item.FindAttribute(name)) value = text->ToDouble();
    };
    // An absent attribute leaves its number alone, and the page is not derived from the limits: a
    // new zoomer given only an "mmax" of 10 still has a page of 1.
    readNumber("mmin", Minimum);
    readNumber("mmax", Maximum);
    readNumber("minpagesize", MinimumPage);
    readNumber("pagesize", Page);
    readNumber("position", Position);
    // The parts are built once. Reading a second definition updates the numbers but keeps the
    // first orientation.
    if (!Bar) BuildParts(vertical != 0 ? RDirection::Vertical : RDirection::Horizontal, AllButtons);
    UpdateScrollBar(false);
}

void RZoomer::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Zoomer"));
    item.SetAttribute("control", RTranslate("Zoomer provides a simple way to zoom and move in an enlargeable view. "));
    for (const char* line :
         {"<control>Plus (+) button</control> zooms-in.", "<control>Minus (-) button</control> zooms-out.",
          "<control>Slash (/) button</control> zooms to default ratio, which typically means full "
          "zoom-out."}) {
        item.AddSubItem("controlitem").SetText(RTranslate(line));
    }
}

bool RZoomer::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::SaveState(item);
    SaveRangeState(item, Minimum, Maximum, Position, Page);
    return true;
}

void RZoomer::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    // The present numbers are the defaults. The minimal page is not among the saved ones, so the
    // loaded page is clamped against the zoomer's current one.
    const double page = GetStateNumber(item, "pagesize", Page);
    const double position = GetStateNumber(item, "pos", Position);
    const double maximum = GetStateNumber(item, "mmax", Maximum);
    const double minimum = GetStateNumber(item, "mmin", Minimum);
    SetRange(minimum, maximum, position, page, false);
}
