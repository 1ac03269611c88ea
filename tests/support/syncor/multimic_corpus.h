#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/dsp/signals.h"

/// One set of the multi-microphone corpus that tools/room_simulator.py makes into the native build folder: simulated
/// recordings of a drum kit, a choir, a single instrument or a hard kit, each track as its file holds it, with what the
/// geometry says of it. The truth file's format is described in the simulator's header.
///
/// A track's truth against a reference track over a passage follows from how much each source weighs in each of them
/// there (`Weights`): see `Truth`.
class MultimicSet {
public:
    enum class TrackKind { Close, Spot, Overhead, Pair, Room, Far, Bottom, BleedOnly, Unrelated };

    /// The direct path from a source, or one of its points, to a track's microphone.
    struct Path {
        /// In samples from the file's start, for sound that the source makes at the file's start (a kick's resonant
        /// head speaks as much later as the air in the shell takes to cross it).
        double Arrival = 0;
        /// Signed, as the file holds it: 1 / r, the polar patterns, the source's and the wiring's polarity, the gain.
        double Amplitude = 0;
    };

    struct Track {
        std::string File;
        TrackKind Kind = TrackKind::Close;
        /// The source that a close, spot, bottom or bleed-only microphone is placed at; -1 for the others.
        int32_t Own = -1;
        /// -1 where the microphone is wired inverted.
        int32_t Wiring = 1;
        /// The factor that brought the track to its file.
        double Gain = 1;
        Signal Samples;
        /// By source; none where the track does not hear the source. Of a source of several points, the stronger
        /// point's.
        std::vector<std::optional<Path>> Paths;
        /// By source, then by point: each point's path, for the sources of several points that the track hears (a
        /// kick's batter and resonant heads, a snare's top and bottom heads); empty for the others.
        std::vector<std::vector<Path>> Points;
        /// By source, then by window of `Window` samples: the energy of that source's whole contribution.
        std::vector<std::vector<double>> Energy;
        /// By window: the energy of the track's own noise.
        std::vector<double> Noise;
    };

    std::string Name;
    /// "drums", "choir", "single" or "hardkit".
    std::string Kind;
    double SampleRate = 0;
    int32_t Frames = 0;
    int32_t Seed = 0;
    int32_t Window = 1024;
    /// The samples from `SteadyBegin` to `SteadyEnd` repeat the music without fills or pauses; both 0 in the short
    /// sets.
    int32_t SteadyBegin = 0;
    int32_t SteadyEnd = 0;
    std::vector<std::string> Sources;
    std::vector<Track> Tracks;

    /// The set `name` of the corpus, such as "drums-48k-1", with its samples. Throws `std::runtime_error` when it is
    /// missing or unreadable.
    static MultimicSet Load(const std::string& name);
    /// Every set of the corpus, in the order of its index.
    static std::vector<std::string> Names();

    /// The track whose file is `file`, such as "05-snare.wav"; -1 when there is none.
    int32_t FindTrack(const std::string& file) const;

    /// The part of each source in `track` over the samples [begin, end): its energy there against the energy of all
    /// sources and the track's noise. Windows at the passage's ends count by the part of them that lies in it.
    std::vector<double> Weights(int32_t track, int64_t begin, int64_t end) const;
};

/// Where a track should lie against a reference track, by the geometry and by what the passage holds.
struct MultimicTruth {
    /// A source on which the track may be lined up: the arrival difference, track minus reference, and the product of
    /// the two direct paths' signs; for a source of several points, of one point in the track and one in the
    /// reference.
    struct Choice {
        int32_t Source = -1;
        /// The source's points whose paths the lag compares; 0 for a source of one point.
        int32_t TrackPoint = 0;
        int32_t ReferencePoint = 0;
        double Lag = 0;
        int32_t Polarity = 1;
    };

    /// The source that the truth rests on comes first; the others are as acceptable. Empty when unrelated.
    std::vector<Choice> Choices;
    /// Another source, or another pair of points of the first, weighs at least `kAmbiguity` as much as the first at an
    /// offset more than a sample away.
    bool Ambiguous = false;
    /// A close, spot, bottom or bleed-only track whose own source has less than `kOwnSourcePlays` of it.
    bool OwnSourceHardlyPlays = false;
    /// Such a track whose own source is not heard in it at all (weighs less than `kShared`): how far that source lies
    /// is in no sound of the passage, so the track is not to say it.
    bool OwnSourceSilent = false;
    /// A track that rests on its own source, where another source that lies more than a sample away weighs at least
    /// `kAmbiguity` as much in both tracks: the reference hears the track's own source little beside another.
    bool OwnSourceOutweighed = false;
    /// The track and the reference share no source that weighs at least `kShared` in both.
    bool Unrelated = false;

    /// A close microphone's own source hardly plays where it has less than half of the track.
    static constexpr double kOwnSourcePlays = 0.5;
    /// Another source or pair of points makes the truth ambiguous where it weighs 0.4 as much as the first.
    static constexpr double kAmbiguity = 0.4;
    /// Weights, as sqrt(w_track w_reference), below which a source counts as not shared.
    static constexpr double kShared = 0.01;

    const Choice& Best() const { return Choices.front(); }
    /// Whether the truth, to the sample, lies more than `ahead` samples ahead of the reference or `behind` behind it.
    /// Whether it lies so, in a sound that the track holds: not where the track's own source is silent.
    bool IsHeardBeyond(double ahead, double behind) const { return !OwnSourceSilent && IsBeyond(ahead, behind); }
    bool IsBeyond(double ahead, double behind) const {
        if (Choices.empty()) return false;
        // The whole-sample lag nearest to it.
        const double lag = std::round(Best().Lag);
        return lag < -ahead || lag > behind;
    }
    /// Whether lining the track up `lag` samples from the reference (track minus reference), inverted or not, agrees
    /// with one of the choices to within `tolerance` samples.
    bool Accepts(double lag, int32_t polarity, double tolerance = 1) const;
};

/// The truth of `track` against `reference` over the samples [begin, end).
///
/// A close, spot, bottom or bleed-only track rests on its own source, though another may outweigh it in what the two
/// share (a tom's microphone against the snare's, whose drum it hears as well). Any other track rests on the source
/// that weighs most in both, by v = sqrt(w_track w_reference); the sources with v at least `kAmbiguity` v_max are
/// acceptable too, and make it ambiguous where they lie more than a sample from the first.
///
/// The points of a source of several make nearly the same sound at the same moment (a snare's heads, the bottom one
/// inverted; a kick's, the front one as late as the shell makes it, which its arrival holds), so that the source's
/// sound in one track lines up with its sound in another wherever any point's arrival in the one meets any point's in
/// the other: each pair of points offers its difference, weighing |A_track A_reference| by their direct amplitudes.
/// The heaviest, the stronger point's in each, stands for the source; the others that weigh at least `kAmbiguity` as
/// much are acceptable too, and ambiguous in the same way.
MultimicTruth Truth(const MultimicSet& set, int32_t track, int32_t reference, int64_t begin, int64_t end);

/// The main tracks that the tests choose in a set: an overhead or pair microphone, a room (or far) microphone, a
/// close or spot microphone, and none (-1). A set without such a track leaves it out.
struct MultimicMainTrack {
    const char* Role;
    int32_t Track;
};
/// The close choice is the snare's or the middle singer's microphone, or, where `closeRole` names one, such as
/// "hihat" or "floor-tom", the microphone of that name placed at its own instrument ("05-hihat.wav"): a set without
/// one has no close choice.
std::vector<MultimicMainTrack> MainTrackChoices(const MultimicSet& set, const std::string& closeRole = "");
