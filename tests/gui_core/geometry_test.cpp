/*
 * Checks how positions and sizes come about: offsets from the client rectangle, clipping by
 * ancestors, collapsing, placement bits, computed minimal sizes and hit tests. Most tests put
 * children into a panel of 200 by 150 pixels whose client rectangle is set by hand, so the
 * expected numbers follow from it. Rectangles include their last pixel. Changes to flags or
 * placement take effect with the next layout, which the fixture's Layout brings about.
 */
#include "gui_core/style.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

/// A panel whose client rectangle starts at (3, 20).
class RInsetPanel : public RTestControl {
public:
    using RTestControl::RTestControl;

protected:
    void AdjustClientRect(RRect& active, RRect& client) override {
        // For the panel of 200 by 150 this is (3, 20) to (196, 146), both included: 194 columns
        // and 127 rows.
        client = {3, 20, GetWidth() - 4, GetHeight() - 4};
        active = client;
    }
};

/// Always 30 across, whatever it is given: fitting it height first or width first costs the same.
class RFixedPlastic : public RTestControl {
public:
    using RTestControl::RTestControl;
    int32_t ComputePlasticSize(RDirection, int32_t) override { return 30; }
};

class Geometry : public RGuiTest {
protected:
    Geometry() : Window(MakeWindow<RTestWindow>("Geometry", RSize{300, 200})) {
        Panel = &Window->Add<RInsetPanel>("panel", RRect{10, 10, 209, 159}, RControlType::Panel);
    }

    // The first call shows the window, which lays it out for the first time; later calls repaint
    // it, which brings the layout up to date.
    void Layout() {
        if (Window->IsLaidOut()) return Window->Repaint();
        Window->Show();
    }

    RWindowPtr<RTestWindow> Window;
    RInsetPanel* Panel;
};

TEST_F(Geometry, ChildrenFollowTheClientOriginUnlessParentRelative) {
    auto& child = Panel->Add<RTestControl>("child", RRect::FromSize({5, 7}, {20, 10}));
    Layout();
    // The client origin is added to the child's own position: 5 + 3 = 8 and 7 + 20 = 27.
    EXPECT_EQ(child.GetRectInParent().GetTopLeft(), (RPoint{8, 27}));
    EXPECT_EQ(child.GetWindowPosition(), (Panel->GetWindowPosition() + RPoint{8, 27}));
    child.SetFlag(RControlFlag::ParentRelative);
    Layout();
    EXPECT_EQ(child.GetRectInParent().GetTopLeft(), (RPoint{5, 7}));
    // The offset counts as soon as the position is asked for, without a layout: 5 - 2 = 3 and 7 -
    // 3 = 4.
    child.ScrollOffset = {-2, -3};
    EXPECT_EQ(child.GetRectInParent().GetTopLeft(), (RPoint{3, 4}));
    child.SetFlag(RControlFlag::NotScrolled);
    EXPECT_EQ(child.GetRectInParent().GetTopLeft(), (RPoint{5, 7}));
}

TEST_F(Geometry, TheAncestorsCutTheVisibleRectangle) {
    auto& partly = Panel->Add<RTestControl>("partly", RRect::FromSize({180, 100}, {40, 40}));
    auto& outside = Panel->Add<RTestControl>("outside", RRect::FromSize({400, 10}, {10, 10}));
    Layout();
    // The panel's client rectangle ends at 196 by 146; the child starts at 183 by 120 in it.
    EXPECT_EQ(partly.GetVisibleRect(), (RRect{0, 0, 196 - 183, 146 - 120}));
    EXPECT_TRUE(outside.GetVisibleRect().IsEmpty());
}

TEST_F(Geometry, CollapsingAndResizingKeepToTheirSizes) {
    auto& child = Panel->Add<RTestControl>("child", RRect::FromSize({0, 0}, {200, 100}));
    Layout();
    child.SetCollapsed(true);
    // Collapsing keeps the width and leaves just the frame in height, while the normal size
    // remembers what to return to.
    EXPECT_EQ(child.GetSize(), (RSize{200, 2 * RFlatStyle::kFrame}));
    EXPECT_EQ(child.GetNormalSize(), (RSize{200, 100}));
    child.SetCollapsed(false);

    child.StoreMinimalSize({50, 20});
    child.Resize({10, 10});
    // The request is raised to the minimal size in both directions.
    EXPECT_EQ(child.GetSize(), (RSize{50, 20}));
    child.SetCollapsed(true);
    child.Resize({300, 300});
    // A resize while collapsed does not reach the normal size, so expanding later would not bring
    // 300 by 300.
    EXPECT_EQ(child.GetNormalSize(), (RSize{50, 20}));
}

TEST_F(Geometry, TheClientLayoutControlIsPlacedByItsPlacementBits) {
    auto& client = Panel->Add<RTestControl>("client", RRect::FromSize({0, 0}, {40, 30}));
    // With a ratio of zero the control keeps its own 40 by 30, so there is spare room for the
    // alignment to distribute.
    client.Placement.Ratio = {0, 0};
    Panel->SetClientLayoutControl(&client);
    const struct {
        RAlignment Alignment;
        RPoint Expected;
    } cases[] = {
        {RAlignment::LeftTop, {3, 20}},
        {RAlignment::Center, {3 + (196 - 3 - 40 + 1) / 2, 20 + (146 - 20 - 30 + 1) / 2}},
        {RAlignment::RightBottom, {196 - 40, 146 - 30}},  // One pixel short of the edge.
    };
    for (const auto& test : cases) {
        client.Placement.Alignment = test.Alignment;
        Layout();
        EXPECT_EQ(client.GetPosition(), test.Expected) << int(test.Alignment);
    }
    // At a ratio of 100 the control fills the client width of 194, less a border of 4 on either
    // side, which makes 186.
    client.Placement.Ratio = {100, 0};
    client.Placement.Border = {4, 0};
    Layout();
    EXPECT_EQ(client.GetPosition().X, 3 + 4);
    EXPECT_EQ(client.GetWidth(), 194 - 8);
}

TEST_F(Geometry, APlasticClientLayoutControlThatFitsEitherWayGoesWidthFirst) {
    auto& plastic = Panel->Add<RFixedPlastic>("plastic", RRect::FromSize({0, 0}, {10, 10}));
    plastic.SetFlag(RControlFlag::Plastic);
    plastic.StoreMinimalSize({50, 50});
    Panel->SetClientLayoutControl(&plastic);
    const RSize widthFirst{50, plastic.ComputePlasticSizeWithFrame(RDirection::Horizontal, 50)};
    const RSize heightFirst{plastic.ComputePlasticSizeWithFrame(RDirection::Vertical, 50), 50};
    // If both orders gave the same size, the test could not tell which one was used.
    ASSERT_NE(widthFirst, heightFirst);

    Panel->ComputeMinimalSize();
    const RStyle& style = Panel->GetStyle();
    EXPECT_EQ(
        Panel->GetMinimalSize(),
        style.ComputeSizeWithFrame(*Panel, widthFirst.AtLeast(style.GetClientSizeOffsets(*Panel)), RFramePart::Outer));
}

TEST_F(Geometry, AWindowThatCannotGrowGetsExactlyItsComputedSize) {
    // Without KeepSize the window shrinks to the size computed from its child; with it, the 200 by
    // 150 it was made with stay.
    for (const bool keepSize : {false, true}) {
        auto window = MakeWindow<RTestWindow>("Fitted", RSize{200, 150});
        window->Add<RTestControl>("child", RRect::FromSize({10, 10}, {30, 30}));
        window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        window->SetFlag(RControlFlag::KeepSize, keepSize);
        window->Show();
        ASSERT_FALSE(window->GetExpandFlags());
        // Makes sure the computed size differs from the given one, or both rounds would pass
        // alike.
        EXPECT_LT(window->GetMinimalSize().Width, 200);
        EXPECT_EQ(window->GetSize(), (keepSize ? RSize{200, 150} : window->GetMinimalSize())) << keepSize;
    }
}

TEST_F(Geometry, HitTestsPreferTheEarlierChild) {
    auto& first = Panel->Add<RTestControl>("first", RRect::FromSize({0, 0}, {50, 50}));
    auto& second = Panel->Add<RTestControl>("second", RRect::FromSize({20, 20}, {50, 50}));
    Layout();
    // This is (30, 30) in the first child and (10, 10) in the second, so both contain it.
    const RPoint overlap = first.GetWindowPosition() + RPoint{30, 30};
    EXPECT_EQ(Panel->FindChildAt(overlap), &first);
    EXPECT_EQ(&Window->FindControlAt(overlap), &first);
    // At (65, 65) in the first child's terms, this point lies beyond its 50 pixels.
    EXPECT_EQ(&Window->FindControlAt(second.GetWindowPosition() + RPoint{45, 45}), &second);
    first.SetVisible(false);
    EXPECT_EQ(Panel->FindChildAt(overlap), &second);
}

}  // namespace
