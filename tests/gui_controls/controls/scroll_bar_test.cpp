/*
 * Tests a scroll bar at three levels: through its setters and stored state, through keys and wheel
 * sent to the window, and through mouse events handed straight to its handler. The first fixture
 * counts notifications, since the bar must report a change once and an unchanged position not at
 * all. The second fixes the arrow length and has the thumb computed before the mouse acts on it,
 * so expected pixels can be worked out by hand. Extreme 32-bit ranges recur, because differences
 * between their ends do not fit into 32 bits.
 */
#include "gui_controls/controls/scroll_bar.h"

#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

class ScrollBar : public RControlsTest {
protected:
    ScrollBar() {
        Bar = &Place<RScrollBar>(RRect{10, 10, 25, 149}, "Bar");
        Show();
        Notified = &Count(Bar->OnNotify);
    }

    RScrollBar* Bar;
    int32_t* Notified;
};

TEST_F(ScrollBar, PositionsAndRangesAreKeptWithinTheRange) {
    const struct {
        int32_t Position;
        // The highest position is maximum - page + 1, so that the last page ends on the maximum:
        // 100 - 10 + 1 = 91.
        int32_t Stored;
    } positions[] = {{95, 91}, {-5, 0}, {50, 50}, {INT32_MAX, 91}, {INT32_MIN, 0}};
    for (const auto& test : positions) {
        Bar->SetPosition(test.Position, true);
        EXPECT_EQ(Bar->GetPosition(), test.Stored) << test.Position;
    }
    Bar->ToMaximum(true);
    EXPECT_EQ(Bar->GetPosition(), 91);
    const int32_t before = *Notified;
    Bar->SetPosition(91, true);
    EXPECT_EQ(*Notified, before);  // Unchanged: no notification.

    Bar->SetRange(0, 100, 0, 500, false);
    // The page is cut to the 101 units of the range. Everything is then visible and the bar is
    // disabled; a page of 100 leaves one step to scroll and enables it again.
    EXPECT_EQ(Bar->GetPage(), 101);
    EXPECT_FALSE(Bar->IsEnabledItself());
    Bar->SetRange(0, 100, 0, 100, false);
    EXPECT_TRUE(Bar->IsEnabledItself());
    Bar->SetRange(0, 100, 0, -4, false);
    EXPECT_EQ(Bar->GetPage(), 0);

    // A range as wide as 32 bits allows does not overflow.
    Bar->SetRange(INT32_MIN, INT32_MAX, 0, INT32_MAX, false);
    EXPECT_EQ(Bar->GetPage(), INT32_MAX);
    Bar->SetPosition(INT32_MAX, false);
    // By the same rule the highest position is INT32_MAX - INT32_MAX + 1 = 1.
    EXPECT_EQ(Bar->GetPosition(), 1);
}

TEST_F(ScrollBar, KeysAndTheWheelMoveIt) {
    Bar->SetRange(0, 100, 50, 10, false);
    // A bar is no tab stop: its owner passes it the keys. Standing alone, it takes the focus here.
    Bar->SetFlag(RControlFlag::TabStop);
    Bar->Activate();
    // Each key starts where the one before left the bar, so the order of the entries matters: 50,
    // 49, 48, 49, 50, 40, 50, 0, 91. As every key moves it, eight notifications follow.
    const struct {
        RKey Key;
        int32_t Expected;
    } keys[] = {{RKey::Up, 49},     {RKey::Left, 48},     {RKey::Down, 49}, {RKey::Right, 50},
                {RKey::PageUp, 40}, {RKey::PageDown, 50}, {RKey::Home, 0},  {RKey::End, 91}};
    for (const auto& test : keys) {
        EXPECT_TRUE(System.PressKey(test.Key));
        EXPECT_EQ(Bar->GetPosition(), test.Expected) << static_cast<int32_t>(test.Key);
    }
    EXPECT_EQ(*Notified, 8);

    const struct {
        int32_t Delta;
        int32_t Moved;  ///< Along a vertical bar; towards the maximum is positive.
    } wheel[] = {{60, -1}, {240, -2}, {180, -2}, {-180, 1}, {-60, 1}, {0, 0}};
    for (const auto& test : wheel) {
        Bar->SetPosition(50, false);
        System.Wheel(*Window, At(*Bar), test.Delta);
        EXPECT_EQ(Bar->GetPosition(), 50 + test.Moved) << test.Delta;
    }
    Bar->SetOrientation(RDirection::Horizontal);
    Bar->SetPosition(50, false);
    // Along a horizontal bar the sign is the other way round: a positive turn leads towards the
    // maximum.
    Bar->ProcessEvent({.Kind = RSystemEvent::MouseWheel, .WheelDelta = 120});
    EXPECT_EQ(Bar->GetPosition(), 51);
}

TEST_F(ScrollBar, LosingTheCaptureEndsAThumbDrag) {
    System.Press(*Window, At(*Bar, {5, 70}));
    // The drag is set by hand, so the test does not depend on where the thumb lies. A GrabOffset
    // of -1 means that nothing is grabbed.
    Bar->Dragging = true;
    Bar->GrabOffset = 4;
    System.TakeCaptureAway();
    EXPECT_FALSE(Bar->Dragging);
    EXPECT_EQ(Bar->GrabOffset, -1);
}

/// A horizontal bar `width` pixels long over 50 to 149, a page of 10, arrows of 15 pixels.
class ThumbGeometry : public RControlsTest {
protected:
    static constexpr int32_t kArrow = 15;

    RScrollBar& AddBar(int32_t width) {
        auto& bar = Place<RScrollBar>(RRect{0, 200, width - 1, 214}, "H", RDirection::Horizontal, 50, 149, 50, 10, 1);
        Show();
        return bar;
    }
    void Mouse(RScrollBar& bar, RSystemEvent::EventKind kind, int32_t x) {
        // Calls the handler directly with the fixed arrow length, so no painting is needed between
        // the events.
        bar.HandleMouse({.Kind = kind, .Position = At(bar, {x, 5})}, kArrow);
    }
};

TEST_F(ThumbGeometry, DraggingTheThumbCountsFromTheMinimum) {
    RScrollBar& bar = AddBar(100);
    bar.ComputeThumb(kArrow, 12);
    EXPECT_EQ(bar.ThumbFirst, kArrow);
    // Two pixels inside the thumb, so the grab offset is not zero and has to be taken off again
    // during the drag.
    const int32_t grab = bar.ThumbFirst + 2;
    Mouse(bar, RSystemEvent::LeftButtonDown, grab);
    ASSERT_TRUE(bar.Dragging);
    Mouse(bar, RSystemEvent::MouseMove, grab + 35);
    // Between the arrows lie 100 - 2 * 15 = 70 pixels for 100 units. A drag of 35 pixels is half
    // of them, so 50 units on top of the minimum of 50.
    EXPECT_EQ(bar.GetPosition(), 50 + 100 * 35 / 70);
    Mouse(bar, RSystemEvent::LeftButtonUp, grab + 35);
    EXPECT_FALSE(bar.Dragging);
    EXPECT_EQ(bar.GetPosition(), 100);  // The release after a drag does not page.
}

TEST_F(ThumbGeometry, ArrowsStepAndTheTrackPagesOnPressAndOnRelease) {
    RScrollBar& bar = AddBar(100);
    bar.SetPosition(80, false);
    bar.ComputeThumb(kArrow, 12);
    Mouse(bar, RSystemEvent::LeftButtonDown, 3);
    Mouse(bar, RSystemEvent::LeftButtonUp, 3);
    // The press and the release each step once, 80 to 79 to 78. Pixel 95 lies in the far arrow,
    // which acts on the press and gives 79.
    EXPECT_EQ(bar.GetPosition(), 78);
    Mouse(bar, RSystemEvent::LeftButtonDown, 95);
    EXPECT_EQ(bar.GetPosition(), 79);
    Mouse(bar, RSystemEvent::LeftButtonDown, 80);
    // Pixel 80 is on the track beyond the thumb, so the press adds a page of 10 to 79 and grabs
    // nothing.
    EXPECT_EQ(bar.GetPosition(), 89);
    EXPECT_EQ(bar.GrabOffset, -1);
    EXPECT_FALSE(bar.Dragging);
}

TEST_F(ThumbGeometry, AShortThumbGrowsAroundItsMiddleAndStaysOnTheTrack) {
    RScrollBar& bar = AddBar(230);
    struct Case {
        int32_t position, first, last;
    };
    // Ten of a thousand units make 2 pixels of a 200-pixel track, widened to 12 and shifted back inside at the ends.
    bar.SetRange(0, 999, 0, 10, false);
    // Position 500 lies 100 pixels into the track, at 115, and 111 to 122 are the 12 pixels around
    // it. At 0 and 990 the widened thumb would stick out, so it is moved to start at 15 or to end
    // at 215.
    for (const Case& c : {Case{0, 15, 26}, Case{500, 111, 122}, Case{990, 204, 215}}) {
        bar.SetPosition(c.position, false);
        bar.ComputeThumb(kArrow, 12);
        EXPECT_EQ(bar.ThumbFirst, c.first) << c.position;
        EXPECT_EQ(bar.ThumbLast, c.last) << c.position;
    }
    bar.SetRange(0, 999, 0, 2000, false);  // All of the range shows: the thumb fills the track.
    bar.ComputeThumb(kArrow, 12);
    EXPECT_EQ(bar.ThumbFirst, 15);
    EXPECT_EQ(bar.ThumbLast, 215);
}

TEST_F(ThumbGeometry, ABarWithoutRoomForItsArrowsIgnoresDrags) {
    RScrollBar& bar = AddBar(30);
    bar.ComputeThumb(kArrow, 0);
    // Two arrows of 15 fill the 30 pixels, so there is no thumb to press and the drag is set by
    // hand. A track of length zero must not become a divisor.
    bar.Dragging = true;
    bar.GrabOffset = 0;
    Mouse(bar, RSystemEvent::MouseMove, 15);
    EXPECT_EQ(bar.GetPosition(), 50);
}

TEST_F(ThumbGeometry, ADragOverTheWidestRangeStaysWithinIt) {
    RScrollBar& bar = AddBar(100);
    bar.SetRange(INT32_MIN, INT32_MAX, 0, 1, false);
    bar.ComputeThumb(kArrow, 12);
    Mouse(bar, RSystemEvent::LeftButtonDown, bar.ThumbFirst);
    ASSERT_TRUE(bar.Dragging);
    // Both moves end beyond the track, and the position must stop at the ends of the range, not
    // wrap round.
    Mouse(bar, RSystemEvent::MouseMove, 99);
    EXPECT_EQ(bar.GetPosition(), INT32_MAX);
    Mouse(bar, RSystemEvent::MouseMove, 0);
    EXPECT_EQ(bar.GetPosition(), INT32_MIN);
}

TEST_F(ScrollBar, DamagedStateIsTakenIntoRange) {
    RXmlItem state("Bar");
    state.SetAttribute("mmin", "-2147483648");
    state.SetAttribute("mmax", "99999999999");
    state.SetAttribute("pos", "-99999999999");
    state.SetAttribute("pagesize", "-7");
    Bar->LoadState(state);
    // Numbers too large for 32 bits are cut to the nearest limit, and the negative page becomes 0.
    // Loading changes the position without a notification.
    EXPECT_EQ(Bar->GetMinimum(), INT32_MIN);
    EXPECT_EQ(Bar->GetMaximum(), INT32_MAX);
    EXPECT_EQ(Bar->GetPage(), 0);
    EXPECT_EQ(Bar->GetPosition(), INT32_MIN);
    EXPECT_EQ(*Notified, 0);

    Bar->SetRange(0, 50, 20, 5, false);
    RXmlItem saved("Bar");
    EXPECT_TRUE(Bar->SaveState(saved));
    EXPECT_EQ(saved.GetAttribute("pos"), RString("20"));
    EXPECT_EQ(saved.GetAttribute("mmax"), RString("50"));
    EXPECT_FALSE(saved.HasAttribute("increase"));
}

}  // namespace
