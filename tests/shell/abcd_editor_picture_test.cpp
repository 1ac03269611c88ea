#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "graphics/bitmap.h"
#include "graphics/color.h"
#include "graphics/font.h"
#include "gui_core/style.h"
#include "gui_core/windows.h"
#include "shell/abcd_editor.h"
#include "shell/automatic_gain.h"
#include "shell/header_bar.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

class MorphAndGainPictures : public EditorTest {
protected:
    /// How much of black lies over the box's own colour in `pixel`, in 255ths, by its darkest channel.
    static int32_t BlackCoverage(RColor pixel, RColor box) {
        const auto covered = [](uint8_t shown, uint8_t under) {
            return under == 0 ? 0 : 255 - std::min<int32_t>(shown, under) * 255 / under;
        };
        return std::min({covered(pixel.Red, box.Red), covered(pixel.Green, box.Green), covered(pixel.Blue, box.Blue)});
    }

    /// Each corner's letter is opaque black at the left and the bottom of its box, and the point has no ring beyond
    /// its own circle. A small letter's smoothed strokes need not reach pure black anywhere, so the letter is what
    /// black covers at least half of, and opaque where some pixel of it is nearly pure black.
    void ExpectLettersAndPointAsDrawn(RABCDEditor& window) {
        const RBitmap picture = System->Capture(window);
        const RRect square = window.GetSquare();
        constexpr int32_t kInset = RABCDEditor::kInset;
        constexpr int32_t kInk = 128;
        constexpr int32_t kOpaque = 224;
        // 17 pixels at 100 %, and as many more or fewer as the size factor makes of them.
        const int32_t farX = window.GetStyle().ScaleX(17) - 1;
        const int32_t farY = window.GetStyle().ScaleY(17) - 1;
        const RRect content{square.Left - kInset, square.Top - kInset, square.Right + kInset, square.Bottom + kInset};
        const RRect boxes[] = {
            {content.Left, content.Top, content.Left + farX, content.Top + farY},
            {content.Right - farX, content.Top, content.Right, content.Top + farY},
            {content.Left, content.Bottom - farY, content.Left + farX, content.Bottom},
            {content.Right - farX, content.Bottom - farY, content.Right, content.Bottom},
        };
        // A line taller than its box would start at the box's top: bottom alignment needs the line to fit.
        const RFont* font = window.GetStyle().GetFont(window.GetFont(), &window, window.GetDrawState());
        ASSERT_NE(font, nullptr);
        EXPECT_LE(font->GetLineHeight(), farY + 1);
        for (const RRect& box : boxes) {
            // The letter stands left and bottom, so the box's top right corner shows the box's own colour.
            const RColor under = picture.GetPixel(box.Right, box.Top);
            int32_t left = box.Right;
            int32_t right = box.Left;
            int32_t bottom = box.Top;
            int32_t darkest = 0;
            for (int32_t y = box.Top; y <= box.Bottom; ++y) {
                for (int32_t x = box.Left; x <= box.Right; ++x) {
                    const int32_t coverage = BlackCoverage(picture.GetPixel(x, y), under);
                    darkest = std::max(darkest, coverage);
                    if (coverage < kInk) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
            ASSERT_LE(left, right) << "no letter at " << box.Left << ", " << box.Top;
            EXPECT_GE(darkest, kOpaque) << "no opaque black at " << box.Left << ", " << box.Top;
            // Further left than centred, and nearer the bottom than the top.
            EXPECT_LT(left - box.Left, box.Right - right) << box.Left << ", " << box.Top;
            EXPECT_GT(bottom - box.Top, box.Bottom - bottom) << box.Left << ", " << box.Top;
        }
        const RPoint point = window.GetHandleCenter();
        EXPECT_EQ(picture.GetPixel(point.X, point.Y - kInset - 1), picture.GetPixel(point.X, point.Y - kInset - 3));
    }

    /// Opens the morphing window beside `editor` with its point held off the corners under the mouse, saves it as
    /// `name` and checks its letters and point.
    auto ShowMorphingWindow(RCustomEditor* editor, RKorvaneAudioEffectPlugin& plugin, const std::string& name) {
        auto window = MakeWindow<RABCDEditor>(editor, plugin);
        window->ShowModeless(editor);
        System->ProcessMessages();
        window->MoveTo({0.3, 0.65});
        System->MoveMouse(*window, window->GetHandleCenter());
        System->SavePicture(*window, name);
        ExpectControlsInsideFrames(*window, name);
        ExpectLettersAndPointAsDrawn(*window);
        return window;
    }
};

// At every size factor the letters stand in their boxes, and the window has that factor's size.
TEST_F(MorphAndGainPictures, TheCornerLettersShowAtEverySizeFactor) {
    for (const int32_t percent : {80, 150, 200}) {
        UseScreen({{1600, 1200}, percent});
        {
            auto plugin = MakeTestPlugin();
            RCustomEditor* editor = OpenEditor(*plugin);
            ASSERT_NE(editor, nullptr);
            const auto window = ShowMorphingWindow(editor, *plugin, "abcd_editor_" + std::to_string(percent));
            const RSize minimal = window->GetMinimalSize();
            EXPECT_GE(minimal.Width, window->GetStyle().ScaleX(300)) << percent;
            EXPECT_GE(window->GetSize().Width, minimal.Width) << percent;
            EXPECT_GE(window->GetSize().Height, minimal.Height) << percent;
            window->CloseWindow();
            CloseEditor(*plugin);
        }
        // The style and its factor are read when the windows start: the next factor needs a fresh start.
        RWindows::Stop();
    }
}

TEST_F(MorphAndGainPictures, TheMorphingWindowAndTheGainsProgress) {
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    {
        const auto window = ShowMorphingWindow(editor, *plugin, "abcd_editor");
        // At a corner the point lies on the corner's letter.
        window->MoveTo({0, 0});
        System->SavePicture(*window, "abcd_editor_corner");
        window->CloseWindow();
    }
    bool saved = false;
    RComputeAutomaticGain(*plugin, *editor, [&](int32_t) {
        if (saved) return;
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* progress = dynamic_cast<RProgressWindow*>(top); progress && progress->IsShown()) {
                System->SavePicture(*progress, "automatic_gain_progress");
                ExpectControlsInsideFrames(*progress, "automatic_gain_progress");
                saved = true;
            }
        }
    });
    EXPECT_TRUE(saved);

    // Ok on slot A asks whether to move to E.
    System->Script([] {
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* window = dynamic_cast<RABCDEditor*>(top); window && window->GetWindowState().IsOpenAsDialog()) {
                window->EndModal(RModalValue::Ok);
            }
        }
    });
    System->Script([this] {
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* box = dynamic_cast<RMessageDialogWindow*>(top); box && box->GetWindowState().IsOpenAsDialog()) {
                System->SavePicture(*box, "abcd_editor_question");
                ExpectControlsInsideFrames(*box, "abcd_editor_question");
                box->EndModal(RModalValue::No);
            }
        }
    });
    editor->GetHeaderBar()->OnPresetMorph();
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    plugin.reset();
}

}  // namespace
