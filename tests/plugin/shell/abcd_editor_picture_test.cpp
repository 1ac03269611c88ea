/*
 * Takes pictures of the morphing window and of the progress window for the automatic gain, then
 * runs the morph command through its two dialogs. A modal dialog holds up the code that opens it,
 * so the answers are queued as script steps before the command is given. Each step finds its
 * window by searching the top windows for the right type.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "gui/core/windows.h"
#include "plugin/shell/abcd_editor.h"
#include "plugin/shell/automatic_gain.h"
#include "plugin/shell/header_bar.h"
#include "support/plugin/shell/editor_fixture.h"
#include "support/plugin/test_plugin.h"

namespace {

class MorphAndGainPictures : public EditorTest {};

TEST_F(MorphAndGainPictures, TheMorphingWindowAndTheGainsProgress) {
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    {
        const auto window = MakeWindow<RABCDEditor>(editor, *plugin);
        // Shown modeless, so the call returns and the test can move the point and take pictures
        // itself.
        window->ShowModeless(editor);
        System->ProcessMessages();
        window->MoveTo({0.3, 0.65});
        // The handle's place is asked for after the move; a place taken earlier would put the
        // mouse where the handle no longer is.
        System->MoveMouse(*window, window->GetHandleCenter());
        System->SavePicture(*window, "abcd_editor");
        // At a corner the point lies on the corner's letter.
        window->MoveTo({0, 0});
        System->SavePicture(*window, "abcd_editor_corner");
        window->CloseWindow();
    }
    bool saved = false;
    // The picture is taken from inside the callback, while the computation is still going on. The
    // flag keeps it to one picture and later proves that the progress window was shown.
    RComputeAutomaticGain(*plugin, *editor, [&](int32_t) {
        if (saved) return;
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* progress = dynamic_cast<RProgressWindow*>(top); progress && progress->IsShown()) {
                System->SavePicture(*progress, "automatic_gain_progress");
                saved = true;
            }
        }
    });
    EXPECT_TRUE(saved);

    // Ok on slot A asks whether to move to E.
    System->Script([] {
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* window = dynamic_cast<RABCDEditor*>(top); window && window->IsOpenAsDialog()) {
                window->EndModal(RModalValue::Ok);
            }
        }
    });
    // Meant for the question that follows the Ok of the first step, so the two steps must be
    // queued in this order.
    System->Script([this] {
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* box = dynamic_cast<RMessageDialogWindow*>(top); box && box->IsOpenAsDialog()) {
                System->SavePicture(*box, "abcd_editor_question");
                box->EndModal(RModalValue::No);
            }
        }
    });
    editor->GetHeaderBar()->OnPresetMorph();
    // No step left over means that both were run; a dialog that never came would leave its step
    // waiting.
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    plugin.reset();
}

}  // namespace
