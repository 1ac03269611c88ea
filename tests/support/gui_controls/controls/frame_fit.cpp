/*
 * Walks a tree of controls, collects those that stick out of their parent's client room, and turns
 * the findings into test failures. Each control is judged against its direct parent alone, in that
 * parent's coordinates, and the shared lock is held for the whole walk.
 */
#include "support/gui_controls/controls/frame_fit.h"

#include <gtest/gtest.h>

#include "gui_controls/controls/scroller.h"
#include "gui_core/control.h"
#include "gui_core/panel.h"

namespace {

std::string PathOf(const RControl& control) {
    std::string path = control.GetId().ToUtf8();
    for (const RControl* outer = control.GetParent(); outer; outer = outer->GetParent()) {
        path = outer->GetId().ToUtf8() + "/" + path;
    }
    return path;
}

void Walk(const RControl& parent, std::vector<ROutsideControl>& outside) {
    const bool scrolls = dynamic_cast<const RScroller*>(&parent) != nullptr;
    const RRect room = parent.GetFullClientRect();
    for (const RControl* child : parent.GetChildren()) {
        // A hidden or empty control is skipped together with everything below it.
        if (!child->IsVisible() || child->GetRect().IsEmpty()) continue;
        // The style's caption lies in the frame.
        if (child->HasFlag(RControlFlag::CaptionPart)) continue;
        // The difference of the window positions is the child's offset in its parent: with the
        // child at (30, 40) and the parent at (10, 15) it is (20, 25).
        const RRect rect = child->GetRect().Moved(child->GetWindowPosition() - parent.GetWindowPosition());
        // Only the container itself is exempt. Its children are still walked and measured against
        // it.
        const bool scrolled = scrolls && child == &static_cast<const RScroller&>(parent).GetContainer();
        if (!scrolled && !room.Contains(rect)) outside.push_back({PathOf(*child), rect, room});
        Walk(*child, outside);
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ROutsideControl& control) {
    const RRect& r = control.Rect;
    const RRect& room = control.Room;
    return out << control.Where << " lies at (" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom
               << "), outside (" << room.Left << ", " << room.Top << ", " << room.Right << ", " << room.Bottom << ")";
}

std::vector<ROutsideControl> FindControlsOutsideFrames(RControl& root) {
    const auto lock = root.LockShared();
    std::vector<ROutsideControl> outside;
    if (root.IsVisible()) Walk(root, outside);
    return outside;
}

void ExpectControlsInsideFrames(RControl& window, const std::string& picture) {
    for (const ROutsideControl& outside : FindControlsOutsideFrames(window))
        ADD_FAILURE() << picture << ": " << outside;
}
