#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>

#include "dsp/vector/fft.h"
#include "syncor/syncor_arrival_system.h"
#include "syncor/syncor_delay_analysis.h"
#include "syncor/syncor_delay_analysis_constants.h"
#include "syncor/syncor_sum_notch.h"

using namespace syncor_delay;

namespace {

/// A kick drum's microphone that is still left out for several sources against a reference that is no close microphone,
/// `kPastTheEdgeLowShare` or more of its power below `kLowDrumBand`, lies beyond "Maximum delay" where the frames' far
/// peak and their energy's arrival lie within a sample of each other, the whole captures' far peak within a sample of
/// them too, each standing at least `kPastTheEdgeClear` times above the rest, `kPastTheEdge` times the window or
/// further from the reference and within `kPastTheEdgeZone` of the window beyond it, and no other such microphone has
/// its three there too. The room hears the kick's two heads, a few samples apart, as one blend: the three lie 10 to 40
/// samples past the nearer head, so a kick whose truth lies just within reach has them just past the edge, and only a
/// kick whose three lie well past it is surely beyond. (On the simulated kits and hard kits at five capture starts and
/// on forty-three batches of other seeds at the first press, of the tracks left out so against the room whose three
/// agreed past the edge, each standing 0.8 or more, the kicks' microphones within reach had them at 1.021 to 1.044
/// times the window, those beyond at 1.034 to 1.075: from 1.05, one kick of the corpus, at every start, and 10 of the
/// batches were told, all beyond and each within a tenth of its distance, where from 1.03, 6 of the 23 told in the
/// batches lay within reach. The three of the kicks told stood 0.91 to 1.66 times above the rest, and the kicks held
/// 0.64 to 0.82 of their power below 100 Hz, one more 0.51. Over the presses of the long kits, a kick's microphone 0.92
/// times the window from the room had its three on a reflection at 1.096 at two presses of ten, and a rack tom's whose
/// drum hardly plays its three on the kick's distance at 1.052 with 0.50 of its power below 100 Hz at one, 0.33 to 0.46
/// at the others; other rack toms' so stood 0.53 to 1.38 with 0.20 to 0.34 there. Snares' and their bottom
/// microphones', on their other head's arrival past the edge, held under 0.1 there; a floor tom's microphone whose drum
/// hardly plays had its three at 1.084, the lowest standing 0.74. Where two microphones' three lie together, which of
/// the two lies there no estimate says: a kick's and a rack tom's stood so 2 samples apart, both within 1.05.)
constexpr double kPastTheEdge = 1.05;
constexpr double kPastTheEdgeClear = 0.8;
constexpr double kPastTheEdgeLowShare = 0.6;
constexpr double kPastTheEdgeZone = 0.08;

/// A kick drum's microphone lined up against a track without an instrument of its own must lie where the beater's
/// click of its own hits places it. The hits are where its band from `kHitLow` to `kHitHigh` Hz, over steps of
/// `kHitStepSeconds`, rises `kHitRise` times above the steps `kHitBeforeSteps` to `kHitQuietSteps` before it and above
/// `kHitFloor` of its loudest step, `kHitGapSeconds` apart or more, and reaches `kHitShare` of the loudest within
/// `kHitPeakSteps`: a kick drum's own microphone hears its own beater loudest, the other drums' bleed well below it.
/// From `kHitBeforeSeconds` before to `kHitAfterSeconds` after each hit, its band from `kClickLow` to `kClickHigh` Hz,
/// where the drum's lobe is narrow and the beater's click sounds, is correlated with the reference's within
/// `kClickReachSeconds` of the lag, with the lag's sign; the median of the hits' tops lies more than `kClickOff`
/// samples from the lag where the lag rests on the drum's body, whose two heads the track back from the kit hears
/// apart. (Measured on the simulated kits and hard kits from five capture starts and on 35 batches of other seeds,
/// every press of the long ones: of the kick drums' microphones lined up against an overhead or the room, 9 and 6 were
/// placed off every choice of their truth, 1.4 to 182 samples, their hits' median 1.05 to 35 samples from the lag;
/// of the 121 on a choice, 76 against an overhead lay within 0.66 samples of it at the 90th percentile (2 further
/// than 1.0, at 1.5), those against the room within 0.69 at the median and 2.5 at the 90th (12 further than 1.0).
/// Every one of those truths is ambiguous: the kick's two heads weigh alike there. With the kick drum told as the
/// rules above tell it, the rule left out 2 of the 15, at one capture start of the corpus and one press of a long kit,
/// and 1 that lay on a choice; of the others, a long kit's kick drum's microphone holds 8 to 9 % below `kKickBand`.)
constexpr double kHitLow = 40.0;
constexpr double kHitHigh = 400.0;
constexpr double kHitStepSeconds = 0.002;
constexpr double kHitRise = 6.0;
constexpr size_t kHitBeforeSteps = 8;
constexpr size_t kHitQuietSteps = 2;
constexpr size_t kHitPeakSteps = 5;
constexpr double kHitFloor = 0.02;
constexpr double kHitShare = 0.25;
constexpr double kHitGapSeconds = 0.1;
constexpr double kHitBeforeSeconds = 0.003;
constexpr double kHitAfterSeconds = 0.020;
constexpr double kClickLow = 1000.0;
constexpr double kClickHigh = 5000.0;
constexpr double kClickReachSeconds = 0.001;
constexpr double kClickOff = 1.0;

/// Only against a track that hears the kick this long after its microphone: a track above the kit or back from it,
/// which hears the two heads apart. (On the same recordings the overheads heard the kick 1.60 to 4.19 ms after its
/// microphone, the room 7.55 to 9.50 ms; the snare's microphones, below the drum or beside it, 0.03 to 1.21 ms, where
/// the click does not tell the kick's arrival from its body's, and one exact kick drum's microphone against a snare's
/// bottom microphone, which hears the kick before it, went without this bound.)
constexpr double kClickBehindSeconds = 0.0014;

/// A low drum's microphone, as a floor tom's, left out against a track without an instrument of its own for hearing
/// several sources, lines up where its own hits say so: its drum's lobe in the short frames is broad and the room's
/// reflections of its low note move its top, or a period of that note away, but the attack of each hit sounds in the
/// band from `kClickLow` to `kClickHigh` Hz, where the track hears its own drum louder than any other during the hit.
/// Each of its hits (`FindOwnHits`), from `kHitBeforeSeconds` before to `kHitAfterSeconds` after it, is correlated in
/// that band with the reference's over the whole search; a hit's top stands out where it stands `kOwnHitClear` times
/// above every value further than `kOwnHitGuardSeconds` from it. At least `kOwnHitsAgreeing` such tops, within
/// `kOwnHitsAgreement` samples of each other with one sign, twice as many as the other tops that stand out, and none
/// on the search's edge, place it at their median; below `kTomRate` only, where a sample is longer than their tops
/// scatter. A low drum holds `kLowDrumShare` of its power below `kLowDrumBand` Hz, and less than `kFaintKickShare`
/// below `kKickBand`: a kick drum's microphone, whose two heads a track back from the kit hears apart, is not asked.
/// (On the simulated kits and hard kits, the floor toms' microphones held 0.75 to 0.90 of their power below 100 Hz
/// and 0.8 to 5.9 % below 60 Hz, the kick drums' inside microphones 0.57 to 0.85 and 7.9 to 29 %, the rack toms' at
/// most 0.64 and the snares' and hi-hats' at most 0.38 below 100 Hz. Over the presses of eighteen batches of long
/// sets made after them, with 0.6 a rack tom's microphone whose drum hardly played lined up 35 samples off its truth
/// at one press, and at 96 kHz one of seven floor toms' microphones so placed lay 1.1 samples off. Against the room
/// microphone, the floor toms' frames' peaks that stood 1.17 to 1.36 times above the rest lay within a sample of their
/// truth in 5 sets and 55 to 339 samples off it in 3, so their height tells nothing; the tops of single hits that
/// stood 1.8 times above the rest lay within 0.5 samples of the truth, 1.9 to 3.4 times above it, where the frames'
/// peak lay 61 samples off too. With a bar of 1.6, a floor tom's microphone against an overhead at 96 kHz lay 1.2
/// samples off its truth. Asked of every close microphone, the hits placed 60 of 433 off their truth at one capture
/// start of the corpus, most of them snares' on their other head and hi-hats'; of the toms', a rack tom's whose drum
/// hardly played, 23 samples off: the rule asks only the low drums.)
constexpr double kLowDrumBand = 100.0;
constexpr double kLowDrumShare = 0.7;
constexpr double kOwnHitClear = 1.8;
constexpr double kOwnHitGuardSeconds = 0.00025;
constexpr int32_t kOwnHitsAgreeing = 2;
constexpr double kOwnHitsAgreement = 1.0;

/// Where the hits within the search agree on nothing, they are searched this part of the search further, and where
/// tops that stand `kOwnHitFarClear` times above the rest agree there, as `kOwnHitsAgreeing` asks, two samples or
/// more past the search's edge, the drum lies that far: its microphone says so. (On the simulated hard kits, a floor
/// tom's microphone half a millisecond past the search from the room microphone had three hits agree within 0.3
/// samples of each other and of its truth, standing 1.40 to 2.02 times above the rest, and two of another's, 0.6
/// samples from its truth, at 1.43 and 1.63; searched so far, the hits of the tracks within reach stood less high
/// than within it: one that stood 2.41 times above the rest there stood 1.50 times.) So it is for every close
/// microphone, whose hits are its own drum's however little of its power lies low: a snare's bottom microphone half
/// a millisecond past the search from the room microphone had its hits agree within a sample of its truth. (On the
/// simulated kits, choirs and hard kits, over every track left out for several sources against a reference without
/// an instrument of its own at one capture start, the further search told only tracks truly beyond the search, each
/// within 1 % of its truth; with a bar of 1.2 it told a room microphone and a rack tom's, both within reach, beyond
/// it, neither of them a close microphone.) A snare's hits may agree on either of its heads, which a track back from
/// the kit hears up to `kHeadsApartSeconds` apart: where the nearer lies within the search, the further may lie a few
/// samples past it. So a drum other than a low one lies beyond only where its hits agree further past the search
/// than that. (On the simulated kits and hard kits and on every batch of other seeds, the two heads of the snares
/// whose hits agreed just past the search lay 0.09 to 0.14 ms apart in the room microphone. Without this bound, five
/// snares' microphones whose nearer head lay within the search were told beyond, two of them on their further head
/// 3 samples past it at 44.1 and 48 kHz; with it, every snare's microphone told beyond is truly beyond, and two
/// truly beyond, at one capture start of the corpus and in one batch, whose hits agreed 5 samples or less past the
/// search, are no longer told so.)
constexpr double kOwnHitsReach = 1.25;
constexpr double kOwnHitFarClear = 1.4;
constexpr double kHeadsApartSeconds = 0.00015;

/// A low drum's microphone, as a floor tom's, `kLowDrumShare` or more of its power below `kLowDrumBand`, that is still
/// left out for several sources against a reference that is no close microphone, lies beyond "Maximum delay" where the
/// frames' far peak and their energy's arrival lie within a sample of each other, each standing `kPastTheEdgeClear`
/// times above the rest, two samples or more past the window's edge and within `SyncorSourceMap::kFarZone` of it
/// beyond, and at least `kOwnHitsAgreeing` of its own hits' tops in the click band (`CorrelateHits`), each the highest
/// of its hit's correlation and standing `kEdgeHitClear` times above the rest there, lie within `kEdgeHitNear`
/// samples of them: the room's reflections of the drum's low note move the whole captures' far peak, but not the
/// attacks of its hits. (On the simulated kits and hard kits at five capture starts and on forty-three batches of other
/// seeds at the first press, so 2 floor toms' microphones of the corpus, one at two starts, 2 of the batches and a
/// kick's were told, each beyond and within a sample of its truth, the kick's of its nearer head; over the presses of
/// the long kits, no track within reach was told so. Of the tracks within reach whose frames and hits so agreed, rack
/// toms' microphones whose drum hardly plays, on the kick's distance, held 0.25 to 0.34 of their power below 100 Hz,
/// snares' and their bottom microphones', on their other head, under 0.05.)
constexpr double kEdgeHitClear = 1.0;
constexpr int32_t kEdgeHitNear = 2;

/// A kick drum's microphone, `kLowDrumShare` or more of its power below `kLowDrumBand`, that is still left out for
/// several sources against a reference that is no close microphone, lies beyond "Maximum delay" where its own hits'
/// tops in the click band, searched a little past the window (`kOwnHitsReach`), agree as `PlaceByOwnHits` asks with
/// `kOwnHitFarClear`, two samples or more past the window's edge, and the frames' far peak, their energy's arrival and
/// the whole captures' far peak lie within a sample of one another, the last with the hits' sign, each standing this
/// many times above the rest, no nearer than the hits and within `SyncorSourceMap::kFarZone` of their distance. The
/// attack of a kick is heard first from its nearer head, and the heads and the body's low note blend a little further:
/// what the room hears of the drum lies no nearer than its hits, so hits past the edge say that the drum lies past it,
/// and the three agreeing just behind them say that the hits are that drum's. (On the simulated kits and hard kits at
/// one capture start and on thirty batches of other seeds, over every press, the kick drums' microphones whose hits
/// so agreed against the room, 363 times, had them 0.02 to 1.8 ms nearer than the heavier of the kick's two arrivals
/// there, never further. Of the tracks within reach whose hits agreed past the edge, a rack tom's and a floor tom's
/// whose drums hardly play, on another drum, had their three 17 samples and more apart, and an overhead and the room
/// against each other, their three and hits together at 1.07 times the window, held 0.40 to 0.54 of their power below
/// 100 Hz. The kick told, 1.016 times the window away with 0.77 below 100 Hz, had its three 0.42 ms behind its hits,
/// the lowest of them standing 0.79 times above the rest, where the three alone, `kPastTheEdgeClear`, ask 0.8; another
/// at 96 kHz, 1.029 times away, its two hits that stood out topping a sample apart, is not told.)
constexpr double kAttacksConfirmClear = 0.5;

/// Where too few of a kick drum's hits stand `kOwnHitFarClear` times above the rest to place it, it is placed all the
/// same where two thirds of all its hits' tops agree, however high each stands: at this bar every top counts, so that
/// `PlaceByOwnHits` asks at least `kOwnHitsAgreeing` of them within `kOwnHitsAgreement` samples of one another with
/// one sign, and twice as many as the rest. The beater's click comes first from the nearer head, so the tops that most
/// hits share lie on that head or between the two, and the heavier of the two arrivals lies no nearer than they do.
/// (On the simulated kits and hard kits at one capture start, with the presses of the long ones, and on fourteen
/// batches of other seeds, the kick drums' microphones whose hits so agreed against a reference without an instrument
/// of its own, 339 times, lay within 1.5 samples of the nearer head 299 times, at most 1.36 samples further, between
/// the heads 27 times and nearer than either 9; 4 front microphones' two agreeing hits of three, standing at most 1.24
/// times above the rest, lay 20 to 316 samples further, on a reflection, and none of them had the three estimates
/// agree past the edge. Of the tracks whose three so agreed, one was told: a kick drum's inside microphone at 96 kHz,
/// 1.015 times the window away by its nearer head, whose three hits stood 1.11 to 1.58 times above the rest and topped
/// within two samples of it.)
constexpr double kEveryHitCounts = 1.0;

/// Where even then the hits agree on nothing, a kick drum is placed all the same where at least this many of its hits'
/// tops, however high each stands, agree within a sample with one sign and number at least as many as the others:
/// the hits that the kick's click leads top on its nearer head, those beside another drum's stroke on that drum, which
/// the kick's microphone hears a few milliseconds from its own and so well within the search. Every other gate holds:
/// the tops two samples or more past the edge, and the three estimates agreeing no nearer and just behind them. (On the
/// simulated kits and hard kits at one capture start and on thirty-eight batches of other seeds at the first press,
/// 970 kick drums' microphones were left out for several sources against a reference without an instrument of its
/// own, 22 of them beyond; in 420 at least three hits' tops piled so. The 410 within reach had them 4 samples within
/// the window's edge or nearer, 6 short of what is asked; of the 10 beyond, 7 were placed by the hits as before, one,
/// whose nearer head lay 0.4 samples past the edge, had three of its six hits' tops there and is told, and two, whose
/// nearer heads lay within the window and their heavier ones just past it, had theirs 2 and 4 samples within it.)
constexpr int32_t kPiledHits = 3;

/// The band of a capture's packed `spectrum` of `length` points from `low` to `high` Hz at `rate`, back in samples.
std::vector<float> GetBand(const float* spectrum, int32_t length, double low, double high, double rate, RFFT& fft) {
    std::vector<float> band(spectrum, spectrum + length);
    band[0] = band[1] = 0;
    for (int32_t k = 1; k < length / 2; ++k) {
        const double frequency = k * rate / length;
        if (frequency < low || frequency > high) band[2 * k] = band[2 * k + 1] = 0;
    }
    fft.Inverse(band.data());
    return band;
}

/// Where the drum of a close microphone's capture, its samples `from` on in `low` (its band from `kHitLow` to
/// `kHitHigh` Hz), is hit within `common` samples at `rate`.
std::vector<int32_t> FindOwnHits(const std::vector<float>& low, int32_t from, int32_t common, double rate) {
    const auto step = std::max(static_cast<int32_t>(kHitStepSeconds * rate), 1);
    std::vector<double> steps;
    for (int32_t at = 0; at + step <= common; at += step) {
        double sum = 0;
        for (int32_t n = at; n < at + step; ++n) sum += double(low[from + n]) * low[from + n];
        steps.push_back(sum);
    }
    const double loudest = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
    std::vector<int32_t> hits;
    int32_t last = INT32_MIN / 2;
    for (size_t k = kHitBeforeSteps; k < steps.size(); ++k) {
        double before = 0;
        for (size_t b = k - kHitBeforeSteps; b < k - kHitQuietSteps; ++b) before += steps[b];
        before = before / static_cast<double>(kHitBeforeSteps - kHitQuietSteps) + 1e-30;
        const auto at = static_cast<int32_t>(k) * step;
        if (steps[k] <= kHitRise * before || steps[k] <= kHitFloor * loudest || at - last <= kHitGapSeconds * rate) {
            continue;
        }
        // A rise too faint for a hit of its own drum still starts one that the gap keeps the next rise from.
        last = at;
        const auto peak =
            std::max_element(steps.begin() + static_cast<ptrdiff_t>(k),
                             steps.begin() + static_cast<ptrdiff_t>(std::min(k + kHitPeakSteps, steps.size())));
        if (*peak >= kHitShare * loudest) hits.push_back(at);
    }
    return hits;
}

/// A close microphone's own hits and its click band against one reference, each made with one transform of the
/// captures' length; the reference's band from `kClickLow` to `kClickHigh` Hz is made once, for the first track asked.
/// Every spectrum is a capture's, packed as `RFFT` packs it.
class OwnHitBands {
public:
    /// `reference` is the reference's spectrum, at `rate`; it is read where it lies.
    OwnHitBands(const float* reference, double rate) : Reference(reference), Rate(rate) {}

    struct Own {
        std::vector<int32_t> Hits;  ///< `FindOwnHits` of the track's band from `kHitLow` to `kHitHigh` Hz
        std::vector<float> Click;   ///< the track's band from `kClickLow` to `kClickHigh` Hz
    };

    /// The hits and the click band of a close microphone's `spectrum` of `length` points, its hits from `from` on
    /// within `common` samples. The click band, and the reference's with the first one, is made only where at least
    /// `fewest` hits were found: else it is empty.
    Own Get(const float* spectrum, int32_t length, int32_t from, int32_t common, size_t fewest = 0) {
        if (Fft.GetSize() == 0) Fft = RFFT(length);
        Own own;
        own.Hits = FindOwnHits(GetBand(spectrum, length, kHitLow, kHitHigh, Rate, Fft), from, common, Rate);
        if (own.Hits.size() < fewest) return own;
        if (Heard.empty()) Heard = GetBand(Reference, length, kClickLow, kClickHigh, Rate, Fft);
        own.Click = GetBand(spectrum, length, kClickLow, kClickHigh, Rate, Fft);
        return own;
    }

    /// The reference's click band, once `Get` has made a track's.
    const std::vector<float>& GetHeard() const { return Heard; }

private:
    const float* Reference;
    double Rate;
    RFFT Fft;
    std::vector<float> Heard;
};

/// The median over `hits` of where the correlation of `click` from `from` on, a close microphone's click band, with
/// the reference's `heard` from `referenceFrom` on tops within `reach` samples of `lag`, with `inverted`'s sign,
/// relative to `lag`; NaN without a hit.
double GetHitsTop(const std::vector<float>& click, int32_t from, const std::vector<float>& heard, int32_t referenceFrom,
                  const std::vector<int32_t>& hits, int32_t lag, bool inverted, int32_t reach, int32_t common,
                  double rate) {
    const auto before = static_cast<int32_t>(kHitBeforeSeconds * rate);
    const auto after = static_cast<int32_t>(kHitAfterSeconds * rate);
    const auto length = static_cast<int32_t>(heard.size());
    const double sign = inverted ? -1 : 1;
    std::vector<double> tops;
    std::vector<double> c(static_cast<size_t>(2 * reach + 1));
    for (const int32_t hit : hits) {
        std::fill(c.begin(), c.end(), 0.0);
        for (int32_t n = std::max(hit - before, 0); n < std::min(hit + after, common); ++n) {
            const double x = click[static_cast<size_t>(from + n)];
            // The track at `n` against the reference at `n` - lag.
            for (int32_t d = -reach; d <= reach; ++d) {
                const int32_t m = referenceFrom + n - (lag + d);
                if (m >= 0 && m < length) c[static_cast<size_t>(d + reach)] += x * heard[static_cast<size_t>(m)];
            }
        }
        size_t top = 0;
        for (size_t k = 1; k < c.size(); ++k) {
            if (sign * c[k] > sign * c[top]) top = k;
        }
        double at = static_cast<double>(top) - reach;
        if (top > 0 && top + 1 < c.size()) {
            const double bend = c[top - 1] - 2 * c[top] + c[top + 1];
            if (bend != 0) at += 0.5 * (c[top - 1] - c[top + 1]) / bend;
        }
        tops.push_back(at);
    }
    if (tops.empty()) return std::numeric_limits<double>::quiet_NaN();
    const auto middle = tops.begin() + static_cast<ptrdiff_t>(tops.size() / 2);
    std::nth_element(tops.begin(), middle, tops.end());
    if (tops.size() % 2 == 1) return *middle;
    return 0.5 * (*middle + *std::max_element(tops.begin(), middle));
}

/// How many samples of `base` from the last capture start on, which lies `latest` - `earliest` after the first, every
/// capture holds: at least two, so that a hit's correlation has room.
int32_t CountCommonSamples(const SyncorCapture& base, int32_t earliest, int32_t latest) {
    return std::max(base.GetHalf() - (latest - earliest), 2);
}

/// The correlation of each of `hits` of a close microphone's `band` from `from` on, within `common` samples at `rate`,
/// with the reference's `heard` from `referenceFrom` on, one row for each hit, lag by lag from `reach` - 1 ahead of
/// the reference to `reach` + 1 behind.
std::vector<std::vector<double>> CorrelateHits(const std::vector<float>& band, int32_t from,
                                               const std::vector<float>& heard, int32_t referenceFrom,
                                               const std::vector<int32_t>& hits, int32_t reach, int32_t common,
                                               double rate) {
    const auto before = static_cast<int32_t>(kHitBeforeSeconds * rate);
    const auto after = static_cast<int32_t>(kHitAfterSeconds * rate);
    const auto length = static_cast<int32_t>(heard.size());
    const int32_t first = 1 - reach, lags = 2 * reach + 1;
    std::vector<std::vector<double>> rows;
    for (const int32_t hit : hits) {
        std::vector<double>& c = rows.emplace_back(static_cast<size_t>(lags), 0.0);
        for (int32_t n = std::max(hit - before, 0); n < std::min(hit + after, common); ++n) {
            const double x = band[static_cast<size_t>(from + n)];
            // The track at `n` against the reference at `n` - lag, where the reference's capture holds that sample.
            const int32_t at = referenceFrom + n - first;
            const int32_t lowest = std::max(at - (length - 1), 0), highest = std::min(at, lags - 1);
            for (int32_t d = lowest; d <= highest; ++d)
                c[static_cast<size_t>(d)] += x * heard[static_cast<size_t>(at - d)];
        }
    }
    return rows;
}

/// Where `rows`, as `CorrelateHits` made them with `reach`, place the microphone searched from `window` - 1 ahead of
/// the reference to `window` + 1 behind, `window` at most `reach`: the median of the tops that stand `clear` times
/// above the rest and agree, at least `fewest` of them and `outnumber` times as many as the other tops that stand so
/// (as `kOwnHitsAgreeing` asks by default), with their sign; nothing where they do not.
std::optional<std::pair<double, bool>> PlaceByOwnHits(const std::vector<std::vector<double>>& rows, int32_t reach,
                                                      int32_t window, double clear, double rate,
                                                      int32_t fewest = kOwnHitsAgreeing, size_t outnumber = 2) {
    const auto guard = static_cast<size_t>(kOwnHitGuardSeconds * rate);
    const auto begin = static_cast<size_t>(reach - window), count = static_cast<size_t>(2 * window + 1);
    struct Top {
        double Lag = 0;
        bool Inverted = false;
    };
    std::vector<Top> tops;
    for (const std::vector<double>& row : rows) {
        const double* c = row.data() + begin;
        size_t top = 0;
        for (size_t k = 1; k < count; ++k) {
            if (std::fabs(c[k]) > std::fabs(c[top])) top = k;
        }
        double rest = 0;
        for (size_t k = 0; k < count; ++k) {
            if (k + guard < top || k > top + guard) rest = std::max(rest, std::fabs(c[k]));
        }
        if (std::fabs(c[top]) < clear * rest) continue;
        // A top on the search's edge may rise further beyond it: it places nothing.
        if (top == 0 || top + 1 == count) return std::nullopt;
        const double bend = c[top - 1] - 2 * c[top] + c[top + 1];
        const double fraction = bend != 0 ? 0.5 * (c[top - 1] - c[top + 1]) / bend : 0.0;
        tops.push_back({1 - window + static_cast<double>(top) + fraction, c[top] < 0});
    }
    std::vector<double> agreeing;
    bool inverted = false;
    for (const Top& top : tops) {
        std::vector<double> near;
        for (const Top& other : tops) {
            if (other.Inverted == top.Inverted && std::fabs(other.Lag - top.Lag) <= kOwnHitsAgreement) {
                near.push_back(other.Lag);
            }
        }
        if (near.size() > agreeing.size()) {
            agreeing = std::move(near);
            inverted = top.Inverted;
        }
    }
    if (agreeing.size() < static_cast<size_t>(fewest) ||
        agreeing.size() < outnumber * (tops.size() - agreeing.size())) {
        return std::nullopt;
    }
    std::sort(agreeing.begin(), agreeing.end());
    const size_t middle = agreeing.size() / 2;
    const double lag = agreeing.size() % 2 == 1 ? agreeing[middle] : 0.5 * (agreeing[middle - 1] + agreeing[middle]);
    return std::pair{lag, inverted};
}

/// Where `rows`, as `CorrelateHits` made them with `reach`, searched a little further than "Maximum delay" of
/// `maxLag` samples, agree on a lag just past the search: the drum lies that far. A drum but a low one (`low`) lies
/// past it by more than its heads lie apart, as another drum's hits may agree on the head further from the room.
std::optional<int32_t> FindPastTheSearch(const std::vector<std::vector<double>>& rows, int32_t reach, int32_t maxLag,
                                         bool low, double rate) {
    const auto far = PlaceByOwnHits(rows, reach, reach, kOwnHitFarClear, rate);
    if (!far) return std::nullopt;
    const auto farLag = static_cast<int32_t>(std::lround(far->first));
    const int32_t past = low ? 2 : std::max(2, static_cast<int32_t>(std::lround(kHeadsApartSeconds * rate)));
    if (std::abs(farLag - kWindowCentre) < maxLag + past) return std::nullopt;
    return farLag;
}

/// How many of the hits' correlations `rows`, searched `reach` samples either way, have their highest value, standing
/// `clear` times above every value further than `kOwnHitGuardSeconds` from it at `rate`, within `near` samples of
/// `lag`.
int32_t CountHitsAt(const std::vector<std::vector<double>>& rows, int32_t reach, int32_t lag, double clear,
                    int32_t near, double rate) {
    const auto guard = static_cast<size_t>(kOwnHitGuardSeconds * rate);
    int32_t count = 0;
    for (const std::vector<double>& row : rows) {
        size_t top = 0;
        for (size_t k = 1; k < row.size(); ++k) {
            if (std::fabs(row[k]) > std::fabs(row[top])) top = k;
        }
        double rest = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            if (k + guard < top || k > top + guard) rest = std::max(rest, std::fabs(row[k]));
        }
        const auto at = static_cast<int32_t>(top) + 1 - reach;
        count += std::fabs(row[top]) >= clear * rest && std::abs(at - lag) <= near;
    }
    return count;
}

}  // namespace

std::optional<int32_t> SyncorDelayAnalysis::FindLowDrumPastTheEdge(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                                   double lowShare, double nearest,
                                                                   double farthest) const {
    const SyncorMeasurement& result = Tracks[static_cast<size_t>(j)]->Measured;
    if (j == reference || result.Found || result.Why != SyncorAnalysisReason::SeveralSources ||
        map.GetShareBelow(j, kLowDrumBand) < lowShare) {
        return std::nullopt;
    }
    SyncorSourceMap::Arrival arrival;
    const SyncorSourceMap::Placement beyond = map.FindBeyond(j, reference, arrival);
    const int32_t distance = std::abs(beyond.Lag - kWindowCentre);
    if (beyond.Kind != SyncorSourceMap::Verdict::Beyond || beyond.Clearance < kPastTheEdgeClear ||
        arrival.Clearance < kPastTheEdgeClear || std::abs(arrival.Lag - beyond.Lag) > 1 || distance < nearest ||
        distance > farthest) {
        return std::nullopt;
    }
    return beyond.Lag;
}

void SyncorDelayAnalysis::TellTheFarPastTheEdgeAlone(SyncorSourceMap& map, int32_t reference) {
    if (map.IsClose(reference)) return;
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
    std::vector<std::optional<int32_t>> far(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        const std::optional<int32_t> beyond = FindLowDrumPastTheEdge(
            map, reference, j, kPastTheEdgeLowShare, kPastTheEdge * MaxLag, (1 + kPastTheEdgeZone) * MaxLag);
        if (!beyond) continue;
        // The whole captures' far peak costs a transform of theirs: only where the frames agree.
        const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
        if (whole.Clearance < kPastTheEdgeClear || std::abs(whole.Lag - *beyond) > 1) continue;
        far[static_cast<size_t>(j)] = *beyond;
    }
    for (int32_t j = 0; j < count; ++j) {
        const std::optional<int32_t> lag = far[static_cast<size_t>(j)];
        if (!lag) continue;
        const bool shared = std::any_of(far.begin(), far.end(), [&](const std::optional<int32_t>& other) {
            return &other != &far[static_cast<size_t>(j)] && other && std::abs(*other - *lag) <= 2;
        });
        if (shared) continue;
        tracks[static_cast<size_t>(j)]->Measured = {false, SyncorAnalysisReason::BeyondMaximumDelay, *lag, false};
    }
}

void SyncorDelayAnalysis::TellTheLowDrumsPastTheEdge(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    if (map.IsClose(reference)) return;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = CountCommonSamples(base.Capture, earliest, latest);
    std::optional<OwnHitBands> bands;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const std::optional<int32_t> far =
            FindLowDrumPastTheEdge(map, reference, static_cast<int32_t>(j), kLowDrumShare, MaxLag + 2,
                                   (1 + SyncorSourceMap::kFarZone) * MaxLag);
        if (!far) continue;
        SyncorMeasurement& result = tracks[j]->Measured;
        // The hits cost a transform of the reference's and two of each drum's: only where the frames agree.
        if (!bands) bands.emplace(base.Capture.Samples.data(), rate);
        const Slot& drum = *tracks[j];
        const int32_t from = latest - drum.StartOffset;
        const OwnHitBands::Own own = bands->Get(drum.Capture.Samples.data(), drum.Capture.GetLength(), from, common);
        const auto reach = static_cast<int32_t>(kOwnHitsReach * MaxLag);
        const std::vector<std::vector<double>> rows =
            CorrelateHits(own.Click, from, bands->GetHeard(), latest - base.StartOffset, own.Hits, reach, common, rate);
        if (CountHitsAt(rows, reach, *far, kEdgeHitClear, kEdgeHitNear, rate) < kOwnHitsAgreeing) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, *far, false};
    }
}

void SyncorDelayAnalysis::TellTheKicksByTheirAttacks(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    if (map.IsClose(reference)) return;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = CountCommonSamples(base.Capture, earliest, latest);
    const int32_t farthest = map.GetFarthest();
    std::optional<OwnHitBands> bands;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        if (i == reference || result.Found || result.Why != SyncorAnalysisReason::SeveralSources ||
            map.GetShareBelow(i, kLowDrumBand) < kLowDrumShare) {
            continue;
        }
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(i, reference, arrival);
        if (far.Kind != SyncorSourceMap::Verdict::Beyond || far.Clearance < kAttacksConfirmClear ||
            arrival.Clearance < kAttacksConfirmClear || std::abs(arrival.Lag - far.Lag) > 1 ||
            std::abs(far.Lag - kWindowCentre) < MaxLag + 2) {
            continue;
        }
        // The hits cost a transform of the reference's and two of each drum's, the whole captures' far peak one of
        // theirs: only where the frames agree past the edge.
        const Slot& drum = *tracks[j];
        const SyncorCorrelator::Far whole = FindWholeFar(reference, i, farthest);
        if (whole.Clearance < kAttacksConfirmClear || std::abs(whole.Lag - far.Lag) > 1) continue;
        if (!bands) bands.emplace(base.Capture.Samples.data(), rate);
        const int32_t from = latest - drum.StartOffset;
        const OwnHitBands::Own own = bands->Get(drum.Capture.Samples.data(), drum.Capture.GetLength(), from, common,
                                                static_cast<size_t>(kOwnHitsAgreeing));
        if (own.Hits.size() < static_cast<size_t>(kOwnHitsAgreeing)) continue;
        const auto reach = static_cast<int32_t>(kOwnHitsReach * MaxLag);
        const std::vector<std::vector<double>> rows =
            CorrelateHits(own.Click, from, bands->GetHeard(), latest - base.StartOffset, own.Hits, reach, common, rate);
        auto hits = PlaceByOwnHits(rows, reach, reach, kOwnHitFarClear, rate);
        if (!hits) hits = PlaceByOwnHits(rows, reach, reach, kEveryHitCounts, rate);
        if (!hits) hits = PlaceByOwnHits(rows, reach, reach, kEveryHitCounts, rate, kPiledHits, 1);
        if (!hits || hits->second != whole.Inverted) continue;
        const auto lag = static_cast<int32_t>(std::lround(hits->first));
        // The three lie on the drum's heads and body, behind its attack and not far behind it.
        const int32_t behind = lag < 0 ? lag - far.Lag : far.Lag - lag;
        if (std::abs(lag - kWindowCentre) < MaxLag + 2 || (lag < 0) != (far.Lag < 0) || behind < 0 ||
            behind > SyncorSourceMap::kFarZone * std::abs(lag)) {
            continue;
        }
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorDelayAnalysis::PlaceLowDrumsOnOwnHits(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    if (map.IsClose(reference) || map.CountClose() < 2) return;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = CountCommonSamples(base.Capture, earliest, latest);
    OwnHitBands bands(base.Capture.Samples.data(), rate);
    bool any = false;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        SyncorSourceMap::Placement& placed = Placements[j];
        if (i == reference || result.Found || result.Why != SyncorAnalysisReason::SeveralSources || !map.IsClose(i))
            continue;
        // Every other close microphone is only told how far it lies, where its hits say it lies past the search.
        const bool low =
            map.GetShareBelow(i, kLowDrumBand) >= kLowDrumShare && map.GetShareBelow(i, kKickBand) < kFaintKickShare;
        const Slot& drum = *tracks[j];
        const int32_t from = latest - drum.StartOffset;
        // Fewer hits than must agree tell nothing, as a spot microphone's singer seldom gives them: no click band is
        // made, nor any hit's correlation.
        const OwnHitBands::Own own = bands.Get(drum.Capture.Samples.data(), drum.Capture.GetLength(), from, common,
                                               static_cast<size_t>(kOwnHitsAgreeing));
        if (own.Hits.size() < static_cast<size_t>(kOwnHitsAgreeing)) continue;
        // Each hit's correlation serves the search and the one a little further.
        const auto reach = static_cast<int32_t>(kOwnHitsReach * MaxLag);
        const std::vector<std::vector<double>> rows =
            CorrelateHits(own.Click, from, bands.GetHeard(), latest - base.StartOffset, own.Hits, reach, common, rate);
        // At a high rate a sample is shorter than the hits' tops scatter: they tell only how far the drum lies.
        const auto found =
            low && rate < kTomRate ? PlaceByOwnHits(rows, reach, MaxLag, kOwnHitClear, rate) : std::nullopt;
        if (!found) {
            const std::optional<int32_t> farLag = FindPastTheSearch(rows, reach, MaxLag, low, rate);
            if (!farLag) continue;
            placed = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = *farLag};
            result = {false, SyncorAnalysisReason::BeyondMaximumDelay, *farLag, false};
            continue;
        }
        const auto lag = static_cast<int32_t>(std::lround(found->first));
        placed = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = found->second};
        result = {true, SyncorAnalysisReason::None, lag, found->second};
        any = true;
    }
    if (any) tracks[static_cast<size_t>(reference)]->Measured = {true, SyncorAnalysisReason::None, 0, false};
}

void SyncorDelayAnalysis::LeaveOutOffTheClick(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = CountCommonSamples(base.Capture, earliest, latest);
    const auto reach = static_cast<int32_t>(std::lround(kClickReachSeconds * rate));
    OwnHitBands bands(base.Capture.Samples.data(), rate);
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        SyncorSourceMap::Placement& placed = Placements[j];
        if (i == reference || !result.Found || !map.IsClose(i) || -result.Lag < kClickBehindSeconds * rate) continue;
        if (!IsKickDrum(map, i, placed, rate) && !HoldsAFaintKick(map, i)) continue;
        const Slot& kick = *tracks[j];
        const int32_t from = latest - kick.StartOffset;
        const OwnHitBands::Own own = bands.Get(kick.Capture.Samples.data(), kick.Capture.GetLength(), from, common);
        const double top = GetHitsTop(own.Click, from, bands.GetHeard(), latest - base.StartOffset, own.Hits,
                                      result.Lag, result.Inverted, reach, common, rate);
        if (!(std::fabs(top) > kClickOff)) continue;
        placed.Kind = SyncorSourceMap::Verdict::SeveralSources;
        result = {false, SyncorAnalysisReason::SeveralSources, 0, false};
    }
}
