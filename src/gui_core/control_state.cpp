#include <algorithm>
#include <limits>

#include "core/exception.h"
#include "gui_core/caption_button.h"
#include "gui_core/control.h"
#include "gui_core/style.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"
#include "gui_core/xml_attributes.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/module.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kAbsent = std::numeric_limits<int32_t>::max();
/// The style's size factor goes into a window's state as the scaled length of this many design units.
constexpr int32_t kScaleProbe = 1000;

RXmlItem* FindSubItemNoCase(RXmlItem& item, const RString& name) {
    for (RXmlItem& sub : item.SubItems()) {
        if (RString::CompareNoCase(sub.GetName(), name) == 0) return &sub;
    }
    return nullptr;
}

const RXmlItem* FindSubItemNoCase(const RXmlItem& item, const RString& name) {
    return FindSubItemNoCase(const_cast<RXmlItem&>(item), name);
}

/// One direction of a saved window rectangle, `start` and `length`, as the window gets it back: saved where the style
/// scaled `kScaleProbe` units to `savedScale`, scaled to `scale` about its centre, and no shorter than `minimal`. A
/// state without the scale keeps its length. 64 bits: the file may hold anything.
void RestoreSpan(int64_t& start, int64_t& length, int64_t savedScale, int64_t scale, int64_t minimal) {
    if (savedScale > 0 && savedScale != scale) {
        const int64_t scaled = std::max((length * scale + savedScale / 2) / savedScale, minimal);
        start += (length - scaled) / 2;
        length = scaled;
    }
    length = std::max(length, minimal);
}

/// Moves `first`..`last` into `low`..`high` from the high end first, then the low end. 64 bits: the file may hold
/// anything.
void ShiftInto(int64_t& first, int64_t& last, int64_t low, int64_t high) {
    if (last > high) {
        first -= last - high;
        last = high;
    }
    if (first < low) {
        last += low - first;
        first = low;
    }
}

}  // namespace

bool RControl::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    bool worthKeeping = false;
    if (HasFlag(RControlFlag::Collapsable)) {
        item.SetAttribute("collapsed", IsCollapsed() ? 1 : 0);
        worthKeeping = true;
    }
    for (const auto& button : Caption.Buttons) button->SaveState(item);
    if (IsTopWindow()) {
        if (HasFlag(RControlFlag::SaveWindowPos)) {
            item.SetAttribute("windowposx", Geometry.Position.X);
            item.SetAttribute("windowposy", Geometry.Position.Y);
            worthKeeping = true;
        }
        if (HasFlag(RControlFlag::SaveWindowSize)) {
            if (HasNativeWindow() && GetWindowSystem().IsMaximized(*this)) {
                item.SetAttribute("maximized", 1);
            } else {
                item.RemoveAttribute("maximized");
                item.SetAttribute("windowsizex", Geometry.Size.Width);
                item.SetAttribute("windowsizey", Geometry.Size.Height);
                // The size holds for the style's size factor of now: at another factor it is scaled.
                item.SetAttribute("windowscalex", GetStyle().ScaleX(kScaleProbe));
                item.SetAttribute("windowscaley", GetStyle().ScaleY(kScaleProbe));
            }
            worthKeeping = true;
        }
    }
    if (HasFlag(RControlFlag::SaveSubControlState)) {
        for (size_t i = 0; i < Children.size(); ++i) {
            RControl& child = *Children[i];
            if (!child.HasFlag(RControlFlag::EnableSaveState)) continue;
            // A control that only arranges others (a scroller that fits a window to the screen) leaves their state
            // where it lay before they were put into it.
            if (child.HasFlag(RControlFlag::StateInParent)) {
                worthKeeping = child.SaveState(item) || worthKeeping;
                continue;
            }
            // Siblings with one id share a sub-item; a later one that writes nothing must not drop the earlier's.
            RXmlItem* sub = FindSubItemNoCase(item, child.Id);
            const bool created = sub == nullptr;
            if (created) sub = &item.AddSubItem(child.Id);
            if (child.SaveState(*sub)) {
                worthKeeping = true;
            } else if (created) {
                sub->Delete();
            }
        }
    }
    return worthKeeping;
}

void RControl::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    if (HasFlag(RControlFlag::Collapsable)) SetCollapsed(GetIntegerAttribute(item, "collapsed", 0) != 0);
    if (HasFlag(RControlFlag::SaveSubControlState)) {
        for (const auto& button : Caption.Buttons) button->LoadState(item);
    }
    if (IsTopWindow() && (HasFlag(RControlFlag::SaveWindowPos) || HasFlag(RControlFlag::SaveWindowSize)))
        LoadWindowRect(item);
    if (HasFlag(RControlFlag::SaveSubControlState)) {
        for (size_t i = 0; i < Children.size(); ++i) {
            RControl& child = *Children[i];
            if (!child.HasFlag(RControlFlag::EnableSaveState)) continue;
            if (child.HasFlag(RControlFlag::StateInParent)) {
                child.LoadState(item);
            } else if (const RXmlItem* sub = FindSubItemNoCase(item, child.Id)) {
                child.LoadState(*sub);
            }
        }
    }
}

void RControl::LoadWindowRect(const RXmlItem& item) {
    if (GetIntegerAttribute(item, "maximized", 0) != 0) {
        Maximize();
        MakeWindowState().PositionFromState = true;
        return;
    }
    // A window that saves its size alone gets it back where it stands, also from a file of a time when it saved its
    // place as well.
    const bool hasPosition =
        HasFlag(RControlFlag::SaveWindowPos) && GetIntegerAttribute(item, "windowposx", kAbsent) != kAbsent;
    const bool hasSize = item.HasAttribute("windowsizex") || item.HasAttribute("windowsizey");
    if (!hasPosition && !hasSize) return;
    int64_t left = hasPosition ? GetIntegerAttribute(item, "windowposx", Geometry.Position.X) : Geometry.Position.X;
    int64_t top = hasPosition ? GetIntegerAttribute(item, "windowposy", Geometry.Position.Y) : Geometry.Position.Y;
    if (!GetWindowState().MinimalSizePassDone) RecalculateLayout();
    int64_t width = GetIntegerAttribute(item, "windowsizex", Geometry.Size.Width);
    int64_t height = GetIntegerAttribute(item, "windowsizey", Geometry.Size.Height);
    if (width < 1 || height < 1) return;
    const RRect work = GetWindowSystem().GetWorkArea(RPoint{static_cast<int32_t>(left), static_cast<int32_t>(top)});
    // A size saved at another size factor comes back as large as it was there, at the factor of now. Neither that nor
    // a size saved before the window held more may cut off its content.
    const RStyle& style = GetStyle();
    RestoreSpan(left, width, GetIntegerAttribute(item, "windowscalex", 0), style.ScaleX(kScaleProbe),
                Geometry.MinimalSize.Width);
    RestoreSpan(top, height, GetIntegerAttribute(item, "windowscaley", 0), style.ScaleY(kScaleProbe),
                Geometry.MinimalSize.Height);
    if (!hasPosition) {
        left = Geometry.Position.X;
        top = Geometry.Position.Y;
    }

    const int64_t workWidth = work.GetWidth();
    const int64_t workHeight = work.GetHeight();
    int64_t right = left + width - 1;
    int64_t bottom = top + height - 1;
    if (left < -workWidth || top < -workHeight || right >= 2 * workWidth || bottom >= 2 * workHeight) return;
    ShiftInto(left, right, work.Left, work.Right);
    ShiftInto(top, bottom, work.Top, work.Bottom);
    if (left < 0) {
        right -= left;
        left = 0;
    }
    if (top < 0) {
        bottom -= top;
        top = 0;
    }

    Geometry.Position = {static_cast<int32_t>(left), static_cast<int32_t>(top)};
    Geometry.Size = {static_cast<int32_t>(std::min(right - left + 1, workWidth)),
                     static_cast<int32_t>(std::min(bottom - top + 1, workHeight))};
    if (IsCollapsed()) UpdateCollapsedSize();
    if (HasNativeWindow()) SetNativeRect(RRect::FromSize(Geometry.Position, GetSize()));
    if (hasPosition) MakeWindowState().PositionFromState = true;
}

RString RControl::GetStateFileName() const {
    const auto lock = LockShared();
    const RString folder = RWindows::Get().GetModule().GetDataPath();
    if (folder.IsEmpty()) return {};
    return RFileName::Combine(folder, RFormat("{0}.winstate", Id));
}

void RControl::SaveStateToFile() {
    const auto lock = LockShared();
    try {
        RXmlItem state("ControlState");
        SaveState(state);
        const RString path = GetStateFileName();
        if (!path.IsEmpty()) state.SaveToFile(path, true, "utf-8");
    } catch (const RException&) {
        // The window closes all the same; only its state is lost.
    }
}

void RControl::LoadStateFromFile() {
    const auto lock = LockExclusive();
    try {
        const RString path = GetStateFileName();
        if (path.IsEmpty() || !RFile::Exists(path)) return;
        RXmlItem state;
        // A file cut off while it was written is as damaged as one that does not parse.
        const RXmlLoadResult loaded = state.LoadFromFile(path);
        if (!loaded.HasDocument || !loaded.IsComplete) return;
        LoadState(state);
    } catch (const RException&) {
        // A damaged file leaves the window as it was built.
    }
}
