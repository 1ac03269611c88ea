// The editor comes and goes on the host's GUI thread while its audio thread plays and another thread saves and loads
// the state, in both formats.

#include <gtest/gtest.h>

#include <vector>

#include "support/core/busy_thread.h"
#include "support/hosts/editor_shell.h"
#include "support/hosts/plugin_sessions.h"

using namespace Vst3;

namespace {

// With 25 rounds and a rebuild whenever round % 5 is 4, the editor is rebuilt five times, in
// rounds 4, 9, 14, 19 and 24.
constexpr int32_t kRounds = 25;
constexpr int32_t kFrames = 64;

class EditorThreads : public EditorHostTest {};

TEST_F(EditorThreads, Vst3ViewsWhileAudioPlaysAndStatesLoad) {
    Vst3Session session(kFrames);
    {
        // Both threads are declared after the session they use, so they are destroyed before it,
        // also when a failed ASSERT leaves the test early.
        const BusyThread audio([&] {
            std::vector<float> in(kFrames, 0.25f);
            session.ProcessStereo(in);
        });
        // Loading and saving take turns on this one thread, so they overlap with the audio and the
        // editor but not with each other.
        const BusyThread states([&] {
            session.LoadSavedState();
            FakeVst3::Stream written;
            session.Component.getState(&written);
        });
        // Its address is passed as the parent window. It outlives the views, since each one is
        // removed within its round.
        int32_t host = 0;
        for (int32_t round = 0; round < kRounds; ++round) {
            IPlugView* view = session.Controller.createView("editor");
            ASSERT_NE(view, nullptr);
            ViewRect size{};
            EXPECT_EQ(view->getSize(&size), kResultOk);
            EXPECT_EQ(view->attached(&host, kPlatformTypeHWND), kResultOk);
            // Round 0 asks for the size the view already has, and round 24 for 24 more in each
            // direction.
            ViewRect larger{0, 0, size.right + round, size.bottom + round};
            view->onSize(&larger);
            if (round % 5 == 4) {
                EXPECT_TRUE(session.Adapter->GetPlugin().RebuildEditor());
            }
            view->removed();
            view->release();
        }
    }
}

TEST_F(EditorThreads, Vst2EditorWhileAudioPlaysAndChunksLoad) {
    Vst2Session session;
    RAudioPlugin& plugin = session.GetPlugin();
    {
        const BusyThread audio([&] { session.ProcessSteady(kFrames); });
        const BusyThread states([&] { session.LoadSavedChunk(); });
        int32_t host = 0;
        for (int32_t round = 0; round < kRounds; ++round) {
            // The plug-in points this at a rectangle of its own, which is read below while the
            // editor is open.
            Vst2::ERect* rect = nullptr;
            EXPECT_EQ(session.Dispatch(Vst2::effEditGetRect, 0, &rect), 1);
            EXPECT_EQ(session.Dispatch(Vst2::effEditOpen, 0, &host), 1);
            session.Dispatch(Vst2::effEditIdle);
            plugin.GetEditor()->SetSize({rect->right + round, rect->bottom + round});
            // The rebuild comes before effEditClose, so it replaces the content of an open editor.
            if (round % 5 == 4) {
                EXPECT_TRUE(plugin.RebuildEditor());
            }
            session.Dispatch(Vst2::effEditClose);
        }
    }
}

}  // namespace
