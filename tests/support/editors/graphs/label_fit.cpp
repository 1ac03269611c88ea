#include "support/editors/graphs/label_fit.h"

#include <algorithm>
#include <memory>

#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"
#include "gui_controls/controls/axis_renderer.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/static_axis.h"
#include "gui_controls/lists/list_box_base.h"
#include "gui_controls/lists/menu.h"
#include "gui_controls/lists/menu_bar.h"
#include "gui_controls/lists/tree_control_base.h"
#include "gui_core/control_content.h"
#include "gui_core/panel.h"

namespace {

/// The part of `control` that can show anything, in window coordinates: its own area cut by every ancestor's. What
/// a scroller holds counts whole, since the user scrolls to it.
RRect VisibleArea(const RControl& control) {
    RRect area = control.GetRect().Moved(control.GetWindowPosition());
    for (const RControl* outer = control.GetParent(); outer; outer = outer->GetParent()) {
        area = area.Intersection(outer->GetRect().Moved(outer->GetWindowPosition()));
        const auto* scroller = dynamic_cast<const RScroller*>(outer->GetParent());
        if (scroller && outer == &scroller->GetContainer()) break;
    }
    return area;
}

std::string PathOf(const RControl& control) {
    std::string path = control.GetId().ToUtf8();
    for (const RControl* outer = control.GetParent(); outer; outer = outer->GetParent()) {
        path = outer->GetId().ToUtf8() + "/" + path;
    }
    return path;
}

bool HasVisibleText(const RContentData& content) {
    if (content.GetSTML()) return true;
    for (const char16_t c : content.GetText().View()) {
        if (c != u' ') return true;
    }
    return false;
}

std::string TextOf(const RContentData& content) {
    return content.GetSTML() ? std::string("(rich text)") : content.GetText().ToUtf8();
}

class LabelChecker {
public:
    explicit LabelChecker(std::vector<RCutLabel>& cut) : Cut(cut) {}

    void Walk(RControl& control) {
        if (!control.IsVisible() || control.GetRect().IsEmpty()) return;
        if (auto* content = dynamic_cast<RControlContent*>(&control)) CheckContent(*content);
        if (auto* axis = dynamic_cast<RStaticAxis*>(&control)) CheckStrip(*axis);
        if (auto* graph = dynamic_cast<RGraphEditor*>(&control)) CheckGraph(*graph);
        if (auto* list = dynamic_cast<RListBoxBase*>(&control)) CheckRows(*list);
        if (auto* menu = dynamic_cast<RMenu*>(&control)) CheckEntriesShown(*menu);
        if (auto* tree = dynamic_cast<RTreeControlBase*>(&control)) CheckRows(*tree);
        if (auto* bar = dynamic_cast<RMenuBar*>(&control)) CheckEntries(*bar);
        for (RControl* child : control.GetChildren()) Walk(*child);
    }

private:
    /// `content` drawn into `place` (control coordinates) of `control`, measured without its margins.
    void Check(const RControl& control, const RShared<RContentData>& content, RRect place, const std::string& where) {
        if (!content || !HasVisibleText(*content)) return;
        RShared<RContentData> bare = content;
        bare.MakeUnique().SetMargins(0, 0);
        const std::unique_ptr<RDrawer> drawer = control.CreateMeasuringDrawer();
        const RRect given = place.Moved(control.GetWindowPosition()).Intersection(VisibleArea(control));
        const RSize room = given.IsEmpty() ? RSize{} : given.GetSize();
        RSize needed = bare->ComputeSize(*drawer);
        if (bare->CanWrap()) {
            // A text that wraps needs its longest word across, and the height of its lines at the width it has. It
            // wraps inside its side margins, so they narrow it even where the lines may take the margins' height.
            const int32_t sides = content->ComputeMinimalWidth(*drawer) - bare->ComputeMinimalWidth(*drawer);
            needed = {bare->ComputeMinimalWidth(*drawer), bare->ComputeHeightForWidth(*drawer, room.Width - sides)};
        }
        if (needed.Width <= room.Width && needed.Height <= room.Height) return;
        Cut.push_back({where, TextOf(*content), needed, room});
    }

    void CheckContent(RControlContent& control) {
        Check(control, control.GetShownContent(), control.GetClientRect(), PathOf(control));
    }

    void CheckLayout(const RControl& control, const RAxisLayout& layout, const std::string& where) {
        for (const RGraphLabel* label : layout.Labels) Check(control, label->Content, label->Rect, where);
    }

    void CheckStrip(const RStaticAxis& axis) {
        RAxisRenderer* renderer = axis.GetRenderer();
        if (!renderer) return;
        const RRect strip = axis.GetClientRect();
        const RDirection orientation =
            strip.GetWidth() > strip.GetHeight() ? RDirection::Horizontal : RDirection::Vertical;
        RAxisLayout layout;
        renderer->ComputeLayout(*axis.CreateMeasuringDrawer(), strip, orientation, layout, axis.Settings.MinimumGap,
                                0.0, 1.0);
        CheckLayout(axis, layout, PathOf(axis));
    }

    /// The rows that the list shows whole; a row cut off at the bottom is one that the user scrolls to.
    void CheckRows(const RListBoxBase& list) {
        const int32_t end = std::min(list.GetFirstVisible() + list.GetVisibleCount(), list.GetCount());
        for (int32_t i = list.GetFirstVisible(); i < end; ++i) {
            const RListBoxBase::ShownItem shown = list.GetShownItem(i);
            if (shown.Place.IsEmpty()) continue;
            Check(list, shown.Content, shown.Place, PathOf(list) + "/" + std::to_string(i));
        }
    }

    /// A menu that its columns hold does not scroll: an entry with a caption that it does not show at all is out of
    /// the user's reach. One that scrolls brings every row into view that is no taller than the menu.
    void CheckEntriesShown(const RMenu& menu) {
        if (menu.Scrolls() && menu.GetItemHeight() <= menu.GetClientRect().GetHeight()) return;
        for (int32_t i = 0; i < menu.GetCount(); ++i) {
            const RShared<RContentData> content = menu.GetItem(i)->GetContent();
            if (!content || !HasVisibleText(*content) || !menu.GetShownItem(i).Place.IsEmpty()) continue;
            const std::unique_ptr<RDrawer> drawer = menu.CreateMeasuringDrawer();
            Cut.push_back(
                {PathOf(menu) + "/" + std::to_string(i), TextOf(*content), content->ComputeSize(*drawer), {}});
        }
    }

    /// The rows that the tree shows whole.
    void CheckRows(RTreeControlBase& tree) {
        for (int32_t row = 0; row < tree.GetVisibleRows(); ++row) {
            const RTreeControlBase::ShownRow shown = tree.GetShownRow(row);
            if (shown.Place.IsEmpty()) break;
            Check(tree, shown.Content, shown.Place, PathOf(tree) + "/" + std::to_string(row));
        }
    }

    void CheckEntries(const RMenuBar& bar) {
        for (int32_t i = 0; i < bar.GetCount(); ++i) {
            Check(bar, bar.GetItem(i).GetContent(), bar.GetItemContentRect(bar.GetItemRect(i)),
                  PathOf(bar) + "/" + std::to_string(i));
        }
    }

    void CheckGraph(const RGraphEditor& graph) {
        const struct {
            RGraphAxis Axis;
            RGraphEditorOption Shown;
            const char* Name;
        } axes[] = {{RGraphAxis::X, RGraphEditorOption::LabelsX, "/x"},
                    {RGraphAxis::Y, RGraphEditorOption::LabelsY, "/y"},
                    {RGraphAxis::Right, RGraphEditorOption::LabelsRight, "/right"}};
        for (const auto& axis : axes) {
            // The Y marks are drawn whatever the option says, the others only with it.
            if (axis.Axis != RGraphAxis::Y && !graph.HasOption(axis.Shown)) continue;
            RAxisLayout layout;
            graph.LayoutMarks(*graph.CreateMeasuringDrawer(), axis.Axis, layout);
            CheckLayout(graph, layout, PathOf(graph) + axis.Name);
        }
    }

    std::vector<RCutLabel>& Cut;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const RCutLabel& label) {
    return out << label.Where << " \"" << label.Text << "\" needs " << label.Needed.Width << " x "
               << label.Needed.Height << ", has " << label.Given.Width << " x " << label.Given.Height;
}

std::vector<RCutLabel> FindCutLabels(RControl& root) {
    std::vector<RCutLabel> cut;
    const auto lock = root.LockShared();
    LabelChecker(cut).Walk(root);
    return cut;
}
