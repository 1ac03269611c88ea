#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dsp/vector/fft.h"
#include "syncor/syncor_source_map_calibration.h"

namespace syncor_wide {
struct OneWayRow;
struct BothWaysRow;
}  // namespace syncor_wide

/// Where the tracks of a group lie against each other when every microphone hears several instruments, each from
/// its own distance, as the microphones of a drum kit or a choir do.
///
/// One correlation of two such tracks holds a peak for every instrument that both hear, at that instrument's offset
/// between them, and no peak says which instrument it belongs to. So the tracks are compared in short-time spectra,
/// cell by cell of time and frequency: a track is compared with another only in the cells where it is loudest against
/// that other one, which are the cells of the instrument that it stands nearest to. A close microphone is the track
/// that hears its instrument before every other track that hears it; the cells where it stands above most others are
/// its instrument's, and they are set aside in every other track, so that what remains of a track is what no close
/// microphone explains. A track without an instrument of its own, such as an overhead or a room microphone, lines up
/// with another only where both hear the same instrument loudest against each other, or where it hears nothing but
/// the other's instrument. Anything else is left out, with what kept it out.
///
/// `Start` sizes it for one analysis, `AddTrack` transforms each capture, `Map` finds the close microphones, and
/// `Measure` then places every track against any reference at little cost. An object serves one thread at a time.
///
/// The constants of its interface are those that its callers read; the rest of its calibration, each threshold with
/// what it was chosen on, lies in `syncor_source_map_calibration.h`. The class spreads over one file for each stage:
/// - `syncor_source_map.cpp`: the pipeline, `Start`, `Map`, `Measure` and `ChooseReference`;
/// - `syncor_source_map_cells.cpp`: the short-time spectra (`AddTrack`), the tops of the level ratios (`FindTops`)
///   and the claims of the close microphones; `syncor_source_map_cells.h`, how a cell is kept and summed;
/// - `syncor_source_map_sums.cpp`: the correlations of the pairings over the cells (`Correlate`, `MeasurePairs`),
///   and `syncor_source_map_wide.cpp`, the same sums in wider registers;
/// - `syncor_source_map_peaks.cpp`: the peak of a correlation (`FindPeak`) and what two peaks say of each other;
/// - `syncor_source_map_close.cpp`: which tracks are close microphones (`FindCloseMicrophones`);
/// - `syncor_source_map_arrivals.cpp`: a close microphone's first arrival in the other tracks (`FindArrivals`);
/// - `syncor_source_map_places.cpp`: a track's placement against a reference (`Place`) and the checks it makes;
/// - `syncor_source_map_partners.cpp`: the placements through other tracks, partners, chains and ways, that the
///   group asks for where `Measure` left a track out;
/// - `syncor_source_map_attacks.cpp`: the placements and checks by an instrument's attack, band by band;
/// - `syncor_source_map_beyond.cpp`: where a track lies beyond the search (`FindBeyond`).
class SyncorSourceMap : private SyncorSourceMapCalibration {
public:
    /// What the analysis says of a track against the reference.
    enum class Verdict {
        Measured,        ///< `Lag` and `Inverted` hold
        NoCommonSignal,  ///< it shares no sound with the others
        OwnSourceQuiet,  ///< its own instrument hardly plays in the passage
        SeveralSources,  ///< it hears several instruments at several distances, and none stands out
        Beyond,          ///< it lies `Lag` samples from the reference, further than the search reaches
        Inconsistent,    ///< it lines up with the reference, but not with another track that does, or in two places
        Imprecise,       ///< what it shares with the reference cannot place it to the sample
    };
    struct Placement {
        Verdict Kind = Verdict::NoCommonSignal;
        /// Samples by which the track lags behind the reference on the timeline (negative: it is ahead).
        int32_t Lag = 0;
        bool Inverted = false;
        /// The height, the clearance and the lobe's width of the peak that placed it.
        double Height = 0;
        double Clearance = 0;
        int32_t Width = 0;
        /// Whether it lies on a sound that it hears before the reference, as that sound's own microphone would, though
        /// it was not found to be one.
        bool OwnSound = false;
        /// Whether it was left out as its own instrument hardly playing only because the reference hears the cells of
        /// its peak far below the track itself: `IsPlacedFromBack` may line it up there after all.
        bool HeardFaintly = false;
    };

    /// A peak of the correlation of two tracks in the cells of one or two weights.
    struct Peak {
        bool Valid = false;
        /// Samples by which the track lags behind the other on the timeline, with the top's fraction between two
        /// samples, and the peak's sign.
        double Lag = 0;
        bool Inverted = false;
        /// Its height, normalised by what the cells weigh, and how many times it stands above every value of the
        /// search outside its own lobe.
        double Height = 0;
        double Clearance = 0;
        /// The samples of its lobe, where the correlation keeps the peak's sign and half its height.
        int32_t Width = 0;
        /// How many times it stands above the values within the window outside its lobe.
        double WindowClearance = 0;
        /// The height, against the peak's, of the highest peak within the window at which the other track hears the
        /// sound sooner, as it hears a direct sound that a louder reflection follows; 0 where a peak about as high
        /// lies as far the other way, as a periodic sound shows.
        double Earlier = 0;
        /// The height, against the peak's, of the highest value of the other sign within a few samples of its lobe:
        /// two arrivals of one sound in opposite polarities, closer than the lobe is wide, as of a drum's two heads.
        double Opposite = 0;
        /// Where that earlier peak lies, its sign and its lobe's width, where `Earlier` is not 0.
        double EarlierLag = 0;
        bool EarlierInverted = false;
        int32_t EarlierWidth = 0;
        /// How many times it stands above every value of the search outside its lobe on one side: at the smaller
        /// lags and at the larger ones; and the earlier peak above every value at larger lags than its own lobe.
        double ClearBelow = 0;
        double ClearAbove = 0;
        double EarlierClearAbove = 0;
        /// The height, against the earlier peak's, of the highest lobe of the other sign within a few samples of it,
        /// where the band-limited correlation may top between two samples.
        double EarlierBeside = 0;
        /// How far `Lag` was moved from the top to the instrument's first arrival (`FindArrivals`).
        double Shift = 0;
        /// How many times it stands above every value of the search outside its lobe and beyond `kOtherHeadSeconds`
        /// at larger lags: where the track hears a drum's other head after the one it stands at (`RaiseOverOtherHead`).
        double ClearOfOtherHead = 0;
    };

    /// A peak stands out where it stands this many times above the rest. (On the simulated kits and choirs, of the
    /// tracks placed on peaks that stood 1.4 to 1.45 times above the rest, 17 of 19 lay on their truth; the two others
    /// stood beside a lobe of the other sign, as `kOppositeLobe` says.)
    static constexpr double kClear = 1.4;
    /// How much a placement counts towards its reference in `ChooseReference`: `kBarelyStanding` where its peak
    /// stands just `kClear` times above the rest, rising to 1 where it stands `kFullyStanding` times above it. Every
    /// track that measures within `kStandingMargin` of the most is as good a reference. (On the simulated long kits, a
    /// kick placed against the room 1.42 to 1.45 times above the rest made the room the reference at some presses and
    /// an overhead at the others; the choirs' pairs and spots changed places so too. Ranked so, the runs without a
    /// main track gave 8 more exact tracks of the kits, 5 more of the hard kits, 2 fewer of the choirs and 4 fewer
    /// untrue reasons, and 2 more of the 32 long runs gave the same answer at every press. A margin of 1 chose the
    /// first overhead more often, whose placement of a hard kit's kick lies 1.2 samples off, and put a long kit's
    /// tracks wrong at two more presses; ranking by the count, or by the standing alone, changed no long run's
    /// agreement.)
    static constexpr double kBarelyStanding = 0.5;
    static constexpr double kFullyStanding = 2.0;
    static constexpr double kStandingMargin = 0.5;
    /// A track that no close microphone explains, holding `kLowDrumShare` of its power or more below `kLowDrumBand` Hz,
    /// that hears the close microphones' instruments less than `kHearsTheKit` as well as the track that hears each best
    /// (`HearsTheKit`) stands beside the kit at a low drum, as a floor tom's microphone whose drum plays little or not
    /// at all: it hears the other drums off its axis, fainter than the tracks above the kit do and as loud by their
    /// reflections from the floor, and the close microphones line up against it on those. It is no reference where a
    /// track with less of its power down there, that hears the instruments at least `kHearsTheKit` and
    /// `kHearsTheKitBetter` times as well, measures within `kBesideStandingMargin` of it. (On fourteen batches of
    /// sets made after the corpus, three such floor toms' microphones were the reference of a run without a main track,
    /// heard the instruments 0.24 to 0.36 as well, and put the snare's microphone 2 to 74 samples off; the overheads
    /// that measured within 0.64 to 1.0 of them heard them 0.67 to 1.0 as well, 2.1 to 2.9 times as well. An overhead
    /// chosen where a tom's microphone heard the instruments 1.7 times as well, and a singer's spot microphone that the
    /// pair heard 2.4 times better, with 0.001 of its power below 100 Hz, stay the reference.)
    static constexpr double kHearsTheKit = 0.5;
    static constexpr double kHearsTheKitBetter = 2.0;
    static constexpr double kBesideStandingMargin = 1.0;
    static constexpr double kLowDrumBand = 100.0;
    static constexpr double kLowDrumShare = 0.5;

    /// Sizes the map for `tracks` captures of `half` samples at `rate`, whose delays are searched `window` samples
    /// either way of the reference: from `window` - 1 ahead of it to `window` + 1 behind. The captures start from
    /// `earliest` to `latest` samples into the group's timeline. May allocate.
    void Start(int32_t tracks, int32_t half, double rate, int32_t window, int32_t earliest = 0, int32_t latest = 0);
    /// Transforms the next track's `half` samples, whose first sample lies `start` samples into the group's timeline:
    /// the frames of every track cover the same places of the timeline.
    void AddTrack(const float* samples, int32_t start);
    /// Finds the close microphones and the peaks of every pair, once every track was added.
    void Map();
    /// The track that measures most others, each counted by how far it stands out (`kFullyStanding`); of those that
    /// measure about as much (`kStandingMargin`), the first, unless it stands beside the kit (`kHearsTheKit`), and of
    /// those that measure the same tracks as that one, the one that inverts the fewest.
    int32_t ChooseReference() const;
    /// Every track against `reference`, into `placements`, one per track; the reference's own says whether any
    /// other track was measured against it.
    void Measure(int32_t reference, std::vector<Placement>& placements) const;

    /// Where track `i` would lie against `reference` if it lies beyond the search, as far as the frames reach
    /// (`GetFarthest`): the peak of their correlation, in the cells of either, outside the window, and how many times
    /// it stands above every value within the window and beyond a tenth of its lag from it; of the two ways, the
    /// clearer. A placement of no kind where the frames hold none. Whether that says enough is the caller's to weigh.
    /// Into `arrival`, where the energy of the two correlations arrives together outside the window.
    struct Arrival {
        /// The lag, on the timeline, at which the envelope of both correlations peaks outside the window, and how
        /// many times it stands above the envelope's highest value within the window.
        int32_t Lag = 0;
        double Clearance = 0;
    };
    Placement FindBeyond(int32_t i, int32_t reference, Arrival& arrival);
    /// Where close microphone `i` would lie against `reference` beyond the search, by each track that hears its
    /// instrument clearly (`kClear`), strongest first: its lag behind that partner within the window, less the
    /// reference's behind the partner at the far peak of their correlation in the cells where `i` stands loud against
    /// either. One placement of kind `Beyond` for each partner whose frames hold such a peak, its clearance the lower
    /// of the two. May allocate.
    std::vector<Placement> FindBeyondThroughPartners(int32_t i, int32_t reference);
    /// The farthest lag, either way, that `FindBeyond` reads.
    int32_t GetFarthest() const { return Size / 2 - Size / 8; }
    /// Of the distance of a far peak, the part within which other peaks belong to it.
    static constexpr double kFarZone = 0.1;
    /// The envelope of a correlation is read only where the frames overlap by at least this part of a frame at the
    /// lag: further out, what little they share is raised to the level of the rest. (On the simulated recordings, at
    /// 0.75 22 fewer of the choirs' tracks and 2 fewer of the hard kits' that lie beyond "Maximum delay" were told so,
    /// and 26 more reasons were untrue; at 0.5 and at 0.4 no answer changed, nor at 0.5 or 0.75 on three batches of
    /// sets made after them, long ones among them, but for one more untrue reason at 0.75.)
    static constexpr double kArrivalOverlap = 0.625;

    /// Where close microphone `i`, which `Measure` could not place against `reference` because its peak there stands
    /// out too little, lies after all: at that peak, where the tracks that hear its instrument clearly say so too. Of
    /// each such track, the reference's correlation with it in the cells where `i` is loud, with the lag of `i`
    /// behind it, must make the peak's lag: `i` behind the partner and the partner behind the reference, one of them
    /// within `within` samples of it. Else a placement of no kind. May allocate.
    Placement PlaceThroughPartners(int32_t i, int32_t reference,
                                   double within = std::numeric_limits<double>::infinity());

    /// Where close microphone `i`, which `Measure` left out against `reference`, which is no close microphone, would
    /// lie on its own peak there, where that stands at least `clear` times above the rest, though less than `kClear`,
    /// and the same cells below `lowBand` Hz show a lobe narrower than `lowLobe` samples: a low drum, whose own lobe is
    /// broad there, hears another drum's bleed sharply. Else a placement of no kind. Whether that says enough is the
    /// caller's to weigh. May allocate.
    Placement PlaceNearlyClear(int32_t i, int32_t reference, double clear, double lowBand, int32_t lowLobe);
    /// Whether track `i`, no close microphone, hears the sound of its peak `p` against `reference` more than
    /// `kNearerSeconds` before it, and the sound it hears loudest in its own cells before every other track: the way a
    /// spot microphone hears its singer, which the peaks did not find to be a close one.
    bool HearsOwnSoundFirst(int32_t i, int32_t reference, const Peak& p) const;

    /// Where close microphone `i`, which `Measure` left out against a close `reference`, lies on its own instrument
    /// after all, by the ways from it to the reference through the tracks that hear the instrument clearly: its lag
    /// behind each such track, plus the reference's behind that track in the cells where `i` is loud, is its lag
    /// behind the reference. At least `kChains` such sums, each leg standing `kClear` times above the rest, must agree
    /// within `kChainAgreement` with one polarity, twice as many as disagree; and the reference must hear the
    /// instrument no later than every track that they pass through which stands back from the kit, as an overhead or a
    /// room microphone does, hearing the reference's instrument more than `kBesideSeconds` after the reference: a close
    /// reference stands nearer to every instrument of the kit than those, unless it hears the instrument by a
    /// reflection. One such way at least must be among them. Else a placement of no kind. May allocate.
    Placement PlaceThroughChains(int32_t i, int32_t reference);
    /// Where close microphone `i`, which neither `Measure` nor `PlaceThroughChains` placed against a close
    /// `reference`, lies on its own peak against the reference after all: at least `kWays` ways to the reference, clear
    /// or not, one of them through a track back from the kit, agree with that peak within `kWayAgreement` in its
    /// polarity and round with it to one sample, twice as many as the clear ways that disagree; and the peak puts it
    /// before the reference by no more than `kOwnLeadSeconds`, where the reference does not hear it by a reflection
    /// (`IsHeardLateByReference`). Else a placement of no kind. May allocate.
    Placement PlaceAlongWays(int32_t i, int32_t reference);

    /// Where track `i`, which no close microphone explains and which `Measure` left out against a close `reference`,
    /// lies on the reference's instrument after all, through a partner: another such track, as the other microphone of
    /// an overhead pair, that `placements` line up against the reference. The two hear the kit alike, so their lag on
    /// the reference's instrument, in the cells where the reference stands loud against either, is well measured: it
    /// must stand `kPartnerClear` times above the rest, and plus the partner's lag it is the lag of `i`. Every partner
    /// so measured must agree within `kChainAgreement` with one polarity. Where none stands so, one that stands
    /// `kFaintPartnerClear` times above the rest and lies within `kPairSpreadSeconds` of the track serves, where the
    /// track itself hears the reference's instrument `kClear` times above the rest from above the kit
    /// (`kAboveKitNearestSeconds` to `kAboveKitLatestSeconds` after the reference) and hears no sound of its own before
    /// the reference. Else a placement of no kind. May allocate.
    Placement PlaceThroughPartner(int32_t i, int32_t reference, const std::vector<Placement>& placements);
    /// Where track `i`, which no close microphone explains and which the rules above left out, lies on a sound of its
    /// own that it hears faintly, as a quiet singer's spot microphone among louder voices: its own peak against the
    /// reference stands `kFaintOwnPeak` times above the rest and puts it before the reference by more than
    /// `kNearerSeconds`, where the reference is no close microphone, else `kFaintOwnPeakBeside` times and by more than
    /// `Lead` (a close reference hears its own instrument loudest, which lowers the track's peak); it hears that sound
    /// before every track whose peak against it stands `kFaintPartner` times above the rest, and holds `kFaintLoudest`
    /// times the share of its power in that sound's cells that any other track holds (`LoudestShare`). Of those tracks,
    /// through the reference's correlation with each in the cells where `i` stands loud against either, standing
    /// `kFaintPeak` times above the rest, at least `kFaintConfirming` make the peak's lag within
    /// `kFaintAgreementSamples` with its polarity, twice as many as make another; and none whose peak against `i`
    /// stands `kClear` times above the rest makes another, however faint its leg (but for legs on a partner's own
    /// sound, `IsOnPartnersOwnSound`, legs on another close microphone's instrument, `IsAnothersInstrument`, and
    /// partners that hear the sound of `i` further than the search reaches and place it elsewhere).
    /// Each leg is faint, but sums that meet to a fraction of a sample along different tracks rest on one sound. A
    /// close microphone whose own peak stood too low to line it up, as a quiet singer's that the others' voices
    /// outweigh, lies so too against a reference that is no close microphone, where it holds `kFaintLoudestClose`
    /// times any other track's share. Before a close reference, the reference's own peak against `i` must mirror the
    /// track's (`kMirrorMiss`); before one that is none, a close microphone must not be hardly heard so far ahead
    /// (`IsHardlyHeardFarAhead`). Else a placement of no kind. Whether that says enough is the caller's to weigh.
    /// May allocate.
    Placement PlaceByFaintPartners(int32_t i, int32_t reference);
    /// (On the simulated choirs, kits and hard kits and on twenty batches of sets made after them, each judged at one
    /// capture start: of the spot microphones not found to be close microphones and left out against a pair's
    /// microphone, 65 met the rule within a sample of their truth and none off it, their agreeing partners' sums
    /// within 0.3 samples of their peak. Without the clear partners' say, five kick drums' microphones met it against
    /// the room microphone, 36 to 98 samples off their drum, each with the snare's
    /// microphone hearing its sound clearly and disagreeing; with a peak of 1.15, a snare's bottom microphone 4 samples
    /// off, at 1.18; without `kFaintLoudest`, an overhead against the room, at two presses of a long kit, holding 0.72
    /// and 0.94 of any other track's share, where the spot microphones so placed held 1.41 to 5.8. A clear partner
    /// whose leg lay on another close microphone's instrument, another singer's voice, kept a spot microphone from
    /// its truth on one set of 33 made after them and at 9 presses of three long choirs; with such legs set aside,
    /// each of those lay within a sample of its truth, and nothing else changed on the simulated sets at five capture
    /// starts or on twenty-three batches of sets made after them. A hall microphone that hears a spot microphone's
    /// singer from beyond the search, standing 1.47 and 1.48 times above the rest against it, kept the alto's spot
    /// microphones of two long choirs from their truth against the pair and against the tenor's spot microphone: its
    /// peaks lay 126 and 308 samples off the singer's direct sound, on the hall's reflections; with such partners set
    /// aside where they place the track elsewhere, 4 to 7 more choir tracks lined up on their truth over the
    /// corpus at each of five capture starts and 2 to 4 more in five of 39 batches made after it, and 4 to 6 fewer
    /// untrue reasons at each start; no track off its truth anywhere, at one press or over ten.)
    static constexpr double kFaintOwnPeak = 1.2;
    /// (Against another spot microphone found to be a close one, on the same sets, 21 spot microphones met the rule
    /// with their peak standing 1.10 to 1.73 times above the rest, each within a sample of its truth; no track met it
    /// off its truth down to 1.05.)
    static constexpr double kFaintOwnPeakBeside = 1.1;
    static constexpr double kFaintPartner = 1.1;
    static constexpr int32_t kFaintConfirming = 2;
    static constexpr double kFaintAgreementSamples = 0.5;
    static constexpr double kFaintLoudest = 1.2;
    /// (On the simulated choirs, kits and hard kits, at one capture start, the spot microphones found to be close
    /// ones that met the rule against a pair's microphone lay within a sample of their truth, holding 3.1 to 5.5 times
    /// any other track's share. A snare's microphone against the room of a long kit held 1.84 to 2.11 and met it at
    /// some presses only, each time on its truth, where the sum then left it out, so that the presses no longer gave
    /// one answer; a hard kit's tom microphone held 2.04, which the sum left out too, and a snare's that held 4.4 lay
    /// on a choice of its ambiguous truth. On twenty-five batches of sets made after them, no bound put a track off
    /// its truth; at 2.2, two tracks of a long choir that lie on their truth at 2.12 were left out, and without the
    /// bound 7 more tracks of the choirs and one of a hard kit lined up, each on its truth. The bound lies just above
    /// the snare's highest share.)
    static constexpr double kFaintLoudestClose = 2.12;
    /// Where track `i`, which no close microphone explains and which `Measure` left out against a close `reference`,
    /// lies on the reference's instrument after all, as an overhead hears the snare: at the peak of the reference's
    /// cells, where the reference stands loud against it, standing `kFaintPeak` times above the rest, where the track
    /// hears the instrument from above the kit, `kAboveKitNearestSeconds` to `kAboveKitLatestSeconds` after the
    /// reference (before `kAboveKitSeconds` only where the same cells hold an earlier peak of `kBesideEarlier`),
    /// and the same cells above each of `kAttackBands` place the instrument's attack there too: each band's peak, of
    /// the same sign, stands `kFaintPeak` times above the rest within `kAttackSpread` of it. Else a placement of no
    /// kind. Whether the whole captures confirm it is the caller's to weigh. May allocate.
    Placement PlaceOnReferencesAttack(int32_t i, int32_t reference);
    /// (On the simulated kits and hard kits and on eight batches of sets made after them, of the tracks that met the
    /// rest 1.95 to 3.5 ms after a close reference, the overheads lay within a sample of their truth or on a choice of
    /// an ambiguous one, 2.07 to 3.44 ms after it; a floor tom's microphone whose drum hardly played, 2.45 ms after a
    /// snare's bottom microphone, lay 445 samples off its truth. The toms' microphones that met the rest on the
    /// snare's bleed heard it 0.94 to 1.91 ms after the snare's microphone, and floor toms' microphones 3.65 to 3.98
    /// ms after it.)
    static constexpr double kAboveKitLatestSeconds = 0.0035;
    /// How far a partner's peak must stand above the rest. (On the simulated kits, hard kits and choirs, at 1.4 the
    /// partners placed 87 tracks off their truth, most of them toms' microphones whose drums hardly played, lined up
    /// on the snare's bleed; at 1.8, 14 pair microphones lined up, each on its truth, and 3 tracks off it, which
    /// `kPartnerSeconds` and `HearsInstrumentFirst` leave out. On three batches of sets made after them, the partners
    /// lined up 9 more overheads, each on its truth, and 3 floor toms' microphones whose drums hardly played, each
    /// through a partner that heard the snare inverted against it, 280 to 590 samples off.)
    static constexpr double kPartnerClear = 1.8;
    /// How far a partner's peak must stand above the rest where the track hears the reference's instrument clearly
    /// from above the kit. (On the simulated hard kits, two overheads against the snare's microphone, which heard it
    /// 2.17 and 2.40 ms after it, 1.51 and 1.65 times above the rest, met the rest through the other overhead at 1.70
    /// and 1.66, each on its truth; the sum then left one of them out. On 39 batches of sets made after them, one more
    /// overhead lined up so, on its truth, and none off it. At one press of a long choir, a bass singer's
    /// spot microphone whose singer hardly sang met the rest through both of the pair, 1.49 to 1.73 times above the
    /// rest, on the tenor's voice 149 samples off its truth: the pair heard the tenor 4.9 ms after it, further than
    /// the pair's spread.)
    static constexpr double kFaintPartnerClear = 1.6;
    /// How late, at least, the track and its partner hear the reference's instrument: as an overhead does, which
    /// heard the snare 2.00 to 3.0 ms after the snare's microphone on the simulated kits (see `kNeighbourSeconds`),
    /// where a tom's microphone whose drum hardly played lined up through an overhead 1.90 ms after it, on the snare.
    static constexpr double kPartnerSeconds = 0.00195;

    /// Whether close microphone `i`, placed against a close `reference`, lies where the reference hears its
    /// instrument by a reflection: a clear way through a track that stands back from the kit, as `PlaceThroughChains`
    /// takes them, reaches the placement with the reference hearing the instrument more than `kReflectedSeconds` after
    /// that track. May allocate.
    bool IsHeardByReflection(int32_t i, int32_t reference, const Placement& placed);
    /// Whether close microphone `i`, placed against a close `reference`, lies where a track that stands back from the
    /// kit places its instrument too: a clear way through that track, as `PlaceThroughChains` takes them, reaches the
    /// placement within a sample, with the reference hearing the instrument no more than `kReflectedSeconds` after that
    /// track, directly. (On the simulated kits, hard kits and choirs and on twelve batches of sets made after them, the
    /// spot microphone that a faint reference placed further than a kit spans on its truth lay within a sample of a
    /// clear way through a pair's microphone, which heard the singer 4.5 ms after the reference; of the toms'
    /// microphones whose drums hardly played, so placed 92 to 268 samples off their truths, none lay on such a way
    /// but one, on which the snare's microphone heard the tom by a reflection 1.4 and 1.9 ms after the overheads.)
    /// May allocate.
    bool IsPlacedFromBack(int32_t i, int32_t reference, const Placement& placed);
    /// Whether track `i`, which would lie `lag` samples behind a close `reference`, lies there on a sound that the
    /// reference hears by a reflection: the reference's own instrument stands out ahead of the reference in it
    /// (`kFaintlyTold`), and the track would hear its sound more than `kReciprocalSeconds` sooner than it hears the
    /// reference's (`kReciprocalBesideSeconds` where neither is a low drum's microphone), where two microphones that
    /// each stand beside an instrument of their own hear each other's about equally late. However it was placed, by its
    /// own peak, through partners or through chains, nothing places its direct sound. (On the simulated kits, hard kits
    /// and choirs and on five batches of sets made after them, of the tracks placed so against a close reference within
    /// a sample of their truth, none heard its sound more than 1.54 ms before the reference's instrument where that
    /// stood ahead of the reference; hi-hats' and a tom's microphones that a snare's microphone heard in its null by a
    /// reflection from the floor, placed through partners, chains or their own peak 3.4 to 3.7 ms off their truth, 3.03
    /// to 3.20 ms.)
    bool IsHeardLateByReference(int32_t i, int32_t reference, double lag) const;
    /// Whether track `i`, which would lie `lag` samples before a close `reference` on a sound of its own, hears the
    /// reference's instrument later than the reference hears that sound by more than the track can stand from it: a
    /// microphone that is its sound's nearest hears the reference's instrument at most twice its own distance from its
    /// sound later than the reference hears that sound, by the triangle through the two instruments
    /// (`kReciprocalBesideSeconds`), read where the reference's instrument stands out in the track (`kFaintlyTold`).
    /// Else the track hears the sound from further off than its own, and shares it with the reference by another path.
    /// Not where either is a low drum's microphone. (On the simulated kits, hard kits and choirs at one capture start
    /// and on 49 batches of sets made after them, with the snare's or a singer's microphone as the main track, of the
    /// 209 tracks so placed within a sample of their truth, none that was no low drum's heard the reference's
    /// instrument more than 0.45 ms later, rack toms' microphones; an overhead heard it 1.22 ms later, 461 samples off
    /// its truth. The kick drums' inner microphones heard it up to 3.94 ms later where it stood out so, and the floor
    /// toms' up to 1.62 ms.)
    bool HearsReferenceTooLate(int32_t i, int32_t reference, double lag) const;
    /// Whether close microphone `i`, which would lie `lag` samples behind `reference`, lies there on another
    /// instrument's sound: it would lie further before the reference than the kit spans (`kWidestSpanSeconds`), where
    /// the reference hears the cells of `i` below `kHardlyHeardFarAhead` of what `i` hears there itself, and the
    /// reference's own cells do not mirror the lag within `kMirrorMiss`, and the reference stands beside an
    /// instrument: another close microphone lies within `kBesideSeconds` of it. What the two then share most is no
    /// sound of the instrument of `i`.
    bool IsHardlyHeardFarAhead(int32_t i, int32_t reference, double lag) const;
    /// What the reference hears of such a microphone's cells, against what the microphone hears there itself, where
    /// it would lie further before the reference than a kit spans: at most this, and its peak there rests on another
    /// instrument's sound. (On the simulated kits, hard kits and choirs and on eighteen batches of sets made after
    /// them, a hi-hat's microphone lay so 4.3 ms before a snare's that was not found to be a close microphone, 190
    /// samples off its truth, at every press, the snare's hearing its cells 0.016 to 0.032 as loud; of every close
    /// microphone so far ahead of a reference beside another instrument, none was heard between 0.038 and 0.051 as
    /// loud, and the bound changed no placement within a sample of its truth.)
    static constexpr double kHardlyHeardFarAhead = 0.045;
    /// Whether close microphone `i`, placed against `reference`, which is no close microphone, on its peak there, lies
    /// where another close microphone's instrument reaches it from beside, more than `Lead` after that microphone: by
    /// what that microphone's peaks against both say, within `kSameArrival` or `kBleedArrivalSeconds`, whichever is
    /// wider, with the same sign (as `IsAnothersInstrument` does). Its own drum, which it hears before
    /// every other, reaches it elsewhere, if it plays at all. (On the simulated kits, hard kits and choirs and on five
    /// batches of sets made after them, a tom's microphone whose drum hardly played lay so on the snare's bleed, 41
    /// samples off its truth, against an overhead, and an overhead found to be a close microphone on the hi-hat's,
    /// against a tom's microphone; of the 2,060 close microphones that lay within a sample of their truth against a
    /// track that is no close microphone, one tom's microphone whose drum reaches the room microphone as the snare
    /// does, 0.05 samples apart, lay so too.)
    bool LiesOnAnothersBleed(int32_t i, int32_t reference, const Placement& placed) const;
    /// Two lags of one arrival, one measured and one the sum of two others, differ by this many seconds at most where
    /// that is more than `kSameArrival`, as at a high rate. (On the simulated kits, hard kits and choirs and on
    /// eighteen batches of sets made after them, an overhead found to be a close microphone lay against the room
    /// microphone at 96 kHz on the hi-hat's bleed, 0.53 to 0.57 samples (5.5 to 6.0 us) from where the hi-hat's
    /// microphone put the hi-hat, at every press; the close microphones that lay within a sample of their truth and
    /// within 2 samples of such an arrival lay 0.75 samples (17 us) or more from it, each at 44.1 or 48 kHz.)
    static constexpr double kBleedArrivalSeconds = 0.00001;

    /// Whether close microphone `i`, or a track that `placed` puts on its own sound (`Placement::OwnSound`), placed
    /// against `reference` on a lobe too broad to place it to the sample, as a kick drum's or a floor tom's, lies on
    /// that sample after all: where its peak, and the peaks of the same cells above each of `kAttackBands`, each
    /// standing `kAttackClear` times above the rest with the same sign, all lie within `kNearSample` of it; or, where
    /// its peak lies further from that sample, the bands' peaks stand `kAttackClearBetween` times above the rest, lie
    /// within `kNearSample` of its peak and round to the same sample. A drum's attack sounds in the higher bands, where
    /// a room's early reflections, which move the top of the broad lobe, leave peaks of their own. False for any other
    /// track. May allocate.
    bool IsPlacedByAttack(int32_t i, int32_t reference, const Placement& placed);
    /// Where close microphone `i`, or a track that `placed` puts on its own sound, which its lobe against `reference`
    /// and its attack could not place to the sample, lies after all: where the peaks of the same cells above each of
    /// `kAttackBands` have its peak's sign, stand `kAttackClearAlike` times above the rest, and lie within
    /// `kAttackSpread` of its peak and of each other, or stand `kAttackClearClose` times above it within
    /// `kAttackSpreadClose`: at the mean of the three, into `placed`. Its peak must be what `placed` rests on. False,
    /// and `placed` as it was, where they do not or for any other track. The top of a low drum's lobe, the slope of the
    /// phase of the cross spectrum and the peaks of its attack all miss the drum's arrival by about as much, 0.2
    /// samples early on average; where they part by more than a sample, the lobe's top lies on a reflection or on
    /// another drum, and no estimate of it places the drum. May allocate.
    bool PlaceByAttack(int32_t i, int32_t reference, Placement& placed);
    /// Whether close microphone `i`, or a track that no close microphone explains, placed against a close `reference`
    /// on a lobe too broad to place it to the sample, as a kick drum's, lies on that sample after all: the reference
    /// stands about as near to the instrument as `i` does, hearing it within `kBesideReferenceSeconds` of it, so that
    /// the instrument's direct sound fills what the reference hears of it and no reflection moves the top of the lobe;
    /// the peak stands `kBesideReferenceClear` times above the rest on a lobe of at most `kBesideReferenceLobe`
    /// samples, and the same cells above `kBodyBand` Hz, where the drum's stroke sounds, put a peak of the same sign,
    /// standing `kBodyClear` times above the rest, within `kAttackSpread` of it and on the same sample. False for any
    /// other track. May allocate.
    bool IsPlacedBesideReference(int32_t i, int32_t reference, const Placement& placed);
    /// (On the simulated kits and hard kits, of the close microphones so placed against the snare's microphone whose
    /// whole captures and attack above 500 Hz could not place them, the kick drums' that heard their drum within 0.4
    /// ms of the snare's microphone lay within a sample of their truth where their peak stood 1.90 to 2.07 times above
    /// the rest, and the cells above 250 Hz stood 1.25 to 2.11 times above it within 0.5 samples of it; two that
    /// stood 1.58 and 1.62 times above it lay 1.25 and 2.2 samples off. The floor toms' microphones, 1.9 to 2.3 ms
    /// from it, whose peaks and bands agreed as well, lay 0.8 to 7 samples early: the snare's microphone hears them
    /// from further than the floor's first reflection. The top of a lobe wider than `kBesideReferenceLobe` wanders
    /// from one passage to the next by more than the sample it rounds to: over the ten presses of a long kit at 96
    /// kHz, a kick drum's microphone on a lobe of 255 to 312 samples put its top 0.3 to 1.2 samples from its truth,
    /// one at 44.1 kHz on 104 to 118 samples within 0.1 to 0.2 of it; the kick drums' lobes were 106 to 187 samples
    /// wide at 44.1 and 48 kHz, 219 to 312 at 96 kHz.)
    static constexpr double kBesideReferenceSeconds = 0.0004;
    static constexpr int32_t kBesideReferenceLobe = 200;
    static constexpr double kBesideReferenceClear = 1.8;
    static constexpr double kBodyBand = 250.0;
    static constexpr double kBodyClear = 1.2;
    /// Whether close microphone `i`, placed against `reference`, hears its sound more than `earlier` samples sooner in
    /// the cells where it stands loud against it below `highest` Hz only: where their peak there, of the same sign,
    /// stands at least `clear` times above the rest. May allocate.
    bool IsHeardEarlierBelow(int32_t i, int32_t reference, const Placement& placed, double highest, double clear,
                             double earlier);

    /// Whether close microphone `i`, or a track that `placed` puts on its own sound, placed against `reference` on its
    /// peak there, hears nothing else in its attack: the peak of the same cells above each of `kAttackBands` has the
    /// peak's sign, and where it stands `kAttackClear` times above the rest, lies within `kAttackAgreement` of it. It
    /// only objects, and places nothing: true where no band stands out, where the placement does not rest on that
    /// peak, and for any other track. May allocate.
    bool IsHeardInAttack(int32_t i, int32_t reference, const Placement& placed);
    /// Whether close microphone `i`, placed against `reference` on its peak there, hears its attack with the other
    /// sign far from that peak: the peak of the same cells above one of `kAttackBands` has the other sign and lies
    /// more than `kOtherAttackSeconds` from it. What it hears sharply at the peak is then another instrument's sound,
    /// which the whole captures, mixing every instrument, may confirm all the same. False where the placement does not
    /// rest on that peak. May allocate.
    bool HearsOtherAttack(int32_t i, int32_t reference, const Placement& placed);
    /// (On the simulated kits, hard kits and choirs and on four batches of sets made after the corpus, of the close
    /// microphones that the whole captures confirmed, a band of the other sign lay 0.07 to 0.15 ms from the peak at
    /// 14 snare microphones, each on a truth that the kick drum's arrival makes ambiguous: the drum's other head or a
    /// reflection from the floor. One lay 2.8 ms away, a kick drum's inside microphone placed 1.5 samples off the
    /// nearer choice of its ambiguous truth; no other confirmed placement had one beyond 0.3 ms.)
    static constexpr double kOtherAttackSeconds = 0.0005;
    /// Whether close microphone `i`, placed against `reference` on its peak there, hears its attack above
    /// `kAttackAbove` Hz where that peak lies: the peak of the same cells above it has the peak's sign, stands at least
    /// `kAttackAboveClear` times above the rest and lies within `kAttackAboveReach` samples of it. A drum's stroke
    /// sounds sharply up there at its own arrival; a broad low lobe whose attack shows nowhere near it there may rest
    /// on another arrival of the drum, or on another drum. True where the placement rests on no peak. With `clear`,
    /// that many times instead. May allocate.
    bool HearsAttackAbove(int32_t i, int32_t reference, const Placement& placed, double clear = kAttackAboveClear);
    /// (On the simulated kits, hard kits and choirs and on eight batches of sets made after them, at any press, of the
    /// close microphones whose lobes were 55 samples wide at 48 kHz or wider, placed against an overhead or a room
    /// microphone where the whole captures did not confirm them: the 25 that lay within a sample of a truth that is not
    /// ambiguous had that peak standing 1.10 to 2.51 times above the rest, within 0.27 samples of theirs. Five kick
    /// drums' microphones that lay more than a sample off both choices of an ambiguous truth had it 61 to 391 samples
    /// away, or within 0.21 samples at 1.07 times. Of 26 kick drums' microphones placed on one choice of an ambiguous
    /// truth, 19 fail it too.)
    static constexpr double kAttackAbove = 2000.0;
    static constexpr double kAttackAboveClear = 1.08;
    static constexpr double kAttackAboveReach = 1.0;

    /// Whether track `i`, which no close microphone explains and which `Measure` placed against a close `reference` on
    /// the reference's instrument as it hears it after the reference, is the microphone of an instrument of its own
    /// after all. Two microphones that each stand as near to an instrument of their own, as a choir's spot
    /// microphones do, hear each other's instrument about equally late, so that the correlation of the two holds both
    /// instruments' peaks, at lags that mirror each other: `i` hears a sound before the reference, in the cells where
    /// it stands loud against it, within `kMirrorMiss` of the mirror of its placement. Or it hears a sound before two
    /// close microphones, each peak standing `kFaintPeak` times above the rest: it stands nearer to that sound than
    /// they do, as no microphone that stands back from every instrument can.
    bool HearsInstrumentFirst(int32_t i, int32_t reference, const Placement& placed) const;
    /// A track that hears a close reference's instrument this much later than the reference stands back from every
    /// instrument: that it hears other sounds before two close microphones says only that the instruments stand wider
    /// apart than it stands back from them, as a choir's singers do (`HearsInstrumentFirst`). (On the simulated kits
    /// and hard kits, the toms' microphones that met the rest off their truth after the snare's microphone heard the
    /// snare at most 3.98 ms after it; on the simulated choirs, a pair microphone that heard the tenor 7.7 ms after the
    /// tenor's spot microphone lines up so on its truth, and no other track changes.)
    static constexpr double kStandsBackSeconds = 0.005;
    /// Whether track `i`, which no close microphone explains, lines up against `reference`, which is no close
    /// microphone either, on a sound that it hears clearly and more than `kNearerSeconds` before it, in the cells where
    /// it stands loud against it: a sound that no close microphone claims, which `i` stands nearer to.
    bool IsNearerToOwnSound(int32_t i, int32_t reference) const;
    /// Whether `i` hears its loudest sound before every track whose peak against it stands `kFaintPartner` times above
    /// the rest, with one polarity in all of them, and more than `Lead` before, within the search, `kFaintConfirming`
    /// or more of those that are close microphones, as a quiet singer's spot microphone that was not found to be a
    /// close one does, holding `kFaintLoudest` times the share of its power in that sound's cells that any other track
    /// holds (`LoudestShare`). May allocate.
    bool HearsOwnSoundFirst(int32_t i);
    /// Where track `i` lies against `reference`, neither of them a close microphone, on the drum that one of the two
    /// hears from beside it and the other from above the kit: in the cells where the nearer one stands loud against
    /// the other, it hears a sound `kAboveKitSeconds` to `kOverKitSeconds` before it, standing `kClearByReference`
    /// times above the rest, that is no close microphone's instrument, as the snare's microphone that was not found
    /// to be one hears the snare before an overhead. Not where each of the two so hears a sound before the other, nor
    /// where no other track was found to be a close microphone. Else a placement of no kind. Whether the whole
    /// captures confirm it is the caller's to weigh. (On the simulated hard kit where the snare's microphone was not
    /// found to be one, it and the overheads heard the snare 2.79 and 3.0 ms apart, standing 2.18 to 2.82 times above
    /// the rest, and the snare's bottom microphone 2.73 ms before an overhead, at 1.82; each lined up so on its truth
    /// or on a choice of an ambiguous one. On eleven batches of sets made after them, 17 more tracks of the kits and
    /// hard kits lined up so, each on its truth or on a choice of an ambiguous one, the snare's microphones 2.9 to 3.2
    /// ms before an overhead; none lay off it. Below 2.5 ms, where the conditions of `kAboveKitNearestSeconds` are not
    /// asked, overheads heard a sound 1.9 to 2.4 ms before a floor tom's microphone that was not found to be one,
    /// standing 2.37 to 2.76 times above the rest: not its drum, which its own microphone hears first.)
    Placement PlaceOnNearerDrum(int32_t i, int32_t reference) const;
    /// The close microphone that stands beside the same instrument as track `i`, which was not found to be one, as a
    /// snare's bottom microphone beside its top one: each hears the other's loudest sound within `kTogetherSeconds`
    /// either way, at one offset within `kAgreement` samples and with one sign, one way standing `kClear` times above
    /// the rest and the other at least `kFaintPeak` times, and `i` hears that microphone's cells about as loud as it
    /// does (`kHeardAlike`). Its instrument is the one of `i` too. -1 where there is none, or more than one.
    int32_t FindTwin(int32_t i) const;
    /// Whether tracks `i` and `k` stand beside one instrument, as a snare's two microphones, found close or not: each
    /// hears the other's loudest sound within `kTogetherSeconds` either way, at one offset within `kAgreement` samples
    /// and with one sign, one way standing `kClear` times above the rest and the other at least `kFaintPeak` times.
    bool StandBesideOneInstrument(int32_t i, int32_t k) const;
    /// How far apart, at most, two tracks that stand beside one instrument hear each other, in seconds.
    static constexpr double GetTogetherSeconds() { return kTogetherSeconds; }
    /// Where track `i` lies against `reference`, neither of them a close microphone, as an overhead against the other
    /// of its pair: on the instrument that both hear loudest against its own microphone's power, by the claims, of
    /// those whose legs to both stand `kClear` times above the rest, into `chosen`; through its microphone, its lag
    /// behind the reference less its lag behind `i`, both hearing it from above the kit (`kAboveKitNearestSeconds`),
    /// within `kPairSpreadSeconds` of each other, where the instrument's first arrivals in the two (`FindArrivals`)
    /// agree with it within `kArrivalsAgree`, at the difference of those arrivals, within the search; and every
    /// instrument that both hear clearly must reach them with the same sign between them. Else a placement of no kind.
    /// Whether that instrument also weighs most in both, and whether the pair's own correlation agrees, is the
    /// caller's to weigh.
    Placement PlaceOnSharedInstrument(int32_t i, int32_t reference, int32_t& chosen) const;
    /// Whether track `i`, which no close microphone explains and which `placed` lines up against `reference`, stands
    /// beside the kit with nothing of its own to line up on, as the microphone of a drum that hardly plays in the
    /// passage: it hears the sound it shares with a close reference later than the reference, by less than an
    /// overhead hears the reference's instrument (`kNeighbourSeconds`), or it shares with a reference that is no close
    /// microphone either a sound that one of the two hears from beside the kit (`kBesideSeconds`). Either way the
    /// sound is another drum's bleed in it, which lies off its own drum's arrival.
    bool HearsOnlyNeighbour(int32_t i, int32_t reference, const Placement& placed) const;
    /// How late a microphone beside the kit may hear a close reference's instrument. (On the simulated kits and hard
    /// kits and on four batches of sets made after them, against the snare's microphone, the overheads lined up on the
    /// snare heard it 2.00 to 3.0 ms late, every one exact but for one that rounded to a neighbouring sample; the
    /// toms' microphones whose drums hardly played, lined up on the snare's bleed, 1.59 to 1.74 ms late, each off its
    /// own drum's arrival.)
    static constexpr double kNeighbourSeconds = 0.00185;
    /// Whether the tracks that hear the sound of `i` clearly, `kConfirmingPartners` of them or more, each hear it after
    /// `i` and say, each with the reference, that `i` lies where `placed` puts it, and none says otherwise. A leg on a
    /// partner's own sound that stands out only faintly, or that places `i` elsewhere, says nothing of it; where a
    /// partner that agrees stands as far back as the reference, such legs make up the count. May allocate.
    bool IsConfirmedByPartners(int32_t i, int32_t reference, const Placement& placed);
    /// (On the simulated choirs, 6 more spot microphones not found to be close microphones lined up on their truth so
    /// against a pair's microphone, confirmed by two to four partners; the whole captures alone placed none of them.
    /// On the simulated kits, two overheads placed so against the room microphone, 23 and 29 samples off the nearest
    /// source's truth, were confirmed by two partners too; each had a partner that heard their sound no later than
    /// they did, which now keeps them out.)
    static constexpr int32_t kConfirmingPartners = 2;
    /// Whether a leg from `partner` to `reference` lies on the partner's own sound, one that it hears well before the
    /// reference (`kNearerSeconds`), where it stands against the reference.
    bool IsOnPartnersOwnSound(int32_t partner, int32_t reference, const Peak& leg) const;
    /// Legs that lie on their partner's own sound count towards `kConfirmingPartners` beside one partner that agrees
    /// and hears the sound within this share of the track's lag behind it as the reference does. (On the simulated
    /// choirs, a tenor's spot microphone, not found to be a close one, was confirmed so against the pair's left
    /// microphone by the right one, which heard the tenor 0.2 % nearer, and lined up on its truth; the two other spot
    /// microphones said nothing. On the simulated hard kits, a kick drum's microphone against the room microphone,
    /// whose one agreeing partner, a tom's microphone, heard it 84 % nearer than the room, would have lined up 41
    /// samples off its truth.)
    static constexpr double kAlikeBehind = 0.1;

    /// The part of track `i`'s power over the passage that lies below `highest` Hz: a kick drum's microphone holds
    /// much of it below the toms' lowest notes, a tom's or a cymbal's little.
    double GetShareBelow(int32_t i, double highest) const;

    /// How a track plays: delayed by `Delay` samples, and inverted or not.
    struct Shift {
        int32_t Delay = 0;
        bool Inverted = false;

        bool operator==(const Shift&) const = default;
    };

    /// Whether track `i` was found to be a close microphone, and for tests, its peak against `other`.
    bool IsClose(int32_t i) const { return Close.at(static_cast<size_t>(i)); }
    const Peak& GetPeak(int32_t i, int32_t other) const { return Own.at(PairIndex(i, other)); }
    /// Whether track `i` shows a peak that stands out, either way, against the reference or against a track that
    /// shares sound with the reference.
    bool SharesAnything(int32_t i, int32_t reference) const;
    /// Whether close microphone `i` stood out only once its peaks were read over its drum's other head.
    bool IsCloseOverOtherHead(int32_t i) const { return OverOtherHead.at(static_cast<size_t>(i)); }
    /// The close microphones found.
    int32_t CountClose() const { return static_cast<int32_t>(std::count(Close.begin(), Close.end(), true)); }

    /// Whether a correction's sums gather its cells where they are few. A test may clear it to add every correction
    /// row by row, which gives the same bits.
    bool Gathers = true;

    /// Whether either of two tracks holds `kArrivalLowShare` of its power or more below `kArrivalLowBand` Hz, as a low
    /// drum's microphone does.
    bool HoldsLowDrum(int32_t i, int32_t reference) const;
    /// A microphone at another drum of the kit hears a drum from 0.7 ms after the drum's own close microphone on (on
    /// the simulated kits, a snare 0.7 to 1.2 ms); an overhead hears a snare 2.1 ms after its microphone or later.
    static constexpr double kBesideSeconds = 0.0015;

private:
    /// Of `Start`: the frames, their hop and length, the bins and the reach of the search for one analysis.
    void SizeFrames(int32_t tracks, int32_t half, double rate, int32_t window, int32_t earliest, int32_t latest);
    /// Of `Start`: every track's spectra and every pair's record sized for those frames, and emptied.
    void ResetWorkSpace();
    /// What a track measures as the reference, for `ChooseReference`: how many of the tracks that it measures it
    /// inverts, how far they stand out together (`kFullyStanding`), and which tracks it measures, itself among them.
    struct ReferenceScore {
        int32_t Inverted = 0;
        double Standing = 0;
        std::vector<bool> Tracks;
    };
    /// Of each track as the reference, by the tracks that line up with it both ways.
    std::vector<ReferenceScore> ScoreReferences() const;
    /// `best`, or a track that measures nearly as much and hears the whole kit where `best` is a low drum's
    /// microphone beside the kit (`kHearsTheKit`).
    int32_t PassOverLowDrum(int32_t best, const std::vector<ReferenceScore>& scores) const;
    /// One track's short-time spectra, cell by cell (frame after frame, bin after bin): its spectrum whitened by
    /// `kWhitening` and its power, each in the upper half of a float, and its level in steps of 1/64 dB. (The magnitude
    /// that the whitening leaves, which a correlation's norm sums, is that of the cross spectrum of two cells: it is
    /// worked out where it is read.) `AddTrack` writes every cell: they are left as the system gives them, whose pages
    /// it would otherwise fill twice.
    struct Spectra {
        std::unique_ptr<uint16_t[]> Real, Imaginary, Power;
        std::unique_ptr<int16_t[]> Level;
        size_t Cells = 0;
        double TotalPower = 0;
        void Resize(size_t cells) {
            if (cells == Cells) return;
            Cells = cells;
            for (std::unique_ptr<uint16_t[]>* part : {&Real, &Imaginary, &Power}) {
                *part = std::make_unique_for_overwrite<uint16_t[]>(cells);
            }
            Level = std::make_unique_for_overwrite<int16_t[]>(cells);
        }
    };
    /// Of each cell, 1 to leave it in a correlation, 0 to leave it out, or anything between.
    using Weights = std::vector<float>;

    /// One correlation to make: of `Behind` behind `Ahead`, in the cells where `Loud` stands loud against `Against`
    /// or against `Also` (the same track where only one counts), less what the close microphones claimed.
    struct Pairing {
        int32_t Behind = 0, Ahead = 0, Loud = 0, Against = 0, Also = 0;
    };

    size_t PairIndex(int32_t i, int32_t other) const {
        return static_cast<size_t>(i) * static_cast<size_t>(Count) + static_cast<size_t>(other);
    }
    /// The level ratio of track `i` to `other` below which a cell weighs nothing: see `Loudness`.
    float ZeroOfRatio(int32_t i, int32_t other) const;
    /// How loud a cell of a track stands against the same cell of another: 0 up to the level ratio `zero`, rising
    /// over `kRamp` dB to 1. With `ZeroOfRatio`, a half at `kBelowTop` dB below the top of their level ratio.
    static float Loudness(float level, float otherLevel, float zero);
    /// The top of the level ratio of every track to every other, into `Tops`: the ratio that `kTopShare` of the power
    /// of the first lies below.
    void FindTops();
    /// Of each track, `kTopShare` of its power in the bins below `bins`: what `Quantile` looks for.
    std::vector<double> FindTopTargets(int32_t bins) const;
    /// Adds the power of each cell of tracks `i` and `j` in the bins below `bins` into `Histograms`, at the entry of
    /// their level ratio, in the copy of its place among `kCopies` neighbours.
    void CountRatios(int32_t i, int32_t j, int32_t bins);
    /// Adds up the copies of `Histograms` into the histogram of each way, and empties them for the next pair.
    void FoldCopies();
    /// The first ratio at which the sum of the histogram of `kRatioSteps` from `histogram` on reaches `target`.
    static float Quantile(const double* histogram, double target);
    /// The peak of the correlation of `i` and `reference` in the cells where `i` stands loud against it, from `lowest`
    /// to `highest` Hz only. May allocate.
    const Peak& CorrelateBand(int32_t i, int32_t reference, double lowest, double highest);
    /// The peak of every pairing, into `peaks`, one for each; with `correct`, of the sums in `CrossSums` less of the
    /// newest claim; with `claimed`, less those cells instead of what the close microphones claimed.
    void Correlate(const std::vector<Pairing>& pairings, std::vector<Peak>& peaks, bool correct = false,
                   const Weights* claimed = nullptr);
    /// The frames and bins that a correlation sums at a time, from the first to before the last.
    struct Block {
        int32_t FirstFrame = 0, LastFrame = 0, FirstBin = 0, LastBin = 0;
    };
    /// Of each cell, what a correlation weighs it by besides its loudness: `Base` less `Cells`.
    struct Claims {
        const float* Cells = nullptr;
        float Base = 1.0f;
    };
    /// Adds the cross spectra of the cells of `block`, weighed as `pairing` and `claims` say, into `sums`: the real
    /// parts, the imaginary parts and the norms, `Bins` floats each.
    void AddCrossSpectra(const Pairing& pairing, const Block& block, const Claims& claims, float* sums) const;
    /// Of `AddCrossSpectra`, the cells of frame `f` of `block` and where their sums go.
    syncor_wide::OneWayRow GetOneWayRow(const Pairing& pairing, const Block& block, const Claims& claims, float* sums,
                                        int32_t f) const;
    /// Of each frame, the first bin and the bin after the last whose cell weighs anything for `claims`, into
    /// `Weighed`, and whether every cell weighs fully, into `WeighedFully`; and of those, the groups of four cells of a
    /// block's row that the correlations read.
    void FindWeighed(const Claims& claims);
    std::pair<int32_t, int32_t> GetWeighed(const Block& block, int32_t f) const;
    /// Whether `back` is `forth` the other way round, each track loud against the other alone: one cross spectrum
    /// serves both, its conjugate the second.
    static bool IsReverse(const Pairing& forth, const Pairing& back);
    /// `AddCrossSpectra` of a pairing into `forth`, and of its reverse into `back`, in one pass over the cells, with
    /// the same bits as two passes.
    void AddCrossSpectraBothWays(const Pairing& pairing, const Block& block, const Claims& claims, float* forth,
                                 float* back) const;
    /// Of `AddCrossSpectraBothWays`, the cells of frame `f` of `block` and where their sums each way go.
    syncor_wide::BothWaysRow GetBothWaysRow(const Pairing& pairing, const Block& block, const Claims& claims,
                                            float* forth, float* back, int32_t f) const;
    /// Adds the cross spectra of every pairing, as `AddCrossSpectra` and `AddCrossSpectraBothWays` add them, in the
    /// cells that weigh anything for `claims` alone, gathered sixteen at a time, one of each of sixteen bins, where
    /// they are few enough: the same bits, at a cost in proportion to those cells. Returns false, having added
    /// nothing, where the processor or the bins do not allow it.
    bool AddGathered(const std::vector<Pairing>& pairings, const Claims& claims);
    /// Of `AddGathered`, the frames from cell `first` on that `GatheredSteps`, `GatheredCells` and `GatheredSlots`
    /// list.
    void AddGatheredFrames(const std::vector<Pairing>& pairings, const Claims& claims, size_t first);
    /// Of `AddGatheredFrames`, the weights of the listed cells and each track's spectra and levels there, copied into
    /// their steps: into `GatheredWeights`, `GatheredReal`, `GatheredImaginary` and `GatheredLevel`.
    void GatherCells(const Claims& claims, size_t first);
    /// Of `AddGatheredFrames`, the sums of pairing `p` of `pairings`, and of its reverse where it has one, over the
    /// gathered cells of every group of sixteen bins.
    void AddGatheredPairing(const std::vector<Pairing>& pairings, size_t p, const Claims& claims);
    /// Of the frames from `from` to before `to`, adds the cross spectra of every pairing into `CrossSums`, row by row.
    void AddRows(const std::vector<Pairing>& pairings, const Claims& claims, int32_t from, int32_t to);
    /// The peak of every pairing's correlation, of the sums in `CrossSums`, into `peaks`.
    void FindPeaks(const std::vector<Pairing>& pairings, std::vector<Peak>& peaks);
    /// The peak of a correlation over the lags within reach, `Reach` being no lag.
    Peak FindPeak(const std::vector<float>& values) const;
    /// Of `FindPeak`, the earlier peak of `peak`, whose top lies at `top`: the `Earlier` fields.
    void FindEarlier(const std::vector<float>& values, int32_t top, Peak& peak) const;
    /// Peaks of each track of `tracks` against every other track, in the cells that nobody claimed.
    void MeasurePairs(const std::vector<int32_t>& tracks);
    /// Lets a peak that stands out but for a later peak of its own sign within `kOtherHeadSeconds`, which holds it
    /// below `kClear`, stand as high as it stands above everything else: that is the drum's other head. Only where
    /// no track stands out as a close microphone otherwise (`FindNextCloseOverOtherHead`): a tom's or a kick drum's
    /// microphone hears the snare's bleed with the same two heads, and so read it lines up on the snare.
    void RaiseOverOtherHead(Peak& peak) const;
    /// Whether `i`, where it stands out against a track back from the kit, stands later there than a close
    /// microphone already found by more than a drum's depth, as late as it hears that microphone's drum in its cells:
    /// then it stands out for that drum's sound and both heads, heard from further off. A kick drum's or a tom's
    /// microphone whose drum hardly plays hears the snare so.
    bool HearsAnothersHeads(int32_t i);
    /// Set while `FindNextCloseOverOtherHead` reads the peaks over the other head.
    bool ReadingOverOtherHead = false;
    /// Finds the close microphones one after another, each the one that stands out most among the tracks left, and
    /// claims each one's cells before the next is looked for: into `Close`, `OverOtherHead` and `Own`.
    void FindCloseMicrophones();
    /// The next close microphone among `remaining`, or -1.
    int32_t FindNextClose(const std::vector<int32_t>& remaining);
    /// The same with every remaining track's peaks raised over its drum's other head; the one found keeps them so
    /// and its peaks as they were go into `plain`, every other track's are put back.
    int32_t FindNextCloseOverOtherHead(const std::vector<int32_t>& remaining, std::vector<Peak>& plain);
    /// How well the peaks of track `i` that stand `bar` times above the rest say that it hears its instrument
    /// first: 0 where they do not.
    double Evidence(int32_t i, double bar) const;
    /// The same where its peaks stand out faintly: every peak of `i` that stands `kFaintPeak` times above the rest
    /// puts it ahead, against all other tracks but `kUnheard`. 0 where they do not. (On the simulated choirs, with
    /// two or three tracks unheard, 4 and 12 more spot microphones were found over the presses of the long sets, and
    /// 2 and 4 more tracks were exact; on sets that no threshold was chosen on, a bass voice's spot microphone so
    /// found lined up inverted, 290 samples off its truth, against a pair's microphone.)
    double FaintEvidence(int32_t i) const;
    /// Of the cells that track `i` would claim, less what was claimed, the share of its own power that they hold
    /// against the largest share of any other track's: above 1 where `i` hears that instrument loudest of all.
    double LoudestShare(int32_t i);
    /// How well track `i` hears the close microphones' instruments, against the track that hears each best of those
    /// that `measured` marks: the median over the instruments of the part of its power in each one's claim, divided
    /// by the most of any such track. 1 where fewer than two close microphones other than `i` claimed an instrument.
    double HearsTheKit(int32_t i, const std::vector<bool>& measured) const;
    /// Whether a peak of `i` that stands between `kFaintPeak` and `kClear` times above the rest puts it behind
    /// another track, by more than a second microphone of the same instrument would lie.
    bool IsFaintlyHeardAfter(int32_t i) const;
    /// Whether the strongest partners of `i`, whose peaks stand `bar` times above the rest, hear one instrument
    /// between them where `i` is loud, at the difference of their lags behind `i`, by two pairs to one; where no pair
    /// stands out, by `kFaintAgreement` faint pairs, or one that lies within `kFaintlyExact` of it.
    bool PartnersAgree(int32_t i, double bar);
    /// Whether a track that hears the instrument of candidate `i` before it, by more than a second microphone of the
    /// same instrument would, with a peak that stands `bar` times above the rest, stands loud against it in the cells
    /// that it would claim: it is not that instrument's close microphone, but one beside it, as an overhead above a
    /// hi-hat is.
    bool IsHeardFirstElsewhere(int32_t i, double bar);
    /// Whether another track hears the loudest sound of candidate `i` within `kTogetherSeconds` of it either way, on a
    /// peak of the same sign that stands `kClear` times above the rest on a lobe narrower than `kTogetherLobeSeconds`,
    /// where that track's own loudest sound does not lie in `i` at the same place the other way: it is then no close
    /// microphone, which hears its instrument before every other track by the distance between them, but one that
    /// hears the kit together with another, as an overhead does. Two microphones of one drum, as a snare's top and
    /// bottom, each hear the other's loudest sound so.
    bool IsHeardTogether(int32_t i) const;
    /// The cells that track `i` would claim as its instrument's, into `Claiming`.
    void FindClaim(int32_t i);
    /// `FindClaim`, and the cells that it claims and nobody claimed yet, into `ClaimCells`, where they are at most a
    /// `kListedShare`th of the cells.
    void ListClaim(int32_t i);
    /// The sum of `term` of each cell, where only the cells that `ListClaim` found may add anything but 0: over those,
    /// where it listed them, with the same bits as over every cell.
    template <typename Term>
    double SumClaim(const Term& term) const;
    /// Claims the cells of the instrument of close microphone `i`.
    void Claim(int32_t i);
    /// The first arrival of close microphone `i`'s instrument in each of the `others` tracks, into `Arrivals`, from
    /// the cells that `i` claims: the cross spectrum divided by the power of `i` there, which is the other track's
    /// response to that instrument as `i` hears it, direct sound first and then the reflections of the floor and the
    /// shell, whose sum can pull the top of a plain correlation a sample or two off the direct sound. NaN where that
    /// response holds no single clear arrival.
    void FindArrivals(int32_t i, const std::vector<int32_t>& others);
    /// Of `FindArrivals`: the cells of close microphone `i` in its claim, unwhitened and weighed by the claim, into
    /// `ArrivalReal` and `ArrivalImaginary`, and the bins of each frame that hold any, into `ArrivalRows`; returns
    /// their power in each bin.
    std::vector<double> TakeClaimedCells(int32_t i, const float* unwhitened);
    /// Work space of `FindArrivals`, `Bins` of each: the cross spectrum of a track with the claimed cells, in doubles
    /// as `FindResponseTop` reads it and in the floats that it is summed in, and the scales of a row's cells.
    struct ArrivalSums {
        std::vector<double> Real, Imaginary;
        std::vector<float> RealFloats, ImaginaryFloats, Scales;
    };
    /// Of `FindArrivals`: the cross spectrum of track `t` with the claimed cells, summed over every frame, into `sums`.
    void SumArrivalRows(int32_t t, const float* unwhitened, ArrivalSums& sums) const;
    /// Moves each close microphone's peaks towards its instrument's first arrival in the tracks back from the kit,
    /// and below `kArrivalAloneRate` in the other close microphones.
    void MoveToArrivals();
    /// Moves the peak of close microphone `i` against track `r` towards the arrival that `FindArrivals` found there:
    /// `beside` where `r` is another close microphone.
    void MoveToArrival(int32_t i, int32_t r, bool beside);
    /// The response whose bins are the cross spectrum `real` and `imaginary` over `power` and `floor`, within the
    /// window: the lag of its top, and how high the highest other peak within `kArrivalSpanSeconds` of it stands
    /// against it.
    std::pair<double, double> FindResponseTop(const std::vector<double>& real, const std::vector<double>& imaginary,
                                              const std::vector<double>& power, double floor);
    /// Of each 16 bits of a cell's power, what takes the cell's spectrum back to before the whitening: its magnitude
    /// to the whitening.
    static const std::vector<float>& Unwhitened();
    /// Whether a track without an instrument of its own that hears a close microphone's instrument `behind` samples
    /// after that microphone stands beside that instrument: later than a second microphone of the same instrument
    /// hears it, sooner than one above or before the kit. Such a track is the microphone of another instrument, one
    /// that hardly plays, and lines up with nothing.
    bool IsBeside(double behind) const;
    /// Of `Envelope`, as `FindBeyond` made it, where it peaks outside the window.
    Arrival FindArrival() const;
    /// The farthest lag, either way, at which `FindArrival` reads the envelope.
    int32_t GetArrivalReach() const;
    /// Into `Overlaps`, for every lag within `GetArrivalReach`.
    void FindOverlaps();
    /// The far peak of `values`, a correlation from -`GetFarthest` to `GetFarthest`: the highest magnitude outside the
    /// window, and how many times it stands above every value outside its lobe but those beyond the window within a
    /// tenth of its lag; `forth` false turns the lags round.
    Placement FindFarPeak(const std::vector<float>& values, bool forth) const;
    /// Of `FindBeyond`: the correlation of `i` behind `reference`, or the other way round where not `forth`, from the
    /// sums of `MeasurePairs`, into `values`, lag by lag from -`GetFarthest`, and its envelope added into `Envelope`.
    /// False, having changed neither, where the pair's cells weigh nothing.
    bool CorrelateFar(int32_t i, int32_t reference, bool forth, std::vector<float>& values);
    /// Whether a lag lies within the search, and whether two peaks say that two tracks lie where each other says.
    bool InWindow(double lag) const;
    static bool Agree(const Peak& forth, const Peak& back);
    /// How far the clearer of the peaks of two tracks, either way, stands out.
    double Clearance(int32_t i, int32_t k) const;
    /// Which tracks line up: those that hear one instrument loudest against the reference both ways, or besides them
    /// those that hear the instrument of a close reference and nothing clear of their own.
    enum class Ways { Both, AlsoByReference };
    Placement Place(int32_t i, int32_t reference, Ways ways) const;
    /// A placement at `lag` on `peak`: `Measured` within the search, else `Beyond`.
    Placement PlaceAt(const Peak& peak, double lag) const;
    /// `Place` of close microphone `i`: on its own peak, or on an earlier one that the reference's instrument tells
    /// direct. No placement where its peak stands out too little, for the rules that follow.
    std::optional<Placement> PlaceClose(int32_t i, int32_t reference, Ways ways) const;
    /// Of `PlaceClose`, where the peak has an earlier one and the reference's instrument stands out ahead of the
    /// reference: on the one of the two peaks that lies nearer to that instrument.
    Placement PlaceCloseByEarlier(int32_t i, int32_t reference, Ways ways) const;
    /// Of `PlaceClose`, on its own peak, which stands out: unless the reference hears it there by a reflection, or
    /// it lies further before the reference than the kit spans where the reference hardly hears its cells.
    Placement PlaceCloseOnOwnPeak(int32_t i, int32_t reference, Ways ways) const;
    /// Whether the close microphone `i` would lie `lag` samples behind `reference` on a sound that the reference
    /// hears by a reflection (`IsHeardLateByReference`), where `ways` lets the reference's peak tell. Two microphones
    /// that each stand beside their own instrument hear each other's about equally late: the reference can hear the
    /// track's instrument later than the track hears the reference's by no more than twice the distance of the
    /// reference from its own instrument. Where the reference's instrument stands out ahead of the reference and the
    /// track would lie much later than that, the reference hears its instrument by a reflection, as a snare's
    /// microphone whose null faces a tom hears the tom from the floor, and nothing places the direct sound.
    bool IsReflected(int32_t i, int32_t reference, Ways ways, double lag) const;
    /// `Place` of track `i`, no close microphone: where both hear one instrument loudest against each other, on a
    /// close reference's instrument, on a sound of its own that it hears before a close reference, or where the two
    /// mirror each other. No placement where none of these holds, for the rules that follow.
    std::optional<Placement> PlaceWithoutInstrument(int32_t i, int32_t reference, Ways ways) const;
    /// Of `PlaceWithoutInstrument`, on the instrument of a close `reference` as the track hears it after the
    /// reference.
    Placement PlaceOnReferencesInstrument(int32_t i, int32_t reference) const;
    /// Of `PlaceWithoutInstrument`, on a sound that the track hears clearly before a close `reference`.
    Placement PlaceOnOwnSoundBefore(int32_t i, int32_t reference) const;
    /// The rest of `Place`, for a track that neither its own instrument nor the one it shares placed: on its own
    /// sound, on the one close microphone's instrument it hears, on the one source that every track hears, on the
    /// first arrival of a pair or on a close reference's claim; else left out, with the reason.
    Placement PlaceOnWhatIsLeft(int32_t i, int32_t reference, Ways ways) const;
    /// A track that hears nothing but one close microphone's instrument, of all the instruments that close
    /// microphones claimed, lines up with it on that microphone's cells: with the reference itself where it is that
    /// microphone, else where the reference too hears nothing but that instrument. No placement where it hears no
    /// such one.
    std::optional<Placement> PlaceOnOnlyInstrument(int32_t i, int32_t reference) const;
    /// Whether `track` hears nothing but the instrument of close microphone `close` (`kAlone`): most of what it hears
    /// must lie in the claims (`kExplained`), else it hears sources that no close microphone explains, as its own.
    bool HearsOnlyInstrumentOf(int32_t track, int32_t close) const;
    /// Where track `i`, which hears several instruments and has none of its own, lies against a close `reference` on
    /// the reference's own instrument: where it hears that instrument from above the kit, as an overhead does, and the
    /// reference's claim weighs enough in both against what no close microphone explains. One that hears it inverted,
    /// later than `kAboveKitLatestSeconds`, faces a drum of its own that hardly plays: `OwnSourceQuiet`. Else a
    /// placement of no kind. (Between two tracks that are not close microphones, the claim that weighed most in both
    /// placed an overhead of a kit that no rule was chosen on 8 samples off its truth. On the simulated kits, hard
    /// kits and choirs and on twelve batches of sets made after them, the tracks that a close reference's claim placed
    /// within a sample of their truth or on a choice of it heard it 2.50 to 3.50 ms after the reference, one of them
    /// inverted, a microphone wired so; a floor tom's microphone whose drum hardly played heard it inverted 3.75 ms
    /// after the snare's, 262 samples off its truth.) Not a track that stands beside an instrument of its own
    /// (`MirrorsAnotherClose`).
    Placement PlaceOnReferencesClaim(int32_t i, int32_t reference) const;
    /// Whether track `i` mirrors a close microphone other than `reference` closely (`IsMirroredClosely`): it stands
    /// beside an instrument of its own, as a spot microphone that was not found to be a close one stands beside its
    /// singer, and hears the reference's instrument by its bleed, not from above the instruments: the reference's
    /// claim places it on no choice of its truth. (On a long choir made after the corpus, at one press, a bass
    /// singer's spot microphone not found to be a close one heard the tenor 3.44 ms after the tenor's spot
    /// microphone, 1.44 times above the rest, and lined up there 333 samples off its truth; against the baritone's
    /// spot microphone it mirrored within 0.8 of 68 samples, 1.2 %, the lower peak 1.39 times above the rest. With
    /// the rules that place a choir's tracks as they stand now, no result on the simulated sets depends on it: on the
    /// simulated choirs at five capture starts and on fourteen batches of sets made after them, among them every long
    /// choir at every press, the analysis comes out the same without it. The placements that it refuses there, 13
    /// analyses of three short choirs of two batches, were each a spot microphone 3.3 to 3.6 ms behind the close
    /// reference's, on that singer's bleed and off its own truth, that the steps after the claim then left out or
    /// lined up on its own singer all the same.)
    bool MirrorsAnotherClose(int32_t i, int32_t reference) const;
    /// Whether `peak`, of track `i` against `reference`, lies where another close microphone's instrument reaches
    /// the track, by what that microphone's peaks against both say, within `kSameArrival`, with the same sign.
    bool IsAnothersInstrument(int32_t i, int32_t reference, const Peak& peak) const;
    /// Every track against `reference`, and the tracks that contradict another's polarity there, into
    /// `contradicted` where given.
    void PlaceAll(int32_t reference, std::vector<Placement>& placements, std::vector<bool>* contradicted,
                  Ways ways) const;
    /// Of `PlaceAll`: of two tracks without an instrument of their own, both placed, that hear one instrument
    /// loudest against each other where they do not lie against each other, the one placed less clearly is left out.
    void LeaveOutDisagreeingPairs(int32_t reference, std::vector<Placement>& placements) const;
    /// Of `PlaceAll`: of two tracks that line up against each other with another polarity than the reference gave
    /// them, the odd one of the three is marked `contradicted`, and a placed one left out.
    void LeaveOutOddPolarities(int32_t reference, std::vector<Placement>& placements,
                               std::vector<bool>* contradicted) const;
    /// Of `PlaceOnSharedInstrument`: the close microphone whose instrument both `i` and `reference` hear clearly and
    /// loudest against its own microphone, by the claims; -1 where they clearly hear none together.
    int32_t FindLoudestSharedInstrument(int32_t i, int32_t reference) const;
    /// Whether every close microphone's instrument that `i` and `reference` both hear clearly reaches them with one
    /// sign between them, `inverted` or not.
    bool HearInstrumentsWithOneSign(int32_t i, int32_t reference, bool inverted) const;
    /// How a way from `IsPlacedFromBack` and `IsHeardByReflection` reaches the reference from the track back from
    /// the kit: within `kReflectedSeconds`, or later.
    enum class WayBack { Direct, Reflected };
    /// Whether a clear way of close microphone `i` to close `reference` reaches `placed`, within a sample and with its
    /// polarity, through a track back from the kit (`IsBack`), reaching the reference from there as `wayBack` says.
    bool HasClearWayBack(int32_t i, int32_t reference, const Placement& placed, WayBack wayBack);
    void Measure(int32_t reference, std::vector<Placement>& placements, Ways ways) const;
    /// Where track `i` of a group of two lies against `reference` as the two microphones of one source hear it: by
    /// the direct sound, which the farther one hears first and then again by the room's reflections, always later.
    /// Their correlation holds the reflections on one side of the direct sound's peak only, where the far track hears
    /// the sound later; on the other side it must stand `kClear` times above the rest, both ways. A louder
    /// reflection may top the correlation of the close track behind the far one, where the direct sound is its
    /// earlier peak. Else a placement of no kind. (On the simulated single instruments and on three batches of them
    /// made after the corpus, 3 of 169 pairs were left out: two far microphones 7.7 and 9.2 ms from their close
    /// ones, each with a reflection 104 and 127 samples later beyond "Maximum delay", stood only 1.12 to 1.38 times
    /// above the rest, and 1.76 to 2.5 on the side of the direct sound; so placed, both lie on their truth. The third,
    /// 8.7 ms away, holds a peak one period of the note earlier at 0.8 of the direct sound's, and stays out.)
    Placement PlaceOnFirstArrival(int32_t i, int32_t reference) const;
    /// Whether the peaks of every pair in every cell, into `Everywhere`, say that all tracks hear one source: each
    /// stands out, and each three tracks lie where their pairs say. Where no close microphone was found, the cells
    /// where a track stands loud against another are those where its own noise is loud, if all hear one source
    /// through independent noise; every cell then tells its lag better.
    bool HearsOneSource();

    /// A peak stands beyond doubt where it stands this many times above the rest: the correlation of unrelated
    /// noise, low-passed, reaches 1.6 within the window; one sound heard twice, 50.
    static constexpr double kBeyondDoubt = 4.0;
    /// Whether track `i`, without an instrument of its own, hears a close `reference`'s instrument, in the cells where
    /// the reference stands loud, `kClear` times above the rest and `kFarBehindSeconds` or more after it, and another
    /// such track hears it alike, as the two microphones of a pair that stands back from a choir hear a spot
    /// microphone's singer: as far behind, at most `kPairSpreadSeconds` from it, with the same sign. The track then
    /// lines up on that instrument below `kClearByReference`. Not with a partner whose own peak against the track,
    /// standing `kFaintPeak` times above the rest, lies further than that from it: the two do not hear the room alike.
    /// Nor where another close microphone's claim weighs more in both tracks than the reference's. (On the simulated
    /// choirs and on nine batches of sets made after them, over every reference and without the partner's own peak or
    /// the claims asked, 248 pair microphones stood so against a spot microphone, 1.40 to 1.80 times above the rest,
    /// heard its singer 6.4 to 8.6 ms after it, their partner within 1.2 ms, and each lay within a sample of its truth;
    /// the pair's two microphones hear any singer within 1.2 ms of each other. Down to 1.2 times above the rest, 8
    /// other tracks met the rest, each off its truth and below 1.37: kick drums' microphones not found to be close
    /// ones, with the room as their partner, and room microphones, with the far room. Spot microphones not found to be
    /// close ones met it at 1.43 to 1.55, each with a pair's microphone as its partner, on the reference's singer: the
    /// pair's peak against them stood 1.16 to 1.36 times above the rest, 6.6 to 7.7 ms away. At one press of a long
    /// choir whose soprano hardly sang there, a pair's microphone lined up on the soprano's spot microphone, 287
    /// samples off its truth: the alto's claim held 23 % of the pair's microphone and 19 % of the spot's, the soprano's
    /// own 7 and 24 %. On the corpus, the choirs gained 2 exact tracks and 4 ambiguous ones, 4 fewer untrue reasons,
    /// and 15 fewer over the long sets' presses; no other track changed.) A track that stands only `kFaintPeak` times
    /// above the rest there lines up so too, where its partner stands `kClearByReference` times above it, as the
    /// louder microphone of a pair that lines up by itself. (On the simulated choirs, a pair's microphone at 1.27
    /// behind a tenor's spot microphone, its partner at 2.01, 1.5 samples from it, lay on its truth; no other track
    /// changed on the simulated sets.) A track that stands `kClear` times above the rest there needs its partner only
    /// at `kFaintPeak`: the pair's second microphone may hear the singer faintly. (On the simulated choirs, a pair's
    /// microphones against a tenor's spot microphone stood 1.64 and 1.36 times above the rest, 0.5 samples apart,
    /// and both lay on their truth so; over the corpus at five capture starts 1 to 2 more choir tracks lay on their
    /// truth, and 2 more in each of three of thirteen batches of sets made after it, none off it. Asking the fainter
    /// one only `kClear` too lined up a room microphone at 1.17, partnered by a pair's microphone within the
    /// spread, off its truth.)
    bool IsHeardFarBehindAlike(int32_t i, int32_t reference) const;
    /// Whether the part of the power of `i` that a close reference's claim holds lies below `kInReferencesClaim`: the
    /// reference's instrument is then a small part of what the track hears, and lining the track up on it leaves the
    /// louder instruments that it hears at other offsets to comb, as an overhead lined up on the hi-hat's sound
    /// against the hi-hat's microphone combs the snare and the kick. False against a reference that is no close
    /// microphone.
    bool IsHardlyInReferencesClaim(int32_t i, int32_t reference) const;
    /// One way from a close microphone to the reference through a third track: where the two legs put it behind the
    /// reference, the reference's lag behind that track, the polarity, and whether that leg stands `kClear` times
    /// above the rest.
    struct Way {
        int32_t Through = 0;
        double Lag = 0, Rest = 0;
        bool Inverted = false, Clear = false;
    };
    /// The ways of close microphone `i` to `reference` through every track that hears its instrument clearly, into
    /// `ChainWays`; none where fewer than `kChains` do.
    void FindWays(int32_t i, int32_t reference);
    /// The tracks other than the reference whose peak against `i` stands `kClear` times above the rest: they hear its
    /// instrument clearly. With `Strongest::First`, the `kPartners` highest peaks, highest first.
    enum class Strongest { Any, First };
    std::vector<int32_t> FindPartners(int32_t i, int32_t reference, Strongest strongest) const;
    /// The reference behind each of `partners`, in the cells where `i` stands loud against either, in every cell:
    /// into `Pairings` and `Peaks`, one for each.
    void CorrelateThroughPartners(int32_t i, int32_t reference, const std::vector<int32_t>& partners);
    /// Whether track `j` stands back from the kit, as an overhead or a room microphone does: it is no close
    /// microphone, and clearly hears the reference's instrument more than `kBesideSeconds` after the reference.
    bool IsBack(int32_t j, int32_t reference) const;
    std::vector<Way> ChainWays;
    /// Of `PlaceThroughChains`: the way of `ChainWays` that the most clear ways agree with (`AreChainsAlike`), how
    /// many do, and how many ways are clear.
    struct ChainGroup {
        size_t Best = 0, Most = 0, Clear = 0;
    };
    ChainGroup FindLargestChainGroup() const;
    /// Whether two ways agree: the same polarity, within `kChainAgreement` of each other.
    static bool AreChainsAlike(const Way& a, const Way& b);
    /// Whether there is a way of `ChainWays` at `lag` with polarity `inverted` through a track back from the kit
    /// (`IsBack`), and every such way reaches the reference first.
    bool DoBackWaysReachReferenceFirst(int32_t reference, bool inverted, double lag) const;
    /// Of `PlaceThroughPartner`: `i` behind each track that no close microphone explains and that `placements` put
    /// more than `kPartnerSeconds` behind `reference`, in the cells where the reference stands loud against either,
    /// into `Pairings` and `Peaks`. False, having correlated nothing, where there is no such track.
    bool CorrelateThroughPlacedPartners(int32_t i, int32_t reference, const std::vector<Placement>& placements);
    /// A placement through the partners' legs, and the lag, before rounding, that it lies at.
    struct PartnersLegs {
        Placement Found;
        double Lag = 0;
    };
    /// Of `PlaceThroughPartner`: each partner's placement plus its leg in `Peaks`, of the legs that stand `bar` times
    /// above the rest within `spread` samples. Those must agree, in polarity and within `kChainAgreement`, and none
    /// may be inverted: else nothing.
    PartnersLegs FollowPartnersLegs(const std::vector<Placement>& placements, double bar, double spread) const;
    /// Whether `i` clearly hears the instrument of `reference` from above the kit, `kAboveKitNearestSeconds` to
    /// `kAboveKitLatestSeconds` after it, and no sound of its own more than `Lead` before it.
    bool HearsReferenceAboveKit(int32_t i, int32_t reference) const;
    /// How the legs through partners in `Peaks` stand against a peak: agreeing, disagreeing, aside (on the partner's
    /// own sound), and agreeing from as far behind as the reference.
    struct Legs {
        int32_t Agree = 0, Disagree = 0, Aside = 0, Alike = 0;
    };
    /// Of `IsConfirmedByPartners`, the legs against the peak `p` of `i` against `reference`.
    Legs CountConfirmingLegs(int32_t i, int32_t reference, const Peak& p) const;
    /// Of `IsConfirmedByPartners`: whether a track that is neither one of `partners` nor a close microphone hears the
    /// sound of `i` `kFaintPeak` times above the rest, with the sign of `p` and within `kPairSpreadSeconds` of it.
    bool IsConfirmedByTwin(int32_t i, int32_t reference, const Peak& p, const std::vector<int32_t>& partners) const;
    /// Of `PlaceByFaintPartners`: the tracks whose peak against `i` stands `kFaintPartner` times above the rest, or
    /// none where one of them hears the sound of `i` before it.
    std::vector<int32_t> FindFaintPartners(int32_t i, int32_t reference) const;
    /// Of `PlaceByFaintPartners`, the legs against the peak `p`; none where a partner that hears `i` clearly
    /// disagrees other than on another close microphone's instrument.
    std::optional<Legs> CountFaintLegs(int32_t i, int32_t reference, const Peak& p) const;
    /// Whether the track's peak `p` against a close reference and the reference's `q` against it mirror each other:
    /// both stand out, the track hears its sound before the reference, and the reference its own before the track,
    /// with the same sign, within `kMirrorMiss` of each other. (On the simulated choirs, 4 spot microphones not found
    /// to be close microphones lined up on their truth so, against the tenor's; one more whose peak stood 1.31 times
    /// above the rest, below `kClear`, lay on its truth too, and `IsMirroredClosely` places such ones.)
    bool IsMirrored(const Peak& p, const Peak& q) const;
    /// Whether they mirror each other closely: both stand `kFaintMirror` times above the rest, with the same sign,
    /// within `kCloseMirror` of each other. Two spot microphones, each as near to its own singer as the other, hear
    /// each other's singer equally late, to a sample or two, where a microphone beside other sounds of its own, as an
    /// overhead beside the cymbals or a tom's beside another drum, misses the mirror further. (On the simulated choirs
    /// and five batches of other seeds, 13 spot microphones not found to be close microphones, left out against
    /// another's, mirrored it within 0.0 to 1.2 % of the lag, the lower of their peaks standing 1.17 to 1.38 times
    /// above the rest, each on its truth. The nearest that lay off its truth: a floor tom's microphone 3.4 samples off
    /// at 4.7 % and 1.13 times, and an overhead against the snare's microphone, on the hi-hat, at 8.4 % and 1.22
    /// times.)
    bool IsMirroredClosely(const Peak& p, const Peak& q) const;
    /// Whether a track that hears a close reference's instrument just beside it (`IsBeside`), its own peak `p`
    /// against the reference standing `kFaintMirror` times above the rest, mirrors the reference's clear peak `q`:
    /// the same sign, within `kMirrorMiss` of each other, and no nearer than `kSpotsApartSeconds`. Such a track is a
    /// spot microphone beside another, whose own singer sings, not a drum's microphone whose drum hardly plays.
    /// (On the simulated choirs at five capture starts and 43 batches of other seeds, spot microphones not found to be
    /// close ones, told so that their singer hardly sang against a close reference, met it in the corpus's long choir
    /// at each start, in 3 short choirs of the batches and at presses of 9 long ones: their peaks stood 1.15 to 2.6
    /// times above the rest, mirrored within 0.1 to 7.4 %, and those that the other checks let through lay on their
    /// truth. One drum's microphone met the mirror: a rack tom's whose drum hardly played, against an overhead found
    /// to be a close microphone, at one press of a long kit, 0.66 ms and 8.2 % from it, 338 samples off its truth.)
    bool IsMirroredFaintly(const Peak& p, const Peak& q) const;

    int32_t Count = 0;
    int32_t Added = 0;
    int32_t Half = 0;
    /// Where on the timeline the first frame of every track starts.
    int32_t Latest = 0;
    int32_t Window = 0;
    int32_t FrameLength = 0;
    int32_t Size = 0;
    int32_t Hop = 0;
    int32_t Frames = 0;
    int32_t Bins = 0;
    int32_t Reach = 0;
    double Lead = 0;
    RFFT Fft;
    std::vector<float> Hann, Frame;
    /// Work space of `FindBeyond`: the envelope of both ways' correlations, lag by lag from -`GetFarthest`.
    std::vector<double> Envelope;
    /// Of each lag from 0 to `GetArrivalReach`, the part of a frame's window that two frames so far apart share.
    std::vector<double> Overlaps;
    std::vector<Spectra> Tracks;
    /// What the close microphones claimed so far, cell by cell.
    Weights Claimed;
    /// Of each close microphone's claim, the power of each track in it; of each track, its power in all claims.
    std::vector<double> ClaimPower, ClaimedPower;
    std::vector<bool> Close, OverOtherHead;
    /// The tracks that, against some reference, hear an instrument with another polarity than a track they line up
    /// with.
    std::vector<bool> Contradicted;
    std::vector<Peak> Own;
    /// Of each close microphone against every other track, where `FindArrivals` found its instrument to arrive, and
    /// how high the response's highest other peak near that arrival stands against it.
    std::vector<double> Arrivals, ArrivalSeconds;
    /// The close microphone's spectra in its cells, as `FindArrivals` reads them.
    std::vector<float> ArrivalReal, ArrivalImaginary;
    /// Of each frame, the bins from the first to after the last that the close microphone claims.
    std::vector<std::pair<size_t, size_t>> ArrivalRows;
    /// Of each two tracks, the peak in every cell, where every track hears one source.
    std::vector<Peak> Everywhere;
    /// Whether every track hears one and the same source, which no track hears clearly first: see `HearsOneSource`.
    bool OneSource = false;
    std::vector<float> Tops;
    /// The cells that the close microphone being found claims, and what it added to `Claimed`; the track whose claim
    /// `Claiming` holds, or -1.
    Weights Claiming, NewlyClaimed;
    int32_t ClaimingTrack = -1;
    std::vector<uint32_t> ClaimCells;
    bool ClaimListed = false;
    /// Of each two tracks, the cross spectra of their latest correlation in `MeasurePairs`, as `CrossSums` holds them;
    /// whether that made any yet.
    std::vector<float> PairSums;
    bool Summed = false;
    /// Of each two tracks, what `FindBeyond` found in their sums since `MeasurePairs` last made them, where it looked:
    /// the group's rules ask for the same pair's far peak again and again (on the simulated kits and choirs, 60 to 80
    /// times an analysis over 15 pairs), and each look takes four whole transforms.
    struct Beyond {
        bool Known = false;
        Placement Found;
        Arrival Arrived;
    };
    std::vector<Beyond> BeyondFound;
    /// Whether the newest claim grew in few enough cells to correct the sums by, rather than sum again: in fewer than
    /// `kCorrectableShare` of them. (On the simulated kits and choirs 51 of 62 claims grew in under 30 % of the cells,
    /// none in over 90 %; over eight copies of one sound, in 96 to 100 %.)
    bool Correctable = false;
    /// Work space of the correlations: the cross spectra that they sum, three rows of `Bins` for each pairing.
    std::vector<float> CrossSums, Correlation;
    /// Work space of `AddGathered`, for the frames that it gathers at a time: of each group of sixteen bins its first
    /// step; the cells that weigh, and where each lies among the steps; each track's spectra and levels in the steps,
    /// one track after another, and the claims' weights there.
    std::vector<int32_t> GatheredSteps, GatheredCells, GatheredSlots;
    std::unique_ptr<uint16_t[]> GatheredReal, GatheredImaginary;
    std::unique_ptr<int16_t[]> GatheredLevel;
    size_t GatheredSize = 0;
    std::vector<float> GatheredWeights;
    /// Work space of the correlations: the norm of each pairing's sums.
    std::vector<double> Norms;
    std::vector<Pairing> Pairings;
    /// Of each pairing that a correlation makes, the one that is its reverse, or `kNoReverse`.
    std::vector<size_t> Reverses;
    static constexpr size_t kNoReverse = SIZE_MAX;
    std::vector<Peak> Peaks;
    /// Of each cell, nothing claimed: the correlations through a close microphone's partners weigh its own cells.
    Weights Unclaimed;
    /// Of each frame, where the cells that weigh anything for the claims of the present correlations lie.
    std::vector<std::pair<int32_t, int32_t>> Weighed;
    /// Of each frame, whether every cell weighs fully for those claims, as before the first claim.
    std::vector<bool> WeighedFully;
    /// Of the two tracks whose level ratios are counted, the power of both in each entry of their ratio, in each of
    /// `kCopies`; then the power of the first in each step of its ratio to the second, and of the second in each step
    /// of the other ratio.
    std::vector<double> Histograms;
    double SampleRate = 0;
};
