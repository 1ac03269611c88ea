/*
 * Draws controls and dialogs off screen, saves pictures of them and checks their geometry. The
 * first suite runs over the shipped styles and size factors: each block builds one window, shows
 * it, processes the messages, saves the picture and then looks for controls outside their frames.
 * The second suite starts the window system itself with the default style at a chosen factor and
 * compares the progress bar with the size of its text. Both reach the window system through a
 * `System` pointer, which is usable only while the fixture lives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/message_dialog_window.h"
#include "dialogs/note_window.h"
#include "dialogs/progress_window.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/axis_renderer.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/progress_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/selector.h"
#include "gui_controls/controls/splitter.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/controls/static_axis.h"
#include "gui_controls/controls/vector_editor.h"
#include "gui_controls/controls/zoomer.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/offscreen_window_system.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// Three labels at the ends and in the middle of the strip.
class ThreeMarks : public RAxisRenderer {
public:
    // The labels are made once here. Later layouts only update their size and place, so the vector
    // does not grow while a layout points into it.
    ThreeMarks() {
        for (const char* text : {"0", "50", "100"}) Marks.push_back({RContentData::CreateFromText(text)});
    }

    // Spreads the labels evenly over the strip and ignores the direction and the value range. The
    // `Pixel` of a label is its exact place on the axis, while its `Rect` is where the text goes.
    void ComputeLayout(RDrawer& drawer, const RRect& strip, RDirection, RAxisLayout& layout, int32_t, double,
                       double) override {
        for (size_t i = 0; i < Marks.size(); ++i) {
            RGraphLabel& mark = Marks[i];
            mark.Size = mark.Content->ComputeSize(drawer).Width;
            // The first label falls on the left edge and the last on the right one. A strip that
            // starts at 0 and is 200 wide gives 0, 99.5 and 199.
            mark.Pixel = strip.Left + (strip.GetWidth() - 1) * static_cast<double>(i) / 2;
            // Centres the text on its pixel, then pushes it back into the strip. With a strip from
            // 0 to 199 and a text 20 wide, the lefts -10, 89 and 189 become 0, 89 and 180, so the
            // last text ends exactly at 199. A text must not be wider than the strip, as
            // std::clamp needs a lower bound that does not exceed the upper one.
            const int32_t left =
                std::clamp(static_cast<int32_t>(mark.Pixel) - mark.Size / 2, strip.Left, strip.Right - mark.Size + 1);
            mark.Rect = {left, strip.Top, left + mark.Size - 1, strip.Bottom - 3};
            // The layout gets the address of an element of `Marks`, so this object has to outlive
            // the layout.
            layout.Labels.push_back(&mark);
        }
    }

    std::vector<RGraphLabel> Marks;
};

/// The controls and the two modeless dialogs in each shipped style at each size factor, for a person to look at in the
/// build folder's "pictures". No control lies outside its frame.
class ShippedStyles : public RShippedStyleAtFactorTest {};

// Each block has a scope of its own, so its window is destroyed before the next one is made.
TEST_P(ShippedStyles, ControlsAndDialogsDraw) {
    // Declared before the window, and so destroyed after it: the axis control keeps using this
    // renderer through a pointer.
    ThreeMarks marks;
    {
        auto window = MakeWindow<RTestWindow>("Controls", RSize{420, 330});
        window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        auto& column = window->AddLayout<RLayoutVertical>();
        auto& selector = column.Add<RSelector>("Selector");
        for (const char* item : {"Left", "Middle", "Right"}) selector.AddItem(RContentData::CreateFromText(item));
        selector.AttachValue(RValueStorage<int32_t>(1), false);
        selector.Placement.Ratio.Y = 0;
        auto& zoomer = column.Add<RZoomer>("Zoomer", RDirection::Horizontal, 0.0, 1.0, RZoomer::AllButtons, 1e-8);
        zoomer.ZoomIn(false);
        zoomer.Placement.Ratio.Y = 0;
        column.Add<RProgressBar>("Progress", 0.0, 100.0, 42.0);
        auto& axis = column.Add<RStaticAxis>("Axis", &marks);
        axis.MinimalClientSize = {200, 20};
        axis.Placement.Ratio.Y = 0;
        auto& splitter = column.Add<RSplitter>("Splitter", true);
        splitter.SetPanes(2, 1);
        auto& vector = splitter.Add<RVector2DEditor>("Vector", RPointF{0.6, -0.8});
        vector.Placement.Ratio = {50, 100};
        auto& scroller =
            splitter.Add<RScroller>("Scroller", RScroller::HorizontalBar | RScroller::VerticalBar, RControlType::Panel);
        // The text asks for a fixed 300 by 200, to give the scroller something larger than its
        // view.
        scroller.GetContainer()
            .Add<RStaticMultiLine>("Text", "A long text in a scroller that is larger than its view")
            .MinimalClientSize = {300, 200};
        // The controls are already children of the splitter; this gives them their panes, side by
        // side in the single row.
        splitter.SetPane(0, 0, &vector);
        splitter.SetPane(1, 0, &scroller);
        scroller.InvalidateOnChange();
        window->Show();
        System->ProcessMessages();
        System->SavePicture(*window, PictureName("controls"));
        ExpectControlsInsideFrames(*window, PictureName("controls"));
        EXPECT_GT(System->Capture(*window).GetWidth(), 0);
    }
    {
        RMessageDialogWindow box(
            nullptr, "Question",
            RContentData::CreateFromText("Are you sure you want to rewrite the file? Its contents will be lost."),
            RContentData::CreateFromStdBitmap(RStdBitmap::Question), 2, 0);
        box.GetButton(0).SetContent(RContentData::CreateFromTextAndIcon("Yes", RStdIcon::Ok));
        box.GetButton(1).SetContent(RContentData::CreateFromTextAndIcon("No", RStdIcon::Close));
        box.Show();
        System->ProcessMessages();
        System->SavePicture(box, PictureName("question"));
        ExpectControlsInsideFrames(box, PictureName("question"));
        box.CloseWindow();
    }
    {
        RProgressWindow progress(RContentData::CreateFromText("Analysing audio..."), nullptr, 0, 40, 0, true);
        progress.ShowModeless();
        progress.SetProgress(17);
        System->ProcessMessages();
        System->SavePicture(progress, PictureName("progress"));
        ExpectControlsInsideFrames(progress, PictureName("progress"));
        // The bound is scaled by the style, so the same number serves at each size factor.
        EXPECT_GT(progress.GetWidth(), progress.GetStyle().ScaleX(250));
    }
    {
        auto information = RContentData::CreateFromTextAndStdBitmap(
            "You can use this form to contact us directly. Tell us your notes, opinions, ideas or bugs.",
            RStdBitmap::Notice);
        // The flags are changed on the object that MakeUnique() returns, and before the window
        // receives the content.
        information.MakeUnique().TextFlags = RTextFlags::Justify | RTextFlags::VCenter;
        RNoteWindow note(nullptr, "note", {}, information);
        note.GetEMailEdit().SetText("me@home.example");
        note.GetNoteEdit().SetText("The analysis found the room microphone 37 samples late.");
        note.Show();
        System->ProcessMessages();
        System->SavePicture(note, PictureName("note"));
        ExpectControlsInsideFrames(note, PictureName("note"));
        EXPECT_GE(note.GetNoteEdit().GetWidth(), note.GetStyle().ScaleX(300));
        note.CloseWindow();
    }
    {
        RNoteWindowWithAttachement preset("SendPreset", {});
        preset.GetEMailEdit().SetText("me@home.example");
        preset.Show();
        System->ProcessMessages();
        System->SavePicture(preset, PictureName("submit-preset"));
        ExpectControlsInsideFrames(preset, PictureName("submit-preset"));
        EXPECT_GE(preset.GetNameEdit().GetWidth(), preset.GetStyle().ScaleX(100));
        preset.CloseWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedStyles, R_SHIPPED_STYLES_AT_FACTORS);

}  // namespace

namespace {

/// The shipped default style at a size factor.
class ProgressAtFactor : public testing::TestWithParam<const char*> {
protected:
    // Starts the window system with a style whose size factor is the test parameter. The
    // attributes are set before the start because the style reads its factor at that point.
    ProgressAtFactor() {
        auto style = std::make_unique<RTexturedStyle>();
        const std::vector<uint8_t> bytes = ReadFixture("styles/Default.rrf");
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        style->GetResources().SetAttribute("ResizeX"_s, GetParam());
        style->GetResources().SetAttribute("ResizeY"_s, GetParam());
        auto system = std::make_unique<ROffscreenWindowSystem>();
        // The plain pointer is taken first, since the next line moves the ownership away.
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
    }
    // Ends what the constructor started, so that the next parameter can start a window system with
    // its own factor.
    ~ProgressAtFactor() override { RWindows::Stop(); }

    // Not owned; valid until RWindows::Stop().
    ROffscreenWindowSystem* System = nullptr;
};

// The percentage is one line centred in the bar: the bar holds the whole line, so the text crosses neither edge.
TEST_P(ProgressAtFactor, ThePercentageSitsInsideTheBar) {
    RProgressWindow progress(RContentData::CreateFromText("Analysing audio..."), nullptr, 0, 40, 0, true);
    progress.ShowModeless();
    progress.SetProgress(7);
    System->ProcessMessages();
    System->SavePicture(progress, "progress-" + std::string(GetParam()));
    const RProgressBar& bar = progress.GetBar(0);
    const std::unique_ptr<RDrawer> drawer = bar.CreateMeasuringDrawer();
    // Measures the longest percentage instead of the one shown at progress 7, so the bar has room
    // for whatever value it comes to show. The bar's own measuring drawer is used for this.
    const RSize text =
        RContentData::CreateFromText("100%", RTextFlags::Center | kCaptionTextFlags)->ComputeSize(*drawer);
    EXPECT_GE(bar.GetClientRect().GetHeight(), text.Height);
    EXPECT_GE(bar.GetClientRect().GetWidth(), text.Width);
}

// The parameters are strings because they serve both as attribute values and as the end of the
// picture name, as in "progress-2".
INSTANTIATE_TEST_SUITE_P(Factors, ProgressAtFactor, testing::Values("1", "2"));

}  // namespace
