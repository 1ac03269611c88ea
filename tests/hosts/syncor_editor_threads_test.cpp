// The product's own editor, in both formats, while audio plays and states load: the meters are fed from the audio
// thread while the GUI thread opens, resizes, rebuilds and closes the editor.

#include <gtest/gtest.h>

#include <vector>

#include "hosts/plugin_object.h"
#include "support/core/busy_thread.h"
#include "support/hosts/plugin_sessions.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

using namespace Vst3;

namespace {

// Twelve rounds take each pairing of the remainders by 3 and by 2 twice, and rebuild the editor in
// rounds 3, 7 and 11.
constexpr int32_t kRounds = 12;
constexpr int32_t kFrames = 256;

class SyncorEditorThreads : public EditorTest {
protected:
    SyncorEditorThreads() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~SyncorEditorThreads() override { RSetProductEffect(nullptr); }
};

TEST_F(SyncorEditorThreads, Vst3) {
    // Declared outside the inner block, so the session outlives both threads that use it.
    Vst3Session session(kFrames);
    {
        // Used by the audio lambda alone, so it needs no lock.
        int64_t position = 0;
        const BusyThread audio([&] {
            std::vector<float> in(kFrames);
            // A square wave of 97 samples, 48 at 0.5 and 49 at 0, gives the meters a changing
            // signal. Adding the position keeps the wave unbroken from block to block.
            for (int32_t frame = 0; frame < kFrames; ++frame) in[frame] = 0.5f * ((position + frame) % 97 < 48);
            ProcessContext context{};
            context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
            context.sampleRate = 48000.0;
            context.tempo = 120.0;
            context.projectTimeSamples = position;
            position += kFrames;
            session.ProcessStereo(in, &context);
        });
        const BusyThread states([&] { session.LoadSavedState(); });
        for (int32_t round = 0; round < kRounds; ++round) {
            IPlugView* view = session.Controller.createView("editor");
            ASSERT_NE(view, nullptr);
            ViewRect size{};
            ASSERT_EQ(view->getSize(&size), kResultOk);
            ASSERT_EQ(view->attached(&HostWindow, kPlatformTypeHWND), kResultOk);
            if (System) System->AdvanceTime(120);
            // Round 5 asks for 80 more in width and 30 more in height, round 6 for the size
            // unchanged.
            ViewRect larger{0, 0, size.right + 40 * (round % 3), size.bottom + 30 * (round % 2)};
            // May alter the rectangle, so it comes before onSize, which gets the size the view
            // accepts.
            view->checkSizeConstraint(&larger);
            view->onSize(&larger);
            if (System) System->AdvanceTime(60);
            if (round % 4 == 3) {
                // Rebuilt while still attached, with audio and state loading going on.
                EXPECT_TRUE(session.Adapter->GetPlugin().RebuildEditor());
            }
            view->removed();
            view->release();
        }
    }
}

TEST_F(SyncorEditorThreads, Vst2) {
    Vst2Session session;
    RAudioPlugin& plugin = session.GetPlugin();
    {
        const BusyThread audio([&] { session.ProcessSteady(kFrames); });
        const BusyThread states([&] { session.LoadSavedChunk(); });
        for (int32_t round = 0; round < kRounds; ++round) {
            // The plug-in sets this pointer to a rectangle of its own; the size is asked for
            // before the editor opens.
            Vst2::ERect* rect = nullptr;
            ASSERT_EQ(session.Dispatch(Vst2::effEditGetRect, 0, &rect), 1);
            ASSERT_EQ(session.Dispatch(Vst2::effEditOpen, 0, &HostWindow), 1);
            session.Dispatch(Vst2::effEditIdle);
            if (System) System->AdvanceTime(120);
            // Just the width varies here, by 0, 40 or 80.
            plugin.ResizeEditor({rect->right + 40 * (round % 3), rect->bottom});
            session.Dispatch(Vst2::effEditIdle);
            if (round % 4 == 3) {
                EXPECT_TRUE(plugin.RebuildEditor());
            }
            session.Dispatch(Vst2::effEditClose);
        }
    }
}

}  // namespace
