/*
 * Walks a panel's control tree and reports children that have almost no area, stick out of their
 * parent or overlap a sibling. The checks below the root are non-fatal, so one run lists every
 * fault with the ID paths of the controls concerned.
 */
#include "support/plugin/shell/panel_layout_checks.h"

#include <gtest/gtest.h>

#include "gui/core/control.h"
#include "plugin/shell/parameters/plugin_parameters.h"

namespace {

std::string NameOf(const RControl& control) {
    return control.GetIDPath().ToUtf8();
}

void CheckChildren(const RControl& parent) {
    std::vector<const RControl*> shown;
    for (const RControl* child : parent.GetChildren()) {
        // A control left out here is left out with its whole subtree, since the recursion below
        // runs over `shown` only.
        if (!child->IsShownWithArea() || child->HasFlag(RControlFlag::CaptionPart)) continue;
        shown.push_back(child);
    }
    const RRect inside = parent.GetRect();
    for (size_t i = 0; i < shown.size(); ++i) {
        const RControl& child = *shown[i];
        const RRect rect = child.GetRectInParent();
        EXPECT_GT(rect.GetWidth(), 1) << NameOf(child);
        EXPECT_GT(rect.GetHeight(), 1) << NameOf(child);
        // Scrolled content may lie beyond a scroller's view, and an overlay may cover its parent's frame.
        const bool free = child.HasFlag(RControlFlag::OverlayControl) || child.HasFlag(RControlFlag::ParentRelative);
        if (!free && parent.ScrollOffset == RPoint{}) {
            EXPECT_TRUE(inside.Contains(rect)) << NameOf(child) << " sticks out of " << NameOf(parent);
        }
        // Starting after `i` tests each pair once: three children give 0-1, 0-2 and 1-2. Overlays
        // are not exempt from this check.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(rect.Intersects(shown[j]->GetRectInParent()))
                << NameOf(child) << " overlaps " << NameOf(*shown[j]);
        }
        CheckChildren(child);
    }
}

}  // namespace

std::string PanelModeName(int32_t mode) {
    constexpr const char* kNames[] = {"sliders", "knobs", "buttons"};
    // `mode` must be 0, 1 or 2, as it indexes the table directly.
    return kNames[mode];
}

void ExpectTidyPanel(const RPluginParameters& panel) {
    ASSERT_NE(panel.GetStandardContainer(), nullptr);
    CheckChildren(panel);
}
