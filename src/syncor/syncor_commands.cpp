#include <bit>

#include "core/entry_guard.h"
#include "core/thread.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "syncor/syncor_audio_effect_plugin.h"

// The editor's three commands act on the whole group. They run on the GUI thread while the audio threads go on; each
// finds the group afresh under the process-wide lock, since tracks may come and go at any time.

namespace {

/// A capture holds half as many samples as its arrays: about three seconds at the usual rates.
constexpr double kCaptureSeconds = 4.0;

/// "Analyse" waits this many rounds for the analysis; its bar is full after half of them.
constexpr int32_t kWaitRounds = 80;
constexpr int32_t kWaitRoundMilliseconds = 100;
constexpr double kProgressRange = 40.0;

int32_t GetCaptureLength(double sampleRate) {
    const auto length = static_cast<int32_t>(sampleRate * kCaptureSeconds);
    return length > 2 ? static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(length))) : std::max(length, 0);
}

}  // namespace

void SyncorAudioEffectPlugin::StartAnalysis() {
    const double maxDelay = Records[kMaxDelay].Float.Value;
    const auto algorithm = static_cast<Algorithm>(Records[kAlgorithm].Enum.Value.Get());
    ForEachGroupInstance([&, start = -1](SyncorAudioEffectPlugin& instance) mutable {
        if (start < 0) {
            RDiagnosticLog("Analysis started");
            start = static_cast<int32_t>(GetGroupRecord(GetGroup()).Cycle);
        }
        // A second "Analyse" during a capture keeps what it has collected, and its start; a capture sized for
        // another rate or channel count is gone.
        const int32_t length = GetCaptureLength(instance.SampleRate);
        if (!instance.IsCapturing() || !instance.CaptureData.Fits(length, instance.ChannelCount)) {
            instance.CaptureData.Reset(length, instance.ChannelCount);
            instance.CaptureStart = start;
        }
        instance.AnalysisAlgorithm = algorithm;
        instance.MaxDelaySeconds = maxDelay;
        instance.State = AnalysisState::Capturing;
    });
}

void SyncorAudioEffectPlugin::OnAnalyse(RControl& clicked) {
    RGuardEntry("SyncorAudioEffectPlugin::OnAnalyse", [&] {
        StartAnalysis();
        const RWeakPtr<SyncorAudioEffectPlugin> self(this);
        RProgressWindow progress(RContentData::CreateFromText(RTranslate("Analysing audio...")),
                                 &clicked.GetTopWindow(), 0.0, kProgressRange, 0.0, false, 1, {});
        progress.ShowModelessAndUpdate();
        // The audio threads capture and analyse meanwhile. A progress call that lets messages run throws once the
        // editor is gone, and with it maybe this instance: then nothing below runs.
        for (int32_t round = 0; round < kWaitRounds && self && IsCapturing(); ++round) {
            RSleep(kWaitRoundMilliseconds);
            progress.AddProgress(1.0);
        }
        if (!self) return;
        if (!IsCapturing()) return FinishAnalysis();
        // The instances go on capturing, and the analysis completes in the background once the transport plays.
        RMessageDialogWindow::Information(
            RContentData::CreateFromText(
                RTranslate("Analysis has not been done. Please ensure you activate playback first.")),
            &progress, {});
    });
}

void SyncorAudioEffectPlugin::FinishAnalysis() {
    ForEachGroupInstance([](SyncorAudioEffectPlugin& instance) {
        instance.FormatLogView();
        if (instance.IsCapturing()) instance.EndCapture();
    });
}

void SyncorAudioEffectPlugin::ToggleGroupBypass() {
    std::atomic<bool>& bypass = GetGroupRecord(GetGroup()).Bypass;
    bypass = !bypass;
    ForEachGroupInstance([](SyncorAudioEffectPlugin& instance) { instance.FormatLogView(); });
}

void SyncorAudioEffectPlugin::ToggleMainTrack() {
    MainTrack = !MainTrack;
    if (!MainTrack) return;
    ForEachGroupInstance([this](SyncorAudioEffectPlugin& instance) {
        if (&instance != this) instance.MainTrack = false;
        instance.FormatLogView();
    });
}
