#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/syncor/multimic_corpus.h"
#include "syncor/syncor_audio_effect_plugin.h"

/// The judge of the delay analysis on the multi-microphone corpus: it plays a set through the plug-in, one instance
/// per track in one group, presses "Analyse" at a given place, and holds what the analysis applied against the set's
/// truth on the passage that it captured, beside two textbook estimators on the same passage (corpus_yardsticks.h).
///
/// A track other than the reference is exact where it lies within a sample of one of its truth's choices with that
/// choice's polarity (`MultimicTruth::Accepts`), wrong where a delay was applied that is not, or where it is
/// unrelated or beyond "Maximum delay", and left out where it kept its delay and polarity: then its reason must be
/// true of it (`CorpusReasons`).

using SyncorReason = SyncorAnalysisReason;

/// Where a track lies against the reference track, as an analysis or an estimator found it, or why it was left out.
struct CorpusEstimate {
    bool Found = false;
    /// Samples by which the track lags behind the reference (negative: ahead of it), and its polarity against it.
    double Lag = 0;
    int32_t Polarity = 1;
    SyncorReason Reason = SyncorReason::None;
    /// For a track beyond "Maximum delay": where the analysis says it lies.
    int32_t ReasonLag = 0;
};

/// What an analysis worked on: the captured samples of the set, the track that it measured the others against, and
/// its "Maximum delay".
struct CorpusPassage {
    int64_t Begin = 0;
    int64_t End = 0;
    /// -1 where the analysis measured nothing against any track.
    int32_t Reference = -1;
    /// "Maximum delay" in samples: the analysis searches from one sample less ahead of the reference to one sample
    /// more behind it.
    int32_t Window = 0;
    /// "Noise floor" as an amplitude.
    double NoiseFloor = 0;
};

/// A track after the analysis, as its instance shows it.
struct CorpusTrackOutcome {
    bool Measured = false;
    SyncorReason Reason = SyncorReason::None;
    std::string ReasonText;
    int32_t ReasonLag = 0;
    /// The delay that the track plays with, in samples, and whether it is inverted.
    int32_t Delay = 0;
    bool Inverted = false;
};

/// One press of "Analyse" on a set.
struct CorpusAnalysis {
    /// The main track, or -1.
    int32_t Main = -1;
    CorpusPassage Passage;
    /// The message box's text; empty when every track was measured.
    std::string Report;
    std::vector<CorpusTrackOutcome> Tracks;

    /// Each track against the reference, from the delays and polarities applied; the reference itself lies at 0, and
    /// every track is left out when there is no reference.
    std::vector<CorpusEstimate> GetEstimates() const;
};

/// Plays `set` through one instance per track, with `main` marked as the main track (-1: none), presses "Analyse" so
/// that the captures start at the set's sample `begin`, and plays on until the analysis has applied its results.
/// Every track starts with no delay and upright, and an analysis without a main track draws the same first reference
/// every time. Throws `std::runtime_error` when the captures do not complete within
/// the set. The groups are the process's: one set at a time.
CorpusAnalysis AnalyseSet(const MultimicSet& set, int32_t main, int64_t begin);

enum class CorpusVerdict { Exact, ExactAmbiguous, Wrong, LeftOut };

/// One track other than the reference, judged.
struct CorpusJudgement {
    int32_t Track = -1;
    MultimicTruth Truth;
    /// The truth lies further than the analysis searches.
    bool Beyond = false;
    /// Related to the reference, and neither ambiguous, nor of a close microphone whose own source hardly plays, nor
    /// beyond: a track that the analysis should measure.
    bool Clear = false;
    CorpusVerdict Verdict = CorpusVerdict::LeftOut;
    /// For a track left out: whether its reason is true of it.
    bool ReasonTrue = false;
};

/// Whether track `track`, lined up on `truth`'s first choice while the other tracks play as the analysis left them,
/// would make the deepest comb notch of their sum deeper than it is.
using CorpusCombCheck = std::function<bool(int32_t track, const MultimicTruth& truth)>;

/// Judges every track but the reference; `estimates` holds one per track of the set. Without `combs`, no track is
/// found to comb the sum.
std::vector<CorpusJudgement> JudgeTracks(const MultimicSet& set, const CorpusPassage& passage,
                                         const std::vector<CorpusEstimate>& estimates,
                                         const CorpusCombCheck& combs = {});

/// Whether the reference, where it was left out, gives a reason that is true of it against the other tracks: the same
/// rules, with its truth against each of them as the reference. It shares no signal, or lies beyond "Maximum delay",
/// where it does so with every other track that shares a sound with it (and lies as far as it says from one of
/// them); it combs the sum where another track does; any other reason is true where it is true against one of them.
/// `judged` is what `JudgeTracks` made of the others. Empty where the reference was measured.
std::optional<bool> JudgeReference(const MultimicSet& set, const CorpusPassage& passage,
                                   const std::vector<CorpusEstimate>& estimates,
                                   const std::vector<CorpusJudgement>& judged);

/// What the truth and the passage say of a track left out, for its reason to be true of it.
struct CorpusReasonFacts {
    const MultimicTruth& Truth;
    bool Beyond = false;
    /// The lag that the reason names, track minus reference; 0 where it names none.
    double NamedLag = 0;
    /// Nothing of the track's passage rises above "Noise floor"; nothing of any other track's does.
    bool Silent = false;
    bool OthersSilent = false;
    /// Lined up on its truth, with the other tracks as the analysis left them, it combs their sum deeper.
    bool CombsTheSum = false;
};

/// Of each reason that the analysis gives, its name in the judge's tables and when it is true of a track. The one
/// place that knows the reasons: a reason missing here is never true.
struct CorpusReason {
    SyncorReason Reason;
    const char* Name;
    bool (*IsTrue)(const CorpusReasonFacts& facts);
};
std::span<const CorpusReason> CorpusReasons();
/// The name in `CorpusReasons`, or the reason's number.
std::string GetReasonName(SyncorReason reason);

/// How many of `runs`, analyses of one set with one main track, came out as the largest number of them did: the same
/// delays and polarities applied, and the same tracks left out.
int32_t CountAgreeing(const std::vector<CorpusAnalysis>& runs);

/// A track of a set made by `MakeSyntheticSet`: its source `Lag` samples later (negative: earlier), times `Gain`,
/// plus white noise `Snr` dB below the track's level, drawn from `Seed`.
struct SyntheticTrack {
    int32_t Lag = 0;
    float Gain = 1.0f;
    double Snr = INFINITY;
    uint32_t Seed = 0;
    int32_t Source = 0;
};

/// A set of far microphones that each hear one of `sources` alone, as the corpus gives its sets, with its truth from
/// the lags and the signals. The sources are of one length.
MultimicSet MakeSyntheticSet(const std::string& name, double sampleRate, const std::vector<Signal>& sources,
                             const std::vector<SyntheticTrack>& tracks);
