#include <algorithm>
#include <bit>
#include <cmath>

#include "core/entry_guard.h"
#include "core/formatter.h"
#include "core/thread.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_capture_maker.h"
#include "syncor/syncor_groups.h"

// The editor's three commands act on the whole group. They run on the GUI thread while the audio threads go on; each
// finds the group afresh under the process-wide lock, since tracks may come and go at any time.

namespace {

/// "Analyse" waits `kWaitRounds` rounds of this length for the captures; its bar is full after half of them.
constexpr int32_t kWaitRoundMilliseconds = 100;
/// Once the worker has results, the next block of the group applies them.
constexpr int32_t kApplyRounds = 10;
/// The bar's range, in rounds.
constexpr double kProgressRange = SyncorAudioEffectPlugin::kWaitRounds / 2.0;
/// A distance below this many milliseconds is given to a tenth, and a larger one to the millisecond: two figures.
constexpr double kTenthsBelowMilliseconds = 10.0;

/// Room for this many tracks that join the group between a count of its tracks and the pass over them.
constexpr size_t kLateTracks = 8;

}  // namespace

void SyncorAudioEffectPlugin::StartAnalysis() {
    R_ASSERT_GUI_THREAD();
    const double maxDelay = Records[kMaxDelay].Float.Value;
    const auto algorithm = static_cast<Algorithm>(Records[kAlgorithm].Enum.Value.Get());

    // The slots of the analysis are made here, outside the lock that every track's block takes; the captures and the
    // transform, far larger, by the maker, where no thread waits for them. A track that joins the group after the
    // count below may find no slot, and is then left out as added during the analysis. The press's number tells a
    // track whether it took part in the last one.
    size_t tracks = 0;
    ForEachGroupInstance([&](const SyncorAudioEffectPlugin&) { ++tracks; });
    SyncorHandOver::Press press =
        GetGroups().GetHandOver().Prepare(GetGroup(), GetCaptureLength(), std::bit_ceil(std::max<size_t>(tracks, 1)));

    SyncorGroup* pressed = nullptr;
    ForEachGroupInstance([&](SyncorAudioEffectPlugin& instance) {
        SyncorGroup& group = instance.JoinGroup();
        if (!pressed) {
            RDiagnosticLog("Analysis started"_s);
            press.Start(group);
            pressed = &group;
        }
        group.Enlist(instance);
        instance.AnalysisAlgorithm = algorithm;
        instance.MaxDelaySeconds = maxDelay;
        instance.Reason = SyncorAnalysisReason::None;
        instance.AnalysisReference = false;
        instance.State = AnalysisState::Capturing;
    });
    if (pressed) GetCaptureMaker().Make(*pressed, press.GetTransformLength());
    // What the slots replaced goes with the press, here outside the lock.
}

void SyncorAudioEffectPlugin::OnAnalyse(RControl& clicked) {
    R_ASSERT_GUI_THREAD();
    RGuardEntry("SyncorAudioEffectPlugin::OnAnalyse", [&] {
        StartAnalysis();
        const RWeakPtr<SyncorAudioEffectPlugin> self(this);
        RProgressWindow progress(RContentData::CreateFromText(RTranslate("Analysing audio...")),
                                 &clicked.GetTopWindow(), 0.0, kProgressRange, 0.0, false, 1, {});
        progress.ShowModelessAndUpdate();
        // The audio threads capture and analyse meanwhile. A progress call that lets messages run throws once the
        // editor is gone, and with it maybe this instance: then nothing below runs.
        const bool present = AwaitAnalysis([&] {
            RSleep(kWaitRoundMilliseconds);
            progress.AddProgress(1.0);
            return static_cast<bool>(self);
        });
        if (!present || !self) return;
        RString message;
        if (!IsCapturing()) {
            FinishAnalysis();
            message = GetAnalysisReport();
        } else if (const SyncorCaptureTrouble trouble = GetCaptureTrouble();
                   trouble == SyncorCaptureTrouble::NotPlaying) {
            // The instances go on capturing, and the analysis completes in the background once the transport plays.
            message = RTranslate("Analysis has not been done. Please ensure you activate playback first.");
        } else {
            message = RFormat(RTranslate("Analysis has not been done: {0}."), GetTroubleText(trouble));
        }
        if (!message.IsEmpty()) RMessageDialogWindow::Information(RContentData::CreateFromText(message), &progress, {});
    });
}

bool SyncorAudioEffectPlugin::AwaitAnalysis(const std::function<bool()>& round) const {
    // A capture that the transport does not complete ends the wait; an analysis under way never does.
    for (int32_t left = kWaitRounds; IsCapturing() && left > 0; --left) {
        if (!round()) return false;
        // A worker that does not run takes nothing.
        if (IsAnalysing() && GetGroups().IsWorkerRunning()) left = std::max(left, kApplyRounds + 1);
    }
    return true;
}

void SyncorAudioEffectPlugin::FinishAnalysis() {
    R_ASSERT_GUI_THREAD();
    // The captures that are left are freed here, outside the lock.
    size_t tracks = 0;
    ForEachGroupInstance([&](const SyncorAudioEffectPlugin&) { ++tracks; });
    std::vector<SyncorCapture> left;
    left.reserve(tracks + kLateTracks);
    SyncorGroup& group = GetGroups()[GetGroup()];
    ForEachGroupInstance([&](SyncorAudioEffectPlugin& instance) {
        // A track that moved here during the wait leaves the captures of another press alone.
        if (instance.IsCapturing() && instance.MemberRecord.AnalysisNumber == MemberRecord.AnalysisNumber)
            group.EndCapture(instance, SyncorAnalysisReason::NotPlayed, &left);
        instance.FormatLogView();
    });
}

SyncorCaptureTrouble SyncorAudioEffectPlugin::GetCaptureTrouble() const {
    const RSynchronizer::Locker shared(Shared.Lock);
    return GetGroups()[GetGroup()].GetCaptureTrouble();
}

RString SyncorAudioEffectPlugin::GetTroubleText(SyncorCaptureTrouble trouble) {
    switch (trouble) {
        case SyncorCaptureTrouble::Jumped:
            return RTranslate("the tracks of the group did not play the same audio together");
        case SyncorCaptureTrouble::FarApart: return RTranslate("the tracks of the group started playing too far apart");
        case SyncorCaptureTrouble::RateChanged: return RTranslate("the sample rate changed during the capture");
        default: return RTranslate("playback stopped before enough audio was captured");
    }
}

RString SyncorAudioEffectPlugin::GetReasonText() const {
    return FormatReason(Reason, ToMilliseconds(std::abs(ReasonLag.load())), AnalysisReference, MainTrack);
}

RString SyncorAudioEffectPlugin::FormatReason(SyncorAnalysisReason reason, double milliseconds, bool reference,
                                              bool mainTrack) {
    switch (reason) {
        case SyncorAnalysisReason::None: return {};
        case SyncorAnalysisReason::NoCommonSignal: return RTranslate("no signal in common with the other tracks");
        case SyncorAnalysisReason::BeyondMaximumDelay: {
            // The far search places a track to within a tenth of its distance: two figures say no more than that.
            // A reference names its distance from the track nearest to it.
            const char* pattern =
                reference ? "lies about {0} ms from the other tracks, further than \"Maximum delay\": raise "
                            "\"Maximum delay\" above that"
                          : "lies about {0} ms from the reference track, further than \"Maximum delay\": raise "
                            "\"Maximum delay\" above that";
            return RFormat(RTranslate(pattern), milliseconds < kTenthsBelowMilliseconds
                                                    ? RFormat("{0;.1}", milliseconds)
                                                    : RFormat("{0}", static_cast<int32_t>(std::lround(milliseconds))));
        }
        case SyncorAnalysisReason::Bypassed: return RTranslate("bypassed");
        case SyncorAnalysisReason::NotPlayed: return RTranslate("not played to the end of the capture");
        case SyncorAnalysisReason::OtherSampleRate: return RTranslate("at another sample rate");
        case SyncorAnalysisReason::BelowNoiseFloor: return RTranslate("below the noise floor");
        case SyncorAnalysisReason::AddedDuringAnalysis: return RTranslate("added during the analysis");
        case SyncorAnalysisReason::Inconsistent:
            return RTranslate(
                "does not line up with the other tracks: press \"Analyse\" at another place of the song, or choose a "
                "main track nearer to it");
        case SyncorAnalysisReason::Alone: return RTranslate("no other track to compare with");
        case SyncorAnalysisReason::Imprecise:
            return RTranslate(
                "too little signal in common to align it exactly: press \"Analyse\" where its instrument plays more");
        case SyncorAnalysisReason::Failed: return RTranslate("the analysis failed");
        case SyncorAnalysisReason::OwnSourceQuiet:
            return RTranslate(
                "its own instrument hardly plays in the captured passage: press \"Analyse\" where it plays");
        case SyncorAnalysisReason::SeveralSources:
            if (reference && mainTrack) {
                return RTranslate(
                    "it hears several instruments at different distances and none stands out: choose another main "
                    "track");
            }
            return RTranslate(
                "it hears several instruments at different distances and none stands out: choose a main track nearer "
                "to it");
        case SyncorAnalysisReason::CombsTheSum:
            return RTranslate(
                "lining it up would comb the sum with the tracks that could not be measured: press \"Analyse\" where "
                "more of the group can be measured");
    }
    return {};
}

RString SyncorAudioEffectPlugin::GetAnalysisReport() const {
    RString lines;
    int32_t tracks = 0, measured = 0, reference = 0;
    bool main = false;
    ForEachGroupInstance([&](SyncorAudioEffectPlugin& instance) {
        ++tracks;
        main = main || instance.MainTrack;
        const bool analysed = instance.MemberRecord.AnalysisNumber == MemberRecord.AnalysisNumber;
        if (analysed && instance.AnalysisReference) reference = tracks;
        if (analysed && instance.State == AnalysisState::Measured) {
            ++measured;
            return;
        }
        const RString reason = instance.State == AnalysisState::NotDone ? instance.GetReasonText() : RString();
        const char* pattern = &instance == this ? "Track {0} (this one): {1}." : "Track {0}: {1}.";
        lines += "\n"_s + RFormat(RTranslate(pattern), tracks, reason.IsEmpty() ? RTranslate("not measured") : reason);
    });
    if (measured == tracks) return {};
    // Without a main track the analysis chose the reference itself; the reasons that name it say which it was.
    if (!main && reference > 0) lines += "\n"_s + RFormat(RTranslate("Track {0} was the reference track."), reference);
    return RFormat(RTranslate("{0} of {1} tracks of the group were measured."), measured, tracks) + lines;
}

void SyncorAudioEffectPlugin::ToggleGroupBypass() {
    R_ASSERT_GUI_THREAD();
    std::atomic<bool>& bypass = GetGroupRecord(GetGroup()).Bypass;
    bypass = !bypass;
    ForEachGroupInstance([](SyncorAudioEffectPlugin& instance) { instance.FormatLogView(); });
}

void SyncorAudioEffectPlugin::ToggleMainTrack() {
    R_ASSERT_GUI_THREAD();
    MainTrack = !MainTrack;
    if (!MainTrack) return;
    ForEachGroupInstance([this](SyncorAudioEffectPlugin& instance) {
        if (&instance != this) instance.MainTrack = false;
        instance.FormatLogView();
    });
}
