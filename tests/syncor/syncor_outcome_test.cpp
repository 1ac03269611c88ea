#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numeric>
#include <span>
#include <string>

#include "io/xml_item.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"

// One table of recordings as users make them, each analysed with both algorithms: every track that shares audio
// with the others within "Maximum delay" is aligned exactly; every other one keeps its delay and says why. No case
// may apply a wrong delay.

namespace {

using State = SyncorAudioEffectPlugin::AnalysisState;
using Reason = SyncorAnalysisReason;
using Clock = SyncorTrack::HostClock;

/// The delay that a track keeps from before, so that a track left out shows that it kept it.
constexpr int32_t kOldDelay = 5;

/// One track: its copy of the source, or another source, at its lag.
struct TrackCase {
    enum Kind { Source, Unrelated, Silent, Bypassed } What = Source;
    int32_t Lag = 0;
    float Gain = 1.0f;
    /// Low-passed at 2 kHz, or reverberated.
    enum Filter { None, LowPass, Reverb } Filtered = None;
    /// What must come of it: measured exactly, or left out for this reason.
    Reason Expected = Reason::None;
    /// For a track beyond the window: how far behind the reference it lies.
    int32_t ExpectedLag = 0;
    /// The other source mixed in at the same lag, with this gain.
    float OtherGain = 0;
    /// A second copy of the track this many samples later, as a reflection adds it.
    int32_t Echo = 0;
    /// A track that the audio may not place to the sample: it is measured exactly, or left out for this reason.
    Reason OrElse = Reason::None;
    /// The track lies half a sample further than `Lag`, as a microphone lies anywhere between two samples: it is
    /// measured within half a sample.
    bool HalfSample = false;
};

struct OutcomeCase {
    const char* Name;
    std::vector<TrackCase> Tracks;
    double Rate = kRate;
    enum Material { NoiseSource, Drums, Speech } Source = NoiseSource;
    /// Of the independent noise on each track, in dB below the source; none when infinite.
    double Snr = INFINITY;
    Clock HostClock = {};
    /// The main track, or none.
    int32_t Main = -1;
    /// Without a main track: the track drawn as the first reference, or any.
    int32_t Draw = -1;
    /// Without a main track, each track in turn is drawn as the first reference.
    bool EveryDraw = false;
    /// This track alone jumps by `JumpBy` samples at `JumpSeconds`, during the capture: the captures start afresh
    /// from there, so the play lasts as much longer.
    int32_t Jumper = -1;
    double JumpSeconds = 0;
    int64_t JumpBy = 0;
    /// The case is recorded this many times, each take with other noise on every track and in another room.
    int32_t Takes = 1;
    /// Reflections a second of the room.
    double Reflections = 48000;
    /// The host plays this track `AheadBy` samples ahead of the others, throughout.
    int32_t Ahead = -1;
    int64_t AheadBy = 0;
};

Signal MakeSource(const OutcomeCase& test, size_t length, uint32_t seed) {
    switch (test.Source) {
        case OutcomeCase::Drums: return DrumsLike(length, test.Rate, seed);
        case OutcomeCase::Speech: return SpeechLike(length, test.Rate, seed);
        default: return Noise(length, seed);
    }
}

Signal Mixed(const Signal& a, const Signal& b) {
    Signal sum = a;
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += b[i];
    return sum;
}

Signal MakeInput(const OutcomeCase& test, const TrackCase& part, const Signal& source, const Signal& other,
                 int32_t take) {
    if (part.What == TrackCase::Silent) return Signal(source.size());
    Signal input = MakeTrack(part.What == TrackCase::Unrelated ? other : source, part.Lag, part.Gain);
    if (part.OtherGain != 0) input = Mixed(input, MakeTrack(other, part.Lag, part.OtherGain));
    if (part.Echo != 0) input = Mixed(input, MakeTrack(input, part.Echo, 1.0f));
    // Half of it a sample later: a delay of half a sample that keeps the phase straight.
    if (part.HalfSample) input = Mixed(MakeTrack(input, 0, 0.5f), MakeTrack(input, 1, 0.5f));
    if (part.Filtered == TrackCase::LowPass) input = LowPassed(input, 2000, test.Rate);
    if (part.Filtered == TrackCase::Reverb) input = Reverberated(input, test.Rate, 99 + take, test.Reflections);
    return input;
}

/// Has the shared random generator's next draw among `count` tracks pick `track`.
void DrawNext(int32_t track, size_t count) {
    uint32_t seed = 0;
    while ((RLibrary::AdvanceSeed(seed) >> 16) % count != static_cast<uint32_t>(track)) ++seed;
    RLibrary::RandomSeed = seed;
}

class OutcomeRun {
public:
    OutcomeRun(const OutcomeCase& test, bool withPhase, int32_t main, int32_t draw, int32_t take = 0)
        : Test(test), WithPhase(withPhase), Draw(draw) {
        // Half a capture, and the blocks before "Analyse" and after the capture.
        const auto length = static_cast<int64_t>(test.Rate * (3.2 + (test.Jumper >= 0 ? test.JumpSeconds : 0)));
        Length = length;
        const Signal source = MakeSource(test, static_cast<size_t>(length), 1);
        const Signal other = MakeSource(test, static_cast<size_t>(length), 50);
        for (size_t j = 0; j < test.Tracks.size(); ++j) {
            const TrackCase& part = test.Tracks[j];
            Signal input = MakeInput(test, part, source, other, take);
            if (std::isfinite(test.Snr) && part.What != TrackCase::Silent) {
                input = WithNoise(input, test.Snr, static_cast<uint32_t>(200 + j + 1000 * take));
            }
            auto track = std::make_unique<SyncorTrack>(test.Rate, std::vector<Signal>{input, input});
            track->Clock = test.HostClock;
            // The host bypasses it throughout: it is never called.
            track->GetPlugin().BypassFlag = part.What == TrackCase::Bypassed;
            if (static_cast<int32_t>(j) == test.Jumper) {
                track->Clock.JumpAt = static_cast<int64_t>(test.Rate * test.JumpSeconds);
                track->Clock.JumpBy = test.JumpBy;
            }
            track->ChangeSettings([&](RXmlItem& item) {
                item.SetAttribute("RequestedDelay", kOldDelay);
                if (!withPhase) item.SetAttribute("parameterAlgorithmEnum", "Standard");
            });
            if (static_cast<int32_t>(j) == main) track->GetEffect().ToggleMainTrack();
            Tracks.push_back(std::move(track));
        }
    }

    void Play() {
        if (Draw >= 0) DrawNext(Draw, Tracks.size());
        for (int64_t at = 0; at + kBlock <= Length; at += kBlock) {
            if (at == 2 * kBlock) PressAnalyse(Effect(0));
            if (at == LateAt) Late = std::make_unique<SyncorTrack>(Test.Rate, Tracks[0]->Input);
            for (size_t j = 0; j < Tracks.size(); ++j) {
                Tracks[j]->Process(at + (static_cast<int32_t>(j) == Test.Ahead ? Test.AheadBy : 0), kBlock);
            }
            if (Late) Late->Process(at, kBlock);
        }
    }

    void Check() {
        double aligned = NAN;
        int32_t polarity = -1;
        for (size_t j = 0; j < Tracks.size(); ++j) {
            SCOPED_TRACE("track " + std::to_string(j));
            const TrackCase& part = Test.Tracks[j];
            SyncorAudioEffectPlugin& effect = Effect(j);
            EXPECT_FALSE(effect.IsCapturing());
            const bool leftOut = part.OrElse != Reason::None && effect.GetAnalysisState() == State::NotDone;
            if (part.Expected != Reason::None || leftOut) {
                // Left out: its old delay and polarity stand.
                EXPECT_EQ(effect.GetAnalysisState(), State::NotDone);
                EXPECT_EQ(effect.GetAnalysisReason(), leftOut ? part.OrElse : part.Expected);
                EXPECT_EQ(effect.GetComputedDelay(), kOldDelay);
                EXPECT_FALSE(effect.IsPhaseInverted());
                if (part.Expected == Reason::BeyondMaximumDelay) {
                    EXPECT_EQ(effect.GetReasonLag(), part.ExpectedLag);
                }
                EXPECT_GE(effect.GetLogViewText().Find(RString("Not measured")), 0);
                continue;
            }
            EXPECT_EQ(effect.GetAnalysisState(), State::Measured);
            // Against the first track measured, which lies on a whole sample.
            const double end = effect.GetComputedDelay() + part.Lag + (part.HalfSample ? 0.5 : 0.0);
            if (std::isnan(aligned)) aligned = end;
            EXPECT_LE(std::fabs(end - aligned), part.HalfSample ? 0.5 : 0.0) << "aligned at " << end;
            const int32_t sign = (part.Gain < 0) != effect.IsPhaseInverted();
            if (polarity < 0) polarity = sign;
            if (WithPhase) {
                EXPECT_EQ(sign, polarity);
            } else {
                EXPECT_FALSE(effect.IsPhaseInverted());
            }
        }
    }

    SyncorAudioEffectPlugin& Effect(size_t j) { return Tracks[j]->GetEffect(); }
    std::vector<std::unique_ptr<SyncorTrack>> Tracks;
    /// A track that joins the group at this host sample, while the others capture.
    int64_t LateAt = -1;
    std::unique_ptr<SyncorTrack> Late;

private:
    const OutcomeCase& Test;
    bool WithPhase;
    int32_t Draw;
    int64_t Length = 0;
};

/// The table.
std::span<const OutcomeCase> GetCases() {
    using T = TrackCase;
    const Reason beyond = Reason::BeyondMaximumDelay;
    const std::vector<T> three = {{T::Source, 0}, {T::Source, 23, -1.0f}, {T::Source, 9}};
    const std::vector<T> filtered = {{T::Source, 0}, {T::Source, 23, -1.0f, T::LowPass}, {T::Source, 9}};
    const std::vector<T> blurred = {
        {T::Source, 0},
        {.What = T::Source, .Lag = 23, .Gain = -1.0f, .Filtered = T::LowPass, .OrElse = Reason::Imprecise},
        {T::Source, 9}};
    const auto blurredAt = [](int32_t lag) {
        return T{.What = T::Source, .Lag = lag, .Gain = -1.0f, .Filtered = T::LowPass, .OrElse = Reason::Imprecise};
    };
    const auto reverberatedAt = [](int32_t lag) {
        return T{.What = T::Source, .Lag = lag, .Gain = -1.0f, .Filtered = T::Reverb, .OrElse = Reason::Imprecise};
    };
    const std::vector<T> halfway = {{T::Source, 0},
                                    {.What = T::Source, .Lag = 10, .HalfSample = true},
                                    {.What = T::Source, .Lag = 137, .Gain = -1.0f, .HalfSample = true}};
    static const OutcomeCase cases[] = {
        {.Name = "inside the window", .Tracks = three},
        {.Name = "beyond the window, later",
         .Tracks = {{T::Source, 0}, {T::Source, 11}, {T::Source, 720, 1, T::None, beyond, 720}},
         .Main = 0},
        {.Name = "beyond the window, earlier",
         .Tracks = {{T::Source, 0}, {T::Source, 11}, {T::Source, -650, 1, T::None, beyond, -650}},
         .Main = 0},
        // "Maximum delay" is 480 samples at 48 kHz: a track is found from 479 samples ahead to 481 behind.
        {.Name = "at the edges of the window",
         .Tracks =
             {{T::Source, 0}, {T::Source, 481}, {T::Source, -479, -1.0f}, {T::Source, -480, 1, T::None, beyond, -480}},
         .Main = 0},
        // Two microphones of one instrument may stand a few centimetres apart, as close as a kit's drums do.
        {.Name = "a second microphone beside the first, an unrelated track and one beyond the window",
         .Tracks = {{T::Source, 0},
                    {T::Source, 37, -1.0f},
                    {T::Unrelated, 0, 1, T::None, Reason::NoCommonSignal},
                    {T::Source, 720, 1, T::None, beyond, 720}},
         .Main = 0},
        {.Name = "an unrelated track",
         .Tracks = {{T::Source, 0}, {T::Source, 14}, {T::Unrelated, 0, 1, T::None, Reason::NoCommonSignal}}},
        {.Name = "a silent track",
         .Tracks = {{T::Source, 0}, {T::Source, 14}, {T::Silent, 0, 1, T::None, Reason::BelowNoiseFloor}}},
        {.Name = "a bypassed track",
         .Tracks = {{T::Source, 0}, {T::Source, 14}, {T::Bypassed, 8, 1, T::None, Reason::Bypassed}}},
        {.Name = "no main track, spread wider than the window",
         .Tracks = {{T::Source, 0}, {T::Source, 437}, {T::Source, -300, -1.0f}, {T::Source, 12}},
         .Rate = 44100,
         .EveryDraw = true},
        // The user chose the reference: no other is tried in its place.
        {.Name = "a main track, spread wider than the window",
         .Tracks = {{T::Source, 0}, {T::Source, 437}, {T::Source, -300, -1.0f, T::None, beyond, -737}, {T::Source, 12}},
         .Rate = 44100,
         .Main = 1},
        // Two pairs with nothing in common: the pair whose peaks stand higher wins, whichever track is drawn.
        {.Name = "two unrelated pairs",
         .Tracks = {{T::Source, 0},
                    {T::Source, 7, -1.0f},
                    {T::Unrelated, 0, 1, T::None, Reason::NoCommonSignal},
                    {T::Unrelated, 13, 1, T::LowPass, Reason::NoCommonSignal}},
         .EveryDraw = true},
        // The second reference sees the third track inverted where the first saw it upright: it is left out.
        {.Name = "a track whose polarity differs between two references",
         .Tracks = {{.What = T::Source, .Lag = 0, .OtherGain = 0.5f},
                    {.What = T::Source, .Lag = 300, .OtherGain = -0.5f},
                    {.What = T::Unrelated, .Lag = 300, .Expected = Reason::Inconsistent},
                    {.What = T::Source, .Lag = 700}},
         .Draw = 0},
        // The first track hears the others' source twice, 900 samples apart: each of them meets it within the window,
        // but they lie 900 samples apart themselves.
        {.Name = "a reference that hears a reflection",
         .Tracks = {{.What = T::Source, .Lag = 0, .Expected = Reason::Inconsistent, .Echo = 900},
                    {.What = T::Source, .Lag = 0, .Expected = Reason::Inconsistent},
                    {.What = T::Source, .Lag = 900, .Expected = Reason::Inconsistent}},
         .EveryDraw = true},
        {.Name = "drums, 20 dB", .Tracks = filtered, .Source = OutcomeCase::Drums, .Snr = 20},
        {.Name = "drums, 0 dB", .Tracks = three, .Source = OutcomeCase::Drums, .Snr = 0},
        // A kick drum's broad peak, low-passed on one track and at this noise, cannot be placed to the sample.
        {.Name = "drums, 0 dB, one track low-passed", .Tracks = blurred, .Source = OutcomeCase::Drums, .Snr = 0},
        // Three tracks of one source, each through noise louder than it: no track hears it first, and every cell of
        // the passage, or the whole captures, line them up.
        {.Name = "drums, -6 dB", .Tracks = three, .Source = OutcomeCase::Drums, .Snr = -6},
        {.Name = "speech, -10 dB", .Tracks = three, .Source = OutcomeCase::Speech, .Snr = -10},
        {.Name = "noise, -10 dB", .Tracks = three, .Snr = -10},
        // Further below, the short frames find one source and leave a track out, which the whole captures place.
        {.Name = "noise, -15 dB", .Tracks = three, .Snr = -15, .Takes = 4},
        {.Name = "speech, 20 dB", .Tracks = filtered, .Source = OutcomeCase::Speech, .Snr = 20},
        {.Name = "speech, 0 dB", .Tracks = filtered, .Source = OutcomeCase::Speech, .Snr = 0},
        {.Name = "drums, a reverberated track beyond the window",
         .Tracks = {{T::Source, 0}, {T::Source, 11}, {T::Source, 720, 1, T::Reverb, beyond, 720}},
         .Source = OutcomeCase::Drums,
         .Snr = 20,
         .Main = 0},
        {.Name = "half-way between two samples", .Tracks = halfway},
        {.Name = "drums half-way between two samples, 20 dB",
         .Tracks = halfway,
         .Source = OutcomeCase::Drums,
         .Snr = 20},
        {.Name = "speech half-way between two samples, 20 dB",
         .Tracks = halfway,
         .Source = OutcomeCase::Speech,
         .Snr = 20},
        {.Name = "44.1 kHz", .Tracks = three, .Rate = 44100},
        {.Name = "96 kHz", .Tracks = three, .Rate = 96000},
        // At 96 kHz a bright kit low-passed on one track is almost its kick drum alone, whose broad peak noise moves
        // by a sample now and then; a room turns the phase of the kick's band, and the top of its lobe can lie 1 ms
        // from the direct sound. Such a track is placed exactly or left out, in every take.
        {.Name = "96 kHz, drums, 20 dB, one track low-passed",
         .Tracks = {{T::Source, 0}, blurredAt(-9), {T::Source, 301}},
         .Rate = 96000,
         .Source = OutcomeCase::Drums,
         .Snr = 20,
         .Takes = 8},
        {.Name = "96 kHz, drums, 20 dB, one track reverberated",
         .Tracks = {{T::Source, 0}, reverberatedAt(137), {T::Source, -9}},
         .Rate = 96000,
         .Source = OutcomeCase::Drums,
         .Snr = 20,
         .Takes = 8},
        {.Name = "96 kHz, drums, 20 dB, one track in a denser room",
         .Tracks = {{T::Source, 0}, reverberatedAt(137), {T::Source, -9}},
         .Rate = 96000,
         .Source = OutcomeCase::Drums,
         .Snr = 20,
         .Takes = 8,
         .Reflections = 96000},
        {.Name = "a tempo ramp from 100 to 140 bpm", .Tracks = three, .HostClock = {100, 140, 48000 * 3}},
        {.Name = "a two-second loop", .Tracks = three, .HostClock = {120, 120, 0, 188 * kBlock}},
        // The seam of the loop reaches the track ahead some blocks before the others.
        {.Name = "a two-second loop, one track ahead",
         .Tracks = three,
         .HostClock = {120, 120, 0, 188 * kBlock},
         .Ahead = 1,
         .AheadBy = 3 * kBlock},
        {.Name = "positions rounded to 1e-4 quarter notes", .Tracks = three, .HostClock = {120, 120, 0, 0, 1e-4}},
        {.Name = "a host that gives no quarter notes", .Tracks = three, .HostClock = {120, 120, 0, 0, 0, false}},
        // A host that gives only quarter notes: the captures follow them, at the tempo of each block.
        {.Name = "quarter notes alone, rounded to 1e-4",
         .Tracks = three,
         .HostClock = {.Rounding = 1e-4, .GivesSamples = false}},
        {.Name = "quarter notes alone, under a tempo ramp",
         .Tracks = three,
         .HostClock = {.Tempo = 100, .RampTo = 140, .RampSamples = 48000 * 3, .GivesSamples = false}},
        // The first track of a block, or the last, jumps where the others play on: what it captured before the jump
        // does not go with what they did.
        {.Name = "the first track jumps alone, early and a little",
         .Tracks = three,
         .Jumper = 0,
         .JumpSeconds = 0.5,
         .JumpBy = 200},
        {.Name = "the last track jumps alone, early and far",
         .Tracks = three,
         .Jumper = 2,
         .JumpSeconds = 0.5,
         .JumpBy = 4800},
        {.Name = "the first track jumps back alone, late and a little",
         .Tracks = three,
         .Jumper = 0,
         .JumpSeconds = 2.5,
         .JumpBy = -200},
        {.Name = "the last track jumps alone, late and far",
         .Tracks = three,
         .Jumper = 2,
         .JumpSeconds = 2.5,
         .JumpBy = 4800},
    };
    return cases;
}

class SyncorOutcome : public testing::TestWithParam<size_t> {};

TEST_P(SyncorOutcome, EveryTrackIsExactOrSaysWhyNot) {
    const OutcomeCase& test = GetCases()[GetParam()];
    for (const bool withPhase : {true, false}) {
        std::vector<int32_t> draws = {test.Draw};
        if (test.EveryDraw) {
            draws.resize(test.Tracks.size());
            std::iota(draws.begin(), draws.end(), 0);
        }
        for (int32_t take = 0; take < test.Takes; ++take) {
            for (const int32_t draw : draws) {
                SCOPED_TRACE(std::string(test.Name) + (withPhase ? ", with phase" : ", standard") + ", take " +
                             std::to_string(take) + ", track " + std::to_string(draw) + " drawn");
                OutcomeRun run(test, withPhase, test.Main, draw, take);
                run.Play();
                run.Check();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, SyncorOutcome, testing::Range<size_t>(0, GetCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name;
                             for (const char c : std::string(GetCases()[info.param].Name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

TEST(SyncorReport, NamesEveryTrackLeftOut) {
    using T = TrackCase;
    const OutcomeCase test = {.Name = "report",
                              .Tracks = {{T::Source, 0},
                                         {T::Source, 14},
                                         {T::Unrelated, 0, 1, T::None, Reason::NoCommonSignal},
                                         {T::Source, 700, 1, T::None, Reason::BeyondMaximumDelay, 700}},
                              .Main = 0};
    OutcomeRun run(test, true, 0, -1);
    // A track that joins the group during the capture was not part of the analysis; it says so once the analysis
    // completes, though nobody waits for it there.
    run.LateAt = 100 * kBlock;
    run.Play();
    SyncorAudioEffectPlugin& late = run.Late->GetEffect();
    EXPECT_EQ(late.GetAnalysisState(), State::NotDone);
    EXPECT_EQ(late.GetAnalysisReason(), Reason::AddedDuringAnalysis);
    EXPECT_EQ(late.GetLogViewText(),
              "<tr><td width=100%><center><l3>Not measured</l3> (added during the analysis)</td></tr>"_s);
    const RString report =
        "2 of 5 tracks of the group were measured.\n"
        "Track 3: no signal in common with the other tracks.\n"
        "Track 4: lies about 15 ms from the reference track, further than \"Maximum delay\": raise \"Maximum delay\" "
        "above that.\n"
        "Track 5: added during the analysis."_s;
    EXPECT_EQ(run.Effect(1).GetAnalysisReport(), report);
    EXPECT_GE(late.GetAnalysisReport().Find(RString("Track 5 (this one): added during the analysis.")), 0);
    // Once the editor's wait sees the end, nothing changes.
    run.Effect(1).FinishAnalysis();
    EXPECT_EQ(run.Effect(1).GetAnalysisReport(), report);
    EXPECT_TRUE(run.Effect(0).GetAnalysisReport().Find(RString("Track 3: no signal")) > 0);

    // A track left out shows the delay again once the user moves it with "Delay"; the report still names it.
    run.Tracks[2]->ChangeSettings([](RXmlItem& item) { item.SetAttribute("parameterDelay", 2); });
    EXPECT_EQ(run.Effect(2).GetLogViewText().Find(RString("Not measured")), -1);
    EXPECT_GE(run.Effect(2).GetLogViewText().Find(RString("<l3>7</l3> samples")), 0);
    EXPECT_TRUE(run.Effect(1).GetAnalysisReport().Find(RString("Track 3: no signal")) > 0);
}

TEST(SyncorReport, WithoutAMainTrackNamesTheReferenceItChose) {
    using T = TrackCase;
    const OutcomeCase test = {
        .Name = "reference named",
        .Tracks = {{T::Source, 0}, {T::Source, 14}, {T::Source, 700, 1, T::None, Reason::BeyondMaximumDelay, 700}}};
    // Each of the two tracks near each other drawn first: the box names whichever the analysis kept.
    for (int32_t draw = 0; draw < 2; ++draw) {
        OutcomeRun run(test, true, -1, draw);
        run.Play();
        int32_t reference = -1;
        for (size_t j = 0; j < test.Tracks.size(); ++j) {
            if (run.Effect(j).IsAnalysisReference()) reference = static_cast<int32_t>(j);
        }
        ASSERT_GE(reference, 0) << "draw " << draw;
        const RString named("\nTrack " + std::to_string(reference + 1) + " was the reference track.");
        EXPECT_GE(run.Effect(0).GetAnalysisReport().Find(named), 0) << run.Effect(0).GetAnalysisReport().ToUtf8();
    }
    // With a main track the user chose it: the box does not repeat it.
    OutcomeRun chosen(test, true, 0, -1);
    chosen.Play();
    EXPECT_EQ(chosen.Effect(0).GetAnalysisReport().Find(RString("reference track.")), -1);
}

}  // namespace
