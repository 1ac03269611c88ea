#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "core/event.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/progress_bar.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "support/core/printers.h"
#include "support/gui_core/gui_fixture.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_editor_fixture.h"
#include "support/syncor/syncor_track.h"
#include "syncor/editor/syncor_editor.h"
#include "syncor/editor/syncor_reduction_display.h"
#include "syncor/syncor_audio_effect_plugin.h"

// "Analyse" waits on the GUI thread while the audio threads capture and measure. These tests play the tracks on a
// thread of their own, as a host does, and click the button in the editor.

namespace {

using namespace std::chrono_literals;
using Syncor = SyncorAudioEffectPlugin;

/// 1 ms.
constexpr int32_t kOffset = 48;

/// Plays the tracks from the start on a thread of its own, a few times faster than real time, and then stops the
/// transport.
class Transport {
public:
    explicit Transport(std::vector<SyncorTrack*> tracks) : Tracks(std::move(tracks)) {}
    ~Transport() { Stop(); }

    void Start() {
        Thread = std::thread([this] {
            const auto length = static_cast<int64_t>(Tracks[0]->Input[0].size());
            while (!Stopping) {
                const int64_t at = Played + kBlock <= length ? Played.load() : -1;
                for (SyncorTrack* track : Tracks) track->Process(at, kBlock);
                if (at >= 0) Played += kBlock;
                std::this_thread::sleep_for(1ms);
            }
        });
    }

    void Stop() {
        Stopping = true;
        if (Thread.joinable()) Thread.join();
        Stopping = false;
    }

    /// Plays on the calling thread, block by block, while `more` answers true and audio is left. Called from inside
    /// the wait of "Analyse", it completes a capture in one of the wait's rounds however slow the machine is.
    template <typename More>
    void PlayWhile(More more) {
        const auto length = static_cast<int64_t>(Tracks[0]->Input[0].size());
        while (more() && Played + kBlock <= length) {
            for (SyncorTrack* track : Tracks) track->Process(Played, kBlock);
            Played += kBlock;
        }
    }

    /// Waits until `samples` more have been played.
    void Await(int64_t samples) const {
        const int64_t until = Played + samples;
        while (Played < until) std::this_thread::sleep_for(5ms);
    }

    std::atomic<int64_t> Played = 0;

private:
    std::vector<SyncorTrack*> Tracks;
    std::atomic<bool> Stopping = false;
    std::thread Thread;
};

/// Runs `gone` on the GUI thread while "Analyse" waits, as a host that closes the editor, removes the instance or adds
/// a track from its own message.
class Interruption {
public:
    Interruption(Syncor& effect, std::function<void()> gone) : Gone(std::move(gone)) {
        Event.Connect([this] { Gone(); });
        Thread = std::thread([this, &effect] {
            while (!effect.IsCapturing()) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(300ms);
            Event.Post({nullptr});
        });
    }
    ~Interruption() { Thread.join(); }

private:
    std::function<void()> Gone;
    REvent<> Event;
    std::thread Thread;
};

class SyncorAnalyse : public SyncorEditorFixture {
protected:
    SyncorAnalyse()
        : Source(Noise(static_cast<size_t>(kRate * 30))),
          Early(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{Source})),
          Late(kRate, {Delayed(Source, kOffset)}) {}

    ~SyncorAnalyse() override {
        Playing.Stop();
        if (Early && Window) Close();
    }

    void Open() { SyncorEditorFixture::Open(Early->GetEffect(), {700, 460}); }

    void ClickAnalyse() {
        RControl& button = *Effect->GetEditor()->GetAnalyseButton();
        System.Click(*Window, button.GetWindowPosition() + RPoint{6, 6});
    }

    /// The progress window of "Analyse", or null.
    static RProgressWindow* FindProgress() {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* progress = dynamic_cast<RProgressWindow*>(window)) return progress;
        }
        return nullptr;
    }

    static RMessageDialogWindow* FindBox() {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* box = dynamic_cast<RMessageDialogWindow*>(window)) return box;
        }
        return nullptr;
    }

    /// Has the next box that opens read into `shown`, as the box shows its text, and then closed with Enter.
    void ReadTheBoxInto(RString& shown) {
        System.Script([this, &shown] {
            RMessageDialogWindow* box = FindBox();
            ASSERT_NE(box, nullptr);
            auto* message = dynamic_cast<RControlContent*>(box->FindControl("Info"));
            ASSERT_NE(message, nullptr);
            shown = message->GetShownContent()->GetText();
            System.PressKey(RKey::Enter);
        });
    }

    /// The level in dB of the deepest pixel of the blue curve near the frequency: the plot spans -40 to 0 dB.
    double DeepestBlue(double hertz) {
        SyncorReductionDisplay& graph = *Effect->GetEditor()->GetGraphDisplay();
        Effect->ProcessUpdate();
        const RBitmap image = System.Capture(*Window);
        const RRect& plot = graph.GetPlotRect();
        const RPoint origin = graph.GetWindowPosition();
        const RPointF centre = graph.GetReductionGraphs().Graphs[0].Map(std::log10(hertz), 0.0);
        int32_t deepest = plot.Top - 1;
        for (auto x = static_cast<int32_t>(std::lround(centre.X)) - 2; x <= std::lround(centre.X) + 2; ++x) {
            for (int32_t y = plot.Top; y <= plot.Bottom; ++y) {
                const RColor pixel = image.GetPixel(origin.X + x, origin.Y + y);
                if (pixel.Blue - pixel.Red > 60 && pixel.Blue - pixel.Green > 40) deepest = std::max(deepest, y);
            }
        }
        return 40.0 * (plot.Bottom - deepest) / (plot.Bottom - plot.Top) - 40.0;
    }

    Signal Source;
    std::unique_ptr<SyncorTrack> Early;
    SyncorTrack Late;
    Transport Playing{{Early.get(), &Late}};
};

TEST_F(SyncorAnalyse, NotchesOfTracks1msApartFlattenOnceMeasured) {
    Open();
    Playing.Start();
    Playing.Await(static_cast<int64_t>(kRate));
    // The sum of two tracks 1 ms apart cancels at 500 Hz, 1500 Hz and so on, and adds up between.
    EXPECT_LT(DeepestBlue(500), -20);
    EXPECT_LT(DeepestBlue(1500), -20);
    EXPECT_LT(DeepestBlue(2500), -20);
    EXPECT_GT(DeepestBlue(1000), -3);
    EXPECT_GT(DeepestBlue(2000), -3);

    {
        // The host plays on through the wait, at whatever speed the machine allows.
        Interruption finishing(*Effect, [&] {
            Playing.Stop();
            Playing.PlayWhile([&] { return Effect->IsCapturing(); });
            Playing.Start();
        });
        ClickAnalyse();
    }
    // The analysis ended the wait: no box was shown, and the progress window is gone.
    EXPECT_EQ(Effect->GetAnalysisState(), Syncor::AnalysisState::Measured);
    EXPECT_EQ(FindProgress(), nullptr);
    EXPECT_EQ(Effect->GetComputedDelay(), kOffset);
    EXPECT_GE(Effect->GetLogViewText().Find(RString(">48</l3> samples")), 0);
    EXPECT_GE(Effect->GetLogViewText().Find(RString(">1.00</l3> ms")), 0);

    Playing.Await(static_cast<int64_t>(2 * kRate));
    for (const double hertz : {100.0, 500.0, 1000.0, 1500.0, 2500.0, 7000.0, 15000.0}) {
        EXPECT_GT(DeepestBlue(hertz), -3) << hertz;
    }
}

TEST_F(SyncorAnalyse, AStoppedTransportGetsItsInformationBox) {
    Open();
    bool asked = false;
    System.Script([&] {
        RMessageDialogWindow* box = FindBox();
        ASSERT_NE(box, nullptr);
        RProgressWindow* progress = FindProgress();
        ASSERT_NE(progress, nullptr);
        // Over the progress window, which the editor's window owns; its bar was full after half the wait.
        EXPECT_EQ(box->GetWindowState().GetOwner(), progress);
        EXPECT_EQ(progress->GetWindowState().GetOwner(), Window.get());
        EXPECT_EQ(progress->GetProgress(), 40.0);
        EXPECT_EQ(progress->GetBar(0).GetMaximum(), 40.0);
        EXPECT_EQ(progress->GetInfo(0).GetShownContent()->GetText(), RString("Analysing audio..."));
        EXPECT_FALSE(progress->GetCancelButton().IsVisible());
        auto* message = dynamic_cast<RControlContent*>(box->FindControl("Info"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetShownContent()->GetText(),
                  RString("Analysis has not been done. Please ensure you activate playback first."));
        asked = true;
        System.PressKey(RKey::Enter);
    });
    const auto start = std::chrono::steady_clock::now();
    ClickAnalyse();
    EXPECT_TRUE(asked);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 7900ms);
    EXPECT_EQ(FindProgress(), nullptr);
    // The tracks go on waiting for the transport, and the analysis completes once it plays.
    EXPECT_TRUE(Effect->IsCapturing());
    Playing.Start();
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (Effect->IsCapturing() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(Effect->GetAnalysisState(), Syncor::AnalysisState::Measured);
    EXPECT_EQ(Effect->GetComputedDelay(), kOffset);
}

TEST_F(SyncorAnalyse, TheBoxNamesEveryTrackLeftOut) {
    SyncorTrack unrelated(kRate, {Noise(Source.size(), 99)});
    std::unique_ptr<SyncorTrack> added;
    Transport playing{{Early.get(), &Late, &unrelated}};
    Open();
    RString shown;
    ReadTheBoxInto(shown);
    {
        // The host adds a track to the group after the press, and then plays the others until the capture is done.
        Interruption adding(*Effect, [&] {
            added = std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{Source});
            playing.PlayWhile([&] { return Effect->IsCapturing(); });
        });
        ClickAnalyse();
    }
    EXPECT_EQ(shown.ToUtf8(),
              "2 of 4 tracks of the group were measured.\n"
              "Track 3: no signal in common with the other tracks.\n"
              "Track 4: added during the analysis.\n"
              "Track 1 was the reference track.");
    EXPECT_EQ(Effect->GetComputedDelay(), kOffset);
    ASSERT_NE(added, nullptr);
    for (SyncorTrack* track : {&unrelated, added.get()}) {
        EXPECT_GE(track->GetEffect().GetLogViewText().Find(RString("Not measured")), 0);
    }
}

TEST_F(SyncorAnalyse, TheBoxSaysWhatStoppedThePlayingCapture) {
    Open();
    RString shown;
    ReadTheBoxInto(shown);
    {
        // The host plays a second of the three that the capture needs, and then calls the tracks no more.
        Interruption stopping(*Effect, [&] {
            Playing.Start();
            Playing.Await(static_cast<int64_t>(kRate));
            Playing.Stop();
        });
        ClickAnalyse();
    }
    EXPECT_EQ(shown, RString("Analysis has not been done: playback stopped before enough audio was captured."));
    EXPECT_TRUE(Effect->IsCapturing());
}

TEST_F(SyncorAnalyse, ClosingTheEditorEndsTheWait) {
    Open();
    const auto start = std::chrono::steady_clock::now();
    {
        Interruption closing(*Effect, [this] { Close(); });
        ClickAnalyse();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(Window, nullptr);
    EXPECT_EQ(FindProgress(), nullptr);
    EXPECT_EQ(FindBox(), nullptr);
    // The capture goes on without an editor.
    EXPECT_TRUE(Effect->IsCapturing());
}

TEST_F(SyncorAnalyse, RemovingTheInstanceEndsTheWait) {
    Open();
    {
        Interruption removing(*Effect, [this] {
            Close();
            Early.reset();
        });
        ClickAnalyse();
    }
    EXPECT_EQ(FindProgress(), nullptr);
    // The other track plays on alone.
    Late.Process(0, kBlock);
    EXPECT_TRUE(Late.GetEffect().IsCapturing());
}

}  // namespace
