/*
 * Checks how a two-dimensional direction is set by mouse, by value, by definition text and by
 * saved state, and that it comes out with length 1 or as zero. The fixture places one editor,
 * shows the window and only then starts counting notifications. Mouse tests aim relative to the
 * editor's centre, because only the direction from there matters.
 */
#include "gui_controls/controls/vector_editor.h"

#include <cmath>

#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

class VectorEditor : public RControlsTest {
protected:
    VectorEditor() {
        // The sides differ by 99 and 39, which halve in whole numbers to the centre (49, 19).
        Editor = &Place<RVector2DEditor>(RRect{10, 10, 109, 49}, "Vector");
        Show();
        Notified = &Count(Editor->OnNotify);
    }

    /// The window point at `offset` from the editor's centre (49, 19).
    RPoint FromCentre(RPoint offset) const { return Editor->GetWindowPosition() + RPoint{49, 19} + offset; }

    RVector2DEditor* Editor;
    int32_t* Notified;
};

TEST_F(VectorEditor, WithoutAValueItPointsRight) {
    EXPECT_EQ(Editor->GetVector(), (RPointF{1, 0}));
    EXPECT_FALSE(Editor->HasValue());
    RXmlItem saved("Vector");
    Editor->SaveState(saved);
    EXPECT_EQ(saved.GetAttribute("x"), RString("1"));
    EXPECT_EQ(saved.GetAttribute("y"), RString("0"));
}

TEST_F(VectorEditor, ClicksAndDragsPointTheHand) {
    // The press alone already sets the vector, and unflipped y grows downwards.
    System.Press(*Window, FromCentre({0, 10}));
    EXPECT_EQ(Editor->GetVector(), (RPointF{0, 1}));
    System.MoveMouse(*Window, FromCentre({30, 0}));
    EXPECT_EQ(Editor->GetVector(), (RPointF{1, 0}));
    // The centre has no direction, so the result is zero and not the default (1, 0).
    System.MoveMouse(*Window, FromCentre({0, 0}));
    EXPECT_EQ(Editor->GetVector(), (RPointF{0, 0}));
    System.Release(*Window, FromCentre({0, 0}));
    // One press and two moves; the release at the same point adds nothing.
    EXPECT_EQ(*Notified, 3);
    EXPECT_TRUE(Editor->HasValue());

    // Moves without the button change nothing, nor do they after the capture was lost; flipped, y grows upwards.
    System.Press(*Window, FromCentre({0, 0}));
    System.TakeCaptureAway();
    System.MoveMouse(*Window, FromCentre({30, 0}));
    EXPECT_EQ(Editor->GetVector(), (RPointF{0, 0}));
    System.MoveMouse(*Window, FromCentre({30, 0}));
    EXPECT_EQ(Editor->GetVector(), (RPointF{0, 0}));
    Editor->SetFlipped(true);
    System.Click(*Window, FromCentre({0, 10}));
    EXPECT_EQ(Editor->GetVector(), (RPointF{0, -1}));
}

TEST_F(VectorEditor, ValuesAreNormalisedAndBoundVectorsChangedInPlace) {
    // 3 and 4 have length 5, hence 0.6 and 0.8, with either separator.
    const struct {
        const char* Text;
        RPointF Vector;
    } definitions[] = {{"3,4", {0.6, 0.8}}, {"3;4", {0.6, 0.8}}, {"5", {1, 0}}};
    for (const auto& test : definitions) {
        RXmlItem definition("vector2deditor");
        definition.SetAttribute("value", test.Text);
        auto& editor = Window->Add<RVector2DEditor>();
        editor.ReadDefinition(definition);
        EXPECT_EQ(editor.GetVector(), test.Vector) << test.Text;
        Window->DeleteChild(editor);
    }

    RPointF outside{0, -2};
    // Given a pointer, the editor works on the caller's variable and normalises it at once.
    Editor->SetValue(&outside);
    EXPECT_EQ(outside, (RPointF{0, -1}));
    System.Click(*Window, FromCentre({-20, 0}));
    EXPECT_EQ(outside, (RPointF{-1, 0}));
    // An empty value ends the binding: the default comes back, not the (-1, 0) still in outside.
    Editor->SetValue({});
    EXPECT_EQ(Editor->GetVector(), (RPointF{1, 0}));
}

TEST_F(VectorEditor, DamagedStateKeepsTheDirection) {
    Editor->SetValue(RPointF{0, 1});
    RXmlItem state("Vector");
    // Too large for a double; the expected x is the 0 the editor already had.
    state.SetAttribute("x", "1e999");
    state.SetAttribute("y", "nan-ish");
    Editor->LoadState(state);
    EXPECT_EQ(Editor->GetVector(), (RPointF{0, 0}));  // A text without a number reads as 0.
    state.SetAttribute("x", "-1e999");
    state.SetAttribute("y", "1e308");
    Editor->LoadState(state);
    EXPECT_EQ(Editor->GetVector(), (RPointF{0, 1}));
    state.SetAttribute("x", "1e308");
    // Squaring 1e308 overflows, so a plain sum of squares would give an infinite length and not
    // the expected 0.707 for each part.
    state.SetAttribute("y", "1e308");
    Editor->LoadState(state);
    EXPECT_NEAR(Editor->GetVector().X, std::sqrt(0.5), 1e-12);
    EXPECT_EQ(*Notified, 0);
}

}  // namespace
