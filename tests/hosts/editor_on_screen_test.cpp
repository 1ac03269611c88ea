// The editor on small screens at every size factor of the style window, in either format: the size that it asks of
// the host leaves room for the host's frame inside the work area, and where its contents need more, they scroll so
// that every control can be reached.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/caption_button.h"
#include "gui_core/panel.h"
#include "gui_core/style.h"
#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "plugin/adapter/korvane_plugin.h"
#include "shell/custom_editor.h"
#include "shell/header_bar.h"
#include "support/core/geometry_printers.h"
#include "support/editors/graphs/label_fit.h"
#include "support/hosts/vst2_host.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

using namespace Vst3;

namespace {

enum class Format { Vst2, Vst3 };

using Case = std::tuple<Format, RSize, int32_t>;

class EditorOnScreen : public EditorTest, public testing::WithParamInterface<Case> {
protected:
    EditorOnScreen() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~EditorOnScreen() override { RSetProductEffect(nullptr); }

    // The screen is set up after the base fixture and before the test creates a plugin, so the
    // size that the plugin reports is already worked out for this screen. The returned name marks
    // the messages and pictures of the case.
    void SetUp() override {
        EditorTest::SetUp();
        ScreenName = UseScreen({std::get<1>(GetParam()), std::get<2>(GetParam())});
    }

    std::string Name() const {
        return std::string(std::get<0>(GetParam()) == Format::Vst2 ? "vst2-" : "vst3-") + ScreenName;
    }

    /// Checks the editor that the host shows at the size that it was told.
    void Check(RAudioPlugin& plugin, RSize reported) {
        const std::string name = Name();
        auto& editor = dynamic_cast<RCustomEditor&>(plugin.GetEditor()->GetWindow());
        System->ProcessMessages();
        System->SavePicture(editor, "editor-on-screen-" + name);
        const RSize largest{WorkArea.GetWidth() - RCustomEditor::kHostFrameMargin.Width,
                            WorkArea.GetHeight() - RCustomEditor::kHostFrameMargin.Height};
        // The qualified call takes RControl's own size, whatever GetSize means in RCustomEditor.
        // It must equal what the host was told, or the host's frame would not match the window.
        EXPECT_EQ(reported, editor.RControl::GetSize()) << name;
        EXPECT_LE(reported.Width, largest.Width) << name;
        EXPECT_LE(reported.Height, largest.Height) << name;
        // Each cut label is added as a failure of its own without ending the check, so one run
        // lists them all.
        for (const RCutLabel& cut : FindCutLabels(editor)) ADD_FAILURE() << name << ": " << cut;

        // The caption's buttons lie inside the editor, "Settings" at its far end.
        for (const auto& button : editor.GetSpecialCaptionButtons()) {
            const RControl* shown = editor.GetStyle().GetCaptionButtonControl(editor, *button);
            ASSERT_NE(shown, nullptr) << name << ": " << button->Name.ToUtf8();
            EXPECT_TRUE(RRect::FromSize({0, 0}, editor.RControl::GetSize())
                            .Contains(RRect::FromSize(shown->GetWindowPosition(), shown->GetSize())))
                << name << ": " << button->Name.ToUtf8();
        }

        // Scrolled to either end, the body shows the corner of its contents there: the first parameter's top left,
        // and the bottom right of the bar below everything.
        RScroller& body = *editor.GetBody();
        const RSize needed = body.GetContainer().GetMinimalSize();
        // Moved from the body's own coordinates to those of the window, so that it can be compared
        // with GetWindowPosition below.
        const RRect visible = body.GetClientRect().Moved(body.GetWindowPosition());
        // A bar belongs only where the contents are larger than the view: at exactly the same size
        // there must be none.
        EXPECT_EQ(body.GetVerticalBar().IsVisible(), needed.Height > visible.GetHeight()) << name;
        EXPECT_EQ(body.GetHorizontalBar().IsVisible(), needed.Width > visible.GetWidth()) << name;
        // A hidden bar is left alone, as its direction already shows everything. The messages are
        // processed before any position is read, so that the controls have moved by then.
        const auto scrollTo = [&](bool end) {
            for (RScrollBar* bar : {&body.GetHorizontalBar(), &body.GetVerticalBar()}) {
                if (bar->IsVisible()) bar->SetPosition(end ? bar->GetMaximum() : bar->GetMinimum(), true);
            }
            System->ProcessMessages();
        };
        const RControl* first = editor.FindControl("Group");
        const RControl* paste = editor.FindControl("paste");
        ASSERT_TRUE(first && paste && paste->GetParent()) << name;
        // The bar itself is reached through its "paste" button, whose parent it is.
        const RControl& last = *paste->GetParent();
        scrollTo(false);
        EXPECT_TRUE(visible.Contains(first->GetWindowPosition())) << name << ": " << first->GetWindowPosition();
        scrollTo(true);
        // The last pixel that still belongs to the bar: at (0, 300) with a size of 100 by 20 that
        // is (99, 319), not (100, 320).
        const RPoint end = last.GetWindowPosition() + RPoint{last.GetWidth() - 1, last.GetHeight() - 1};
        EXPECT_TRUE(visible.Contains(end)) << name << ": " << end << " outside " << visible;
        if (body.GetVerticalBar().IsVisible()) System->SavePicture(editor, "editor-on-screen-" + name + "-end");
        scrollTo(false);
    }

    std::string ScreenName;
};

TEST_P(EditorOnScreen, FitsTheWorkAreaAndScrollsWhatItCannotShow) {
    if (std::get<0>(GetParam()) == Format::Vst2) {
        Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
        ASSERT_NE(effect, nullptr);
        const auto dispatch = [effect](int32_t opcode, void* ptr = nullptr) {
            return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
        };
        Vst2::ERect* rect = nullptr;
        // The size is asked for before the editor opens, as a host does to make its frame. It is
        // copied into `reported` at once, because the rectangle belongs to the plugin.
        ASSERT_EQ(dispatch(Vst2::effEditGetRect, &rect), 1);
        ASSERT_NE(rect, nullptr);
        const RSize reported{rect->right - rect->left, rect->bottom - rect->top};
        ASSERT_EQ(dispatch(Vst2::effEditOpen, &HostWindow), 1);
        // A fatal assertion inside Check returns from Check only, so the closing calls after it
        // still run.
        Check(static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin(), reported);
        dispatch(Vst2::effEditClose);
        dispatch(Vst2::effClose);
        return;
    }
    RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
    ASSERT_NE(adapter, nullptr);
    IEditController& controller = *adapter;
    ASSERT_EQ(controller.initialize(nullptr), kResultOk);
    IPlugView* view = controller.createView("editor");
    ASSERT_NE(view, nullptr);
    ViewRect rect{};
    ASSERT_EQ(view->getSize(&rect), kResultOk);
    ASSERT_EQ(view->attached(&HostWindow, kPlatformTypeHWND), kResultOk);
    Check(adapter->GetPlugin(), {rect.right - rect.left, rect.bottom - rect.top});
    // The view is detached from the host's window before it is released, and it goes before its
    // controller is terminated. The controller's own reference is given up last.
    view->removed();
    view->release();
    controller.terminate();
    controller.release();
}

// Two formats, two screens and four size factors make 2 * 2 * 4 = 16 cases.
INSTANTIATE_TEST_SUITE_P(Screens, EditorOnScreen,
                         testing::Combine(testing::Values(Format::Vst2, Format::Vst3),
                                          testing::Values(RSize{1366, 768}, RSize{1024, 768}),
                                          testing::Values(80, 100, 150, 200)));

}  // namespace
