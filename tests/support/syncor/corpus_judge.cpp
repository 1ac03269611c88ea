#include "support/syncor/corpus_judge.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "core/library.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"

namespace {

/// Blocks played before "Analyse", so that the press finds the group's cycle open and the captures start with the
/// next block.
constexpr int32_t kBlocksBefore = 2;
/// The process's random state before each press.
constexpr uint32_t kDrawSeed = 1;
/// A reason that names a lag is true within this part of the truth's.
constexpr double kNamedLagTolerance = 0.1;

using Syncor = SyncorAudioEffectPlugin;

CorpusTrackOutcome ReadOutcome(const Syncor& effect) {
    return {effect.GetAnalysisState() == Syncor::AnalysisState::Measured,
            effect.GetAnalysisReason(),
            effect.GetReasonText().ToUtf8(),
            effect.GetReasonLag(),
            effect.GetAppliedDelay(),
            effect.IsPhaseInverted()};
}

bool IsSilent(const Signal& samples, const CorpusPassage& passage) {
    const auto from = samples.begin() + passage.Begin, to = samples.begin() + passage.End;
    return std::none_of(from, to, [&](float sample) { return std::fabs(sample) >= passage.NoiseFloor; });
}

// The true reasons. A track that the judge plays is played to the end, unbypassed and at the set's rate, and the
// analysis did not fail: the reasons that say otherwise are never true.

bool Unrelated(const CorpusReasonFacts& facts) {
    return facts.Truth.Unrelated;
}
bool BeyondAsNamed(const CorpusReasonFacts& facts) {
    // A track that hears several sources at about the same distance lies as far as any of them.
    return facts.Beyond && std::any_of(facts.Truth.Choices.begin(), facts.Truth.Choices.end(), [&](auto& choice) {
               return std::fabs(facts.NamedLag / choice.Lag - 1) <= kNamedLagTolerance;
           });
}
bool Silent(const CorpusReasonFacts& facts) {
    return facts.Silent;
}
bool OthersSilent(const CorpusReasonFacts& facts) {
    return facts.OthersSilent;
}
bool Unclear(const CorpusReasonFacts& facts) {
    return !facts.Truth.Unrelated &&
           (facts.Truth.Ambiguous || facts.Truth.OwnSourceHardlyPlays || facts.Truth.OwnSourceOutweighed);
}
bool HardlyPlays(const CorpusReasonFacts& facts) {
    return !facts.Truth.Unrelated && facts.Truth.OwnSourceHardlyPlays;
}
bool Combs(const CorpusReasonFacts& facts) {
    return facts.CombsTheSum;
}
bool Never(const CorpusReasonFacts&) {
    return false;
}

constexpr CorpusReason kReasons[] = {
    {SyncorReason::NoCommonSignal, "no common signal", Unrelated},
    {SyncorReason::BeyondMaximumDelay, "beyond", BeyondAsNamed},
    {SyncorReason::BelowNoiseFloor, "below noise floor", Silent},
    {SyncorReason::Alone, "alone", OthersSilent},
    // Several sources at several offsets, a drum that hardly plays, or another source that outweighs the track's own in
    // what it shares with the reference, are what keeps a track from lining up.
    {SyncorReason::Inconsistent, "inconsistent", Unclear},
    {SyncorReason::Imprecise, "imprecise", Unclear},
    {SyncorReason::SeveralSources, "several sources", Unclear},
    {SyncorReason::OwnSourceQuiet, "own source quiet", HardlyPlays},
    {SyncorReason::CombsTheSum, "combs the sum", Combs},
    {SyncorReason::Bypassed, "bypassed", Never},
    {SyncorReason::NotPlayed, "not played", Never},
    {SyncorReason::OtherSampleRate, "other rate", Never},
    {SyncorReason::AddedDuringAnalysis, "added", Never},
    {SyncorReason::Failed, "failed", Never},
};

const CorpusReason* FindReason(SyncorReason reason) {
    const auto found = std::find_if(std::begin(kReasons), std::end(kReasons),
                                    [&](const CorpusReason& entry) { return entry.Reason == reason; });
    return found == std::end(kReasons) ? nullptr : found;
}

std::vector<double> WindowEnergy(const Signal& signal, int32_t window) {
    std::vector<double> energy((signal.size() + window - 1) / window, 0.0);
    for (size_t i = 0; i < signal.size(); ++i) energy[i / window] += double(signal[i]) * signal[i];
    return energy;
}

}  // namespace

CorpusAnalysis AnalyseSet(const MultimicSet& set, int32_t main, int64_t begin) {
    const int64_t from = begin - kBlocksBefore * kBlock;
    if (from < 0 || begin >= set.Frames) throw std::runtime_error("Judge: no room to press \"Analyse\" there");
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (const MultimicSet::Track& track : set.Tracks) {
        tracks.push_back(std::make_unique<SyncorTrack>(set.SampleRate, std::vector<Signal>{track.Samples}));
    }
    if (main >= 0) tracks.at(main)->GetEffect().ToggleMainTrack();
    const auto play = [&](int64_t at) {
        for (auto& track : tracks) track->Process(at, kBlock);
    };
    for (int64_t at = from; at < begin; at += kBlock) play(at);

    Syncor& pressed = tracks.front()->GetEffect();
    // Without a main track the analysis takes a draw from the process's random state: the same seed every time, so
    // that nothing drawn differs from one run to the next.
    RLibrary::RandomSeed = kDrawSeed;
    pressed.StartAnalysis();
    // The captures start with the first block after they are made, so that the passage begins where the judge
    // pressed; the block that finds them all complete hands them to the worker.
    if (!WaitUntil([] { return !Syncor::IsMakingCaptures(); })) throw std::runtime_error("Judge: no captures made");
    int64_t handedOver = -1;
    const auto capturing = [&] {
        return std::any_of(tracks.begin(), tracks.end(), [](auto& track) { return track->GetEffect().IsCapturing(); });
    };
    for (int64_t at = begin; capturing(); at += kBlock) {
        if (at + kBlock > set.Frames) throw std::runtime_error("Judge: the captures of " + set.Name + " never ended");
        play(at);
        if (handedOver < 0 && pressed.IsAnalysisPending()) handedOver = at;
    }
    pressed.FinishAnalysis();

    CorpusAnalysis analysis;
    analysis.Main = main;
    analysis.Report = pressed.GetAnalysisReport().ToUtf8();
    CorpusPassage& passage = analysis.Passage;
    passage.Begin = begin;
    passage.End = handedOver;
    passage.Window = static_cast<int32_t>(set.SampleRate * pressed.Records[Syncor::kMaxDelay].Float.Value);
    const double floor = pressed.Records[Syncor::kNoiseFloor].Float.Value;
    passage.NoiseFloor = floor * floor;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Syncor& effect = tracks[i]->GetEffect();
        analysis.Tracks.push_back(ReadOutcome(effect));
        if (effect.IsAnalysisReference()) passage.Reference = static_cast<int32_t>(i);
    }
    // An analysis that measured nothing may name no reference: its reasons are judged against the main track, or
    // the first.
    if (passage.Reference < 0) passage.Reference = std::max(main, 0);
    return analysis;
}

std::vector<CorpusEstimate> CorpusAnalysis::GetEstimates() const {
    std::vector<CorpusEstimate> estimates;
    const CorpusTrackOutcome& reference = Tracks.at(Passage.Reference);
    for (const CorpusTrackOutcome& track : Tracks) {
        CorpusEstimate& estimate = estimates.emplace_back();
        estimate.Reason = track.Reason;
        estimate.ReasonLag = track.ReasonLag;
        if (!track.Measured) continue;
        // A track that lags the reference by `lag` plays `lag` samples less delayed than the reference.
        estimate.Found = true;
        estimate.Lag = reference.Delay - track.Delay;
        estimate.Polarity = track.Inverted != reference.Inverted ? -1 : 1;
    }
    return estimates;
}

std::vector<CorpusJudgement> JudgeTracks(const MultimicSet& set, const CorpusPassage& passage,
                                         const std::vector<CorpusEstimate>& estimates, const CorpusCombCheck& combs) {
    std::vector<bool> silent;
    for (const MultimicSet::Track& track : set.Tracks) silent.push_back(IsSilent(track.Samples, passage));
    const auto audible = std::count(silent.begin(), silent.end(), false);

    std::vector<CorpusJudgement> judged;
    for (int32_t i = 0; i < static_cast<int32_t>(set.Tracks.size()); ++i) {
        if (i == passage.Reference) continue;
        CorpusJudgement& j = judged.emplace_back();
        j.Track = i;
        j.Truth = Truth(set, i, passage.Reference, passage.Begin, passage.End);
        const MultimicTruth& truth = j.Truth;
        j.Beyond = !truth.Unrelated && truth.IsHeardBeyond(passage.Window - 1, passage.Window + 1);
        j.Clear = !truth.Unrelated && !truth.Ambiguous && !truth.OwnSourceHardlyPlays && !j.Beyond;
        const CorpusEstimate& estimate = estimates.at(i);
        if (!estimate.Found) {
            // Only a track left out for the sum asks what lining it up would do to the sum.
            const bool combing =
                estimate.Reason == SyncorReason::CombsTheSum && combs && !truth.Unrelated && combs(i, truth);
            const CorpusReasonFacts facts{
                truth, j.Beyond, static_cast<double>(estimate.ReasonLag), silent[i], audible - !silent[i] < 1, combing};
            const CorpusReason* reason = FindReason(estimate.Reason);
            j.ReasonTrue = reason && reason->IsTrue(facts);
            continue;
        }
        const bool accepted = !truth.Unrelated && !j.Beyond && truth.Accepts(estimate.Lag, estimate.Polarity);
        j.Verdict = !accepted         ? CorpusVerdict::Wrong
                    : truth.Ambiguous ? CorpusVerdict::ExactAmbiguous
                                      : CorpusVerdict::Exact;
    }
    return judged;
}

std::span<const CorpusReason> CorpusReasons() {
    return kReasons;
}

std::string GetReasonName(SyncorReason reason) {
    const CorpusReason* found = FindReason(reason);
    return found ? found->Name : "reason " + std::to_string(static_cast<int32_t>(reason));
}

int32_t CountAgreeing(const std::vector<CorpusAnalysis>& runs) {
    // A track left out counts by that alone, a measured one by its delay and polarity.
    using Outcome = std::vector<std::tuple<bool, int32_t, bool>>;
    std::map<Outcome, int32_t> counts;
    int32_t most = 0;
    for (const CorpusAnalysis& run : runs) {
        Outcome outcome;
        for (const CorpusTrackOutcome& track : run.Tracks) {
            outcome.emplace_back(track.Measured, track.Measured ? track.Delay : 0, track.Measured && track.Inverted);
        }
        most = std::max(most, ++counts[outcome]);
    }
    return most;
}

MultimicSet MakeSyntheticSet(const std::string& name, double sampleRate, const std::vector<Signal>& sources,
                             const std::vector<SyntheticTrack>& tracks) {
    MultimicSet set;
    set.Name = name;
    set.Kind = "synthetic";
    set.SampleRate = sampleRate;
    set.Frames = static_cast<int32_t>(sources.at(0).size());
    for (size_t s = 0; s < sources.size(); ++s) set.Sources.push_back("source-" + std::to_string(s));
    const size_t windows = (set.Frames + set.Window - 1) / set.Window;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const SyntheticTrack& made = tracks[i];
        const Signal clean = MakeTrack(sources.at(made.Source), made.Lag, made.Gain);
        MultimicSet::Track& track = set.Tracks.emplace_back();
        track.File = (i < 9 ? "0" : "") + std::to_string(i + 1) + "-far.wav";
        track.Kind = MultimicSet::TrackKind::Far;
        track.Samples = std::isfinite(made.Snr) ? WithNoise(clean, made.Snr, made.Seed) : clean;
        track.Paths.resize(sources.size());
        track.Points.resize(sources.size());
        track.Paths[made.Source] = MultimicSet::Path{static_cast<double>(made.Lag), made.Gain};
        track.Energy.assign(sources.size(), std::vector<double>(windows, 0.0));
        track.Energy[made.Source] = WindowEnergy(clean, set.Window);
        Signal noise = track.Samples;
        for (size_t t = 0; t < noise.size(); ++t) noise[t] -= clean[t];
        track.Noise = WindowEnergy(noise, set.Window);
    }
    return set;
}

std::optional<bool> JudgeReference(const MultimicSet& set, const CorpusPassage& passage,
                                   const std::vector<CorpusEstimate>& estimates,
                                   const std::vector<CorpusJudgement>& judged) {
    const int32_t reference = passage.Reference;
    const CorpusEstimate& estimate = estimates.at(reference);
    if (estimate.Found) return std::nullopt;
    const CorpusReason* reason = FindReason(estimate.Reason);
    if (!reason) return false;
    if (estimate.Reason == SyncorReason::CombsTheSum) {
        return std::any_of(judged.begin(), judged.end(), [&](const CorpusJudgement& other) {
            return estimates.at(other.Track).Reason == SyncorReason::CombsTheSum && other.ReasonTrue;
        });
    }
    std::vector<bool> silent;
    for (const MultimicSet::Track& track : set.Tracks) silent.push_back(IsSilent(track.Samples, passage));
    const bool othersSilent = std::count(silent.begin(), silent.end(), false) - !silent[reference] < 1;
    bool every = true, some = false, related = false;
    for (int32_t k = 0; k < static_cast<int32_t>(set.Tracks.size()); ++k) {
        if (k == reference || silent[k]) continue;
        const MultimicTruth truth = Truth(set, reference, k, passage.Begin, passage.End);
        const bool beyond = !truth.Unrelated && truth.IsHeardBeyond(passage.Window - 1, passage.Window + 1);
        const CorpusReasonFacts facts{truth,        beyond, static_cast<double>(estimate.ReasonLag), silent[reference],
                                      othersSilent, false};
        const bool holds = reason->IsTrue(facts);
        some = some || holds;
        related = related || !truth.Unrelated;
        if (estimate.Reason == SyncorReason::NoCommonSignal) every = every && holds;
        if (estimate.Reason == SyncorReason::BeyondMaximumDelay && !truth.Unrelated) every = every && beyond;
    }
    if (estimate.Reason == SyncorReason::BeyondMaximumDelay) return related && every && some;
    if (estimate.Reason == SyncorReason::NoCommonSignal) return every;
    return some || (estimate.Reason == SyncorReason::Alone && othersSilent);
}
