#include "gui_controls/controls/scroller.h"

#include <cmath>

#include "graphics/drawer.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_core/panel.h"
#include "io/xml_item.h"
#include "support/io/bytes.h"

namespace {

class Scroller : public RControlsTest {
protected:
    RScroller& Make(uint8_t bars, RSize container) {
        RScroller& scroller = Place<RScroller>(RRect{0, 0, 299, 149}, "Scroll", bars);
        scroller.GetContainer().MinimalClientSize = container;
        scroller.GetHorizontalBar().MinimalClientSize = {10, 12};
        scroller.GetVerticalBar().MinimalClientSize = {12, 10};
        scroller.RecalculateLayout();
        Show();
        return scroller;
    }
};

TEST_F(Scroller, ABarScrollsAContainerWiderThanTheView) {
    RScroller& scroller = Make(RScroller::HorizontalBar, {500, 20});
    RScrollBar& bar = scroller.GetHorizontalBar();
    RContainer& container = scroller.GetContainer();
    const int32_t visible = scroller.GetClientRect().GetWidth();
    const int32_t needed = container.GetMinimalSize().Width;
    EXPECT_EQ(bar.GetMaximum(), needed);
    EXPECT_EQ(bar.GetPage(), visible);
    EXPECT_TRUE(bar.IsEnabledItself());
    EXPECT_EQ(container.GetWidth(), needed);

    bar.SetPosition(120, true);
    System.ProcessMessages();
    EXPECT_EQ(container.ScrollOffset.X, -120);
    EXPECT_EQ(container.GetWidth(), needed);

    // Wider than the container: the bar is reset and disabled, the container stretched.
    scroller.SetSize({900, 150});
    scroller.Repaint();
    EXPECT_FALSE(bar.IsEnabledItself());
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(container.ScrollOffset.X, 0);
    EXPECT_EQ(container.GetWidth(), scroller.GetClientRect().GetWidth());
}

TEST_F(Scroller, TheWheelGoesToTheVerticalBarEvenWhenHidden) {
    RScroller& scroller = Make(RScroller::HorizontalBar, {500, 20});
    RScrollBar& vertical = scroller.GetVerticalBar();
    EXPECT_FALSE(vertical.IsVisible());
    vertical.SetPosition(50, false);
    EXPECT_TRUE(scroller.ProcessEvent({.Kind = RSystemEvent::MouseWheel, .WheelDelta = -120}));
    EXPECT_EQ(vertical.GetPosition(), 50 + 16);
    // Only the hidden bar moved; the container keeps its place.
    EXPECT_EQ(scroller.GetContainer().ScrollOffset.Y, 0);
}

TEST_F(Scroller, WithoutBarsTheContainerKeepsItsSizeAndTheScrollerAsksForIt) {
    RScroller& scroller = Make(0, {500, 400});
    EXPECT_EQ(scroller.ComputeContentSize(), scroller.GetContainer().GetMinimalSize());
    const RSize before = scroller.GetContainer().GetSize();
    scroller.SetSize({100, 100});
    scroller.Repaint();
    EXPECT_EQ(scroller.GetContainer().GetSize(), before);
}

TEST_F(Scroller, AViewerHoldsALongTextToHalfTheWorkArea) {
    RString text;
    for (int32_t i = 0; i < 3000; ++i) text += "word ";
    RViewer& viewer = Window->Add<RViewer>("View", RContentData::CreateFromText(text, RTextFlags::Left), true);
    const RRect area = RControl::ComputeScreenRect(Window.get());
    EXPECT_EQ(viewer.MinimalClientSize.Height, area.GetHeight() / 2);
    EXPECT_LE(viewer.MinimalClientSize.Width, area.GetWidth() / 2);

    // A text wider than half the work area that fits into its half height when wrapped there is rewrapped from the
    // width it then uses, not from its unwrapped width.
    RString medium;
    for (int32_t i = 0; i < 60; ++i) medium += "word ";
    const RShared<RContentData> content = RContentData::CreateFromText(medium, RTextFlags::Left);
    RViewer& wide = Window->Add<RViewer>("Wide", content, true);
    const std::unique_ptr<RDrawer> drawer = wide.CreateMeasuringDrawer();
    const int32_t halfWidth = area.GetWidth() / 2;
    const int32_t halfHeight = area.GetHeight() / 2;
    ASSERT_GT(content->ComputeSize(*drawer).Width, halfWidth);
    int32_t used = 0;
    const int32_t wrapped = content->ComputeHeightForWidth(*drawer, halfWidth, &used);
    ASSERT_LE(wrapped, halfHeight);
    const auto width = static_cast<int32_t>(std::sqrt(static_cast<double>(wrapped) * used * halfWidth / halfHeight));
    RSize expected;
    expected.Height = content->ComputeHeightForWidth(*drawer, std::max(width, halfWidth / 4), &expected.Width);
    EXPECT_EQ(wide.MinimalClientSize, expected);

    RViewer& word = Window->Add<RViewer>("Word", RContentData::CreateFromText("Word", RTextFlags::Left), true);
    EXPECT_GT(word.MinimalClientSize.Width, 0);
    EXPECT_LT(word.MinimalClientSize.Width, area.GetWidth() / 8);
}

/// A scroller that only fits its window to the screen leaves the state of what it holds where that lay before the
/// window could scroll; any other scroller nests it under its own id and its container's.
// As the editor's body: a window larger than what it holds, as a host or a stored size makes it, is filled, and a
// container that was scrolled at a larger size factor comes back to the top left.
TEST_F(Scroller, OneFittedToTheScreenWithoutBarsStretchesItsContainerToTheView) {
    RScroller& scroller =
        Place<RScroller>(RRect{0, 0, 299, 149}, "Fitted", RScroller::HorizontalBar | RScroller::VerticalBar);
    RContainer& container = scroller.GetContainer();
    container.MinimalClientSize = {100, 50};
    scroller.FitBarsToWorkArea();
    scroller.RecalculateLayout();
    Show();
    ASSERT_FALSE(scroller.GetHorizontalBar().IsVisible());
    ASSERT_FALSE(scroller.GetVerticalBar().IsVisible());
    EXPECT_EQ(container.GetSize(), scroller.GetClientRect().GetSize());
    container.ScrollOffset = {-30, -40};
    scroller.SetSize({400, 200});
    scroller.Repaint();
    EXPECT_EQ(container.GetSize(), scroller.GetClientRect().GetSize());
    EXPECT_EQ(container.ScrollOffset, (RPoint{}));
}

TEST_F(Scroller, OneThatFitsItsWindowToTheScreenKeepsNoStateOfItsOwn) {
    auto& fitted = Window->Add<RScroller>("Fitted", RScroller::HorizontalBar | RScroller::VerticalBar);
    REdit& name = fitted.GetContainer().Add<REdit>("Name", RString(), true);
    fitted.FitBarsToWorkArea();
    auto& nested = Window->Add<RScroller>("Nested");
    REdit& note = nested.GetContainer().Add<REdit>("Note", RString(), true);
    Show();

    RXmlItem earlier;
    ASSERT_TRUE(LoadXmlText(earlier, R"(<ControlState><Name text="Ann"/>)"
                                     R"(<Nested><container><Note text="Hi"/></container></Nested></ControlState>)")
                    .IsComplete);
    Window->LoadState(earlier);
    EXPECT_EQ(name.GetText(), "Ann");
    EXPECT_EQ(note.GetText(), "Hi");

    name.SetText("Bea");
    RXmlItem saved("ControlState");
    ASSERT_TRUE(Window->SaveState(saved));
    EXPECT_EQ(saved.FindSubItem("Fitted"), nullptr);
    EXPECT_EQ(saved.FindSubItem("hscrollbar"), nullptr);
    EXPECT_EQ(saved.FindSubItem("container"), nullptr);
    ASSERT_NE(saved.FindSubItem("Name"), nullptr);
    EXPECT_EQ(saved.FindSubItem("Name")->GetAttribute("text"), "Bea");
    const RXmlItem* inside = saved.FindSubItem("Nested");
    ASSERT_NE(inside, nullptr);
    inside = inside->FindSubItem("container");
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(inside->FindSubItem("Note"), nullptr);
    EXPECT_EQ(inside->FindSubItem("Note")->GetAttribute("text"), "Hi");

    name.SetText({});
    Window->LoadState(saved);
    EXPECT_EQ(name.GetText(), "Bea");
}

}  // namespace
