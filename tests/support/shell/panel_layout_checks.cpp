#include "support/shell/panel_layout_checks.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "graphics/font.h"
#include "gui_core/control.h"
#include "gui_core/control_content.h"
#include "gui_core/style.h"
#include "shell/parameters/plugin_parameters.h"
#include "styles/textured_style.h"

namespace {

std::string NameOf(const RControl& control) {
    return control.GetIDPath().ToUtf8();
}

/// The caption text of a framed group fits beside its caption buttons, where the style draws it.
void CheckCaption(const RControl& control) {
    const auto* style = dynamic_cast<RTexturedStyle*>(&control.GetStyle());
    const RTexturedStyle::CaptionDefinition* caption =
        style ? style->GetCaptionDefinition(control.GetControlType(), control.GetCaptionType()) : nullptr;
    if (!caption || control.GetText().IsEmpty() || control.IsCollapsed()) return;
    const auto& children = control.GetChildren();
    const auto found =
        std::ranges::find_if(children, [](const RControl* c) { return c->HasFlag(RControlFlag::CaptionPart); });
    const RControl* bar = found != children.end() ? *found : nullptr;
    const RFont* font = control.GetStyle().GetFont(caption->CaptionFont, &control, control.GetDrawState());
    ASSERT_TRUE(bar && font) << NameOf(control);
    EXPECT_GE(bar->GetActiveRect().GetWidth(), font->GetTextWidth(control.GetText()))
        << "the caption of " << NameOf(control) << " is cut";
}

/// A content control without layouts of its own is at least as large as its content (text, icon or picture) with the
/// style's frame around it, as it is measured; else the style cuts what it shows.
void CheckContent(const RControl& control) {
    auto* content = dynamic_cast<RControlContent*>(const_cast<RControl*>(&control));
    if (!content || control.IsCollapsed() || !control.GetLayouts().empty()) return;
    const RStyle& style = control.GetStyle();
    const RSize needed = style.ComputeSizeWithFrame(
        control, content->ComputeContentSize().AtLeast(style.GetClientSizeOffsets(control)), RFramePart::Outer);
    EXPECT_LE(needed.Width, control.GetWidth()) << "the content of " << NameOf(control) << " is cut";
    EXPECT_LE(needed.Height, control.GetHeight()) << "the content of " << NameOf(control) << " is cut";
}

void CheckChildren(const RControl& parent, bool contents) {
    CheckCaption(parent);
    if (contents) CheckContent(parent);
    std::vector<const RControl*> shown;
    for (const RControl* child : parent.GetChildren()) {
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
        for (size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(rect.Intersects(shown[j]->GetRectInParent()))
                << NameOf(child) << " overlaps " << NameOf(*shown[j]);
        }
        CheckChildren(child, contents);
    }
}

}  // namespace

std::string PanelModeName(int32_t mode) {
    constexpr const char* kNames[] = {"sliders", "knobs", "buttons"};
    return kNames[mode];
}

void ExpectTidyPanel(const RPluginParameters& panel) {
    ASSERT_NE(panel.GetStandardContainer(), nullptr);
    CheckChildren(panel, false);
}

void ExpectTidyWindow(const RControl& window) {
    CheckChildren(window, true);
}
