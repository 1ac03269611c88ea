#pragma once

#include <cstddef>
#include <cstdint>

/// The thresholds by which `SyncorSourceMap` weighs its cells, peaks, lags and shares, each with what it was chosen
/// on, and the sizes that its sums work in, each with what it was measured on. The map reads them as its own
/// private constants; those that its callers read stay in its interface. They follow the order of the map's
/// declarations, and a note that needs its rule names it first.
struct SyncorSourceMapCalibration {
    // Of `CountRatios`:
    static constexpr int32_t kCopies = 4;
    /// How far the two ways of measuring how much later `i` hears a close microphone's drum may part, as a share of
    /// it: the peak against the track back from the kit rests on the drum's direct sound there, the one in the drum's
    /// cells on what both hear of it. (On the simulated kits, of the microphones that the other head let stand out
    /// beside a close microphone's drum heard later: a kick's inside microphone and a rack tom's, both on the snare,
    /// parted by 0.06 to 0.29 of 65 to 85 samples; a snare's microphone against the other close microphones, where it
    /// stood later than one by more than the depth, by 0.50 to 0.84, or heard it with the other sign.)
    static constexpr double kSameDrumLater = 0.35;
    /// The most by which a track hears a drum's far head after its near one: a snare's depth, about 15 cm, at the
    /// speed of sound. (On the simulated kits, whose snares are 14 cm deep, of 162 such peaks of close microphones
    /// that stood out only so, 146 lay within a sample of their own drum, the later peak 0.13 to 0.45 ms after the
    /// top; of the 16 off it, 5 lay 0.48 to 0.59 ms after, 6 were a snare microphone's against another drum's
    /// microphone or the room, and 5 a kick drum's or a tom's microphone's. Read only where nothing else is found
    /// close, and kept only against the tracks back from the kit: see `FindNextCloseOverOtherHead`.)
    static constexpr double kOtherHeadSeconds = 0.00045;
    // Of `FaintEvidence`:
    static constexpr int32_t kUnheard = 1;
    /// A track that hears its instrument first by `FaintEvidence` and this many times louder than any other, by
    /// `LoudestShare`, is that instrument's microphone, though its peaks stand out faintly or the instruments found
    /// before explain more of it than `kOwnShare` leaves, down to `kLoudOwnShare`. (On the simulated kits and choirs,
    /// of the tracks that no rule found to be close microphones, the overheads whose peaks said that they heard first
    /// held up to 1.79 of any other track's share, the pairs' and room microphones' of a choir up to 1.51, the
    /// microphones of drums that hardly played up to 1.19; a choir's spot microphones that heard all other tracks
    /// but one first, at 1.15 times the rest or more, held 1.91 to 9.53. Those whose clear peaks said so, left out by
    /// `kOwnShare`, kept 0.55 to 0.70 of their power; the overheads among those, 0.28 to 0.69.)
    static constexpr double kLoudest = 2.0;
    static constexpr double kLoudOwnShare = 0.5;
    /// A candidate whose clear peaks say that it hears its instrument first, but that `IsFaintlyHeardAfter` says
    /// hears a sound after another track, is a close microphone only where `LoudestShare` reaches this. (Over the
    /// presses of long drum sets made after the corpus, the overheads so found close, 8 of 9, held 1.21 to 1.56 of
    /// any other track's share; on the simulated kits, choirs and hard kits, the close and spot microphones found
    /// with such a peak, 21 of 740, held 1.73 to 9.24. Without the rule, an overhead found close at some presses
    /// lined up other tracks wrongly at 16 more presses of four main tracks.)
    static constexpr double kLoudAfter = 1.65;
    // Of `IsHeardTogether`:
    /// (Over the simulated kits, choirs and hard kits and the sets made after them, of the tracks taken for close
    /// microphones without this rule, the overheads met another track so 0.045 to 0.071 ms away at 20 of 22 picks. Of
    /// 5,074 picks of close, spot and snare-bottom microphones, 37 met one within 0.22 ms: 31 a snare's top and bottom
    /// microphones, and a kick's and a tom's, each within 0.25 samples of the other's loudest sound the other way;
    /// toms and a spot microphone beside a close one found before them, 0.046 to 0.146 ms away, at 6
    /// (`kSameMomentSeconds`). A tom that never played, whose microphone holds only bleed, met one 0.166 ms away.)
    static constexpr double kTogetherSeconds = 0.00018;
    static constexpr double kTogetherLobeSeconds = 0.0005;
    /// A meeting with a close microphone already found counts only further away than this. (On the simulated kits and
    /// the sets made after them, toms whose loudest sound the hi-hat's microphone heard 0.013 to 0.063 ms away, and a
    /// choir's spot microphone 0.046 ms from its neighbour's, were close microphones all the same. A tom 0.080 ms from
    /// the hi-hat's stays left out: without `IsHeardTogether` it lined up 20 samples and more off its truth at 4 runs
    /// of a long set. The overheads met tracks not yet found close.)
    static constexpr double kSameMomentSeconds = 0.000065;
    // Of `SumClaim`:
    /// (On the simulated kits at 48 kHz, of 822 claims so checked, 20 weighed in more than half the cells and 199 in a
    /// quarter to a half; these sums took 10 % of the samples of a profile of the analyses over every cell, 4.0 % where
    /// up to a quarter were listed, 2.9 % up to half. Over copies of one sound every cell weighs.)
    static constexpr size_t kListedShare = 2;
    /// The response's regularisation, of the mean power of the close microphone's cells in every bin, and a second,
    /// larger one whose top must lie within `kArrivalsAgree` samples of the first. (On the simulated kits and hard
    /// kits, of the toms whose response's top lay over half a sample from their correlation's, the two tops lay within
    /// 0.81 of each other; of two kick drums' whose response moved them off their truth, 3.8 and 7.1 apart.)
    static constexpr double kArrivalFloor = 0.01;
    static constexpr double kArrivalFloorWide = 0.1;
    static constexpr double kArrivalsAgree = 1.0;
    /// The response holds one clear arrival where no other peak within 0.3 ms of its top stands 0.7 as high. (On the
    /// simulated kits and hard kits, of the close microphones against an overhead or a room microphone whose
    /// response's top lay over half a sample from their correlation's, the toms' other peaks stood at most 0.24 as high
    /// and the kick drums' mostly 0.5 to 0.99, a kick's two heads. Of 69 arrivals at 44.1 and 48 kHz whose second peak
    /// stood 0.5 to 0.7 as high, one lay more than a sample off its truth, and taking them moved no track off it while
    /// it put two rack toms on theirs.)
    static constexpr double kArrivalSpanSeconds = 0.0003;
    static constexpr double kArrivalSecond = 0.7;
    /// A close microphone against a track back from the kit moves from its correlation's top towards its response's
    /// (`kArrivalWeight`) where the two lie at most this far apart. (On the simulated kits and hard kits, where the
    /// correlation's top of a rack tom against an overhead or a room microphone lay over a sample off its truth, the
    /// response's lay 0.58 to 2.4 samples from it, at most 48 us, and within 0.85 of the truth; the snares' responses,
    /// 77 us and more after their tops, on the snare's second head, are left alone.)
    static constexpr double kArrivalReachSeconds = 0.000055;
    /// The peak moves this part of the way to the response's top: each of the two may lie a sample off, the
    /// correlation's on the reflections and the response's on the jitter of its narrow band, and they lie off their
    /// truth on opposite sides. (On the simulated kits and hard kits and on the long sets of three batches made after
    /// them, of the rack toms moved, the response's top lay up to 1.06 samples off the truth where the correlation's
    /// lay within a sample, and the correlation's up to 1.35 where the response's lay within; half-way, every one
    /// but a rack tom's, 1.72 off its truth against a room microphone, lay within a sample.) Below `kArrivalAloneRate`
    /// the move holds however near the two tops lie: two tops less than half a sample apart may round to either side
    /// of the truth, where the point between them does not. (On thirty-two batches of short sets made after the corpus,
    /// of 1,931 close microphones' placements at 44.1 and 48 kHz against an overhead or a room microphone whose two
    /// tops lay within half a sample, 30 rounded to another sample so: three rack toms, 1.02 to 1.42 samples off their
    /// truth at the correlation's top, came within 0.42, and none of the others came further than 0.79 off; the sum of
    /// their distances to the truth fell from 18.3 samples to 13.2.)
    static constexpr double kArrivalWeight = 0.5;
    /// Below `kArrivalAloneRate`, where the two tops lie more than `kArrivalFar` samples apart and the response's
    /// arrival stands single, no other peak near it above `kArrivalSingle` of it, the peak moves `kArrivalFarWeight`
    /// of the way: that far apart, it is the correlation's top that the reflections pulled, while a single arrival
    /// keeps near the direct sound. (On the corpus and thirty-eight batches of short sets made after it, of 5,398
    /// close microphones' peaks at 44.1 and 48 kHz against an overhead or a room microphone with an arrival found, 37
    /// had their two tops over a sample apart, and half-way left 11 of those, rack toms, 1.02 to 1.72 samples off
    /// their truth. There the single arrivals lay at most 1.27 samples off the truth, the correlation's tops up to 2.6;
    /// three quarters of the way put 8 of the 11 within a sample and moved none off it, as did any part from 0.65 to
    /// 0.9, where 0.95 moved one off. The one arrival that lay 1.5 samples off had its other peak at 0.34 of it; of
    /// those put within a sample, the highest stood at 0.21.)
    static constexpr double kArrivalFar = 1.0;
    static constexpr double kArrivalSingle = 0.3;
    static constexpr double kArrivalFarWeight = 0.75;
    /// Below `kArrivalAloneRate`, a close microphone's peak against another close microphone moves this part of the
    /// way to the response's top, where the two lie more than `kArrivalNear` apart and within `kArrivalReachSeconds`:
    /// what either microphone hears of the drum by the floor and the shells pulls the top there too, either way. Nearer
    /// tops stay, as at a high rate: the response heard from beside the drum jitters as much, and the move only moves
    /// the rounding. (On fifteen batches of short sets made after the corpus, of 1,805 such peaks at 44.1 and 48 kHz
    /// within 4 samples of their truth, not a low drum's, 1,752 lay within half a sample of their arrival: half-way
    /// rounded 38 of them to another sample and put none within a sample of the truth that was not, while a later
    /// batch's rack tom went off it, 0.39 samples from the truth at its top. Of the 53 further apart, 9 rounded over a
    /// sample off at the top; half-way put 7 of those within one and moved 2 off, a rack tom against a hi-hat's
    /// microphone and a choir's spot microphone against another, 1.65 and 1.16 samples off, and the mean distance to
    /// the truth fell from 0.48 samples to 0.35. A quarter of the way put 2 within and none off, three quarters 7 and
    /// 3, all the way 7 and 8. Low drums' peaks so moved went off 6 times for 4 put within; at 96 kHz of 1,017,
    /// half-way put 4 within and 1 off.)
    static constexpr double kArrivalBesideWeight = 0.5;
    /// At this rate and above, a peak that stands out (`kClear`) moves all the way to the response's top: a sample is
    /// shorter there than the pull of the reflections on the correlation's top, while the response's top keeps within
    /// a sample of the truth. (On the simulated kits at five capture starts and on fourteen batches of short sets and
    /// two of long ones made after them, of 45 rack toms' placements so moved at 96 kHz, the response's top lay at
    /// most 0.85 samples off the truth and the correlation's up to 4.1; half-way, 9 lay 1.1 to 2.1 samples off, each
    /// standing 1.54 or more above the rest. A choir's bass spot against another spot microphone that was not found
    /// to be a close one, standing 1.17 to 1.19, had its response's top a sample off where its correlation's lay on
    /// the truth. At 44.1 and 48 kHz, of 54, the correlation's top lay up to 1.6 off and the response's up to 1.5, a
    /// rack tom's whose correlation lay within a sample: there half-way stays.)
    static constexpr double kArrivalAloneRate = 88200.0;
    /// Below `kArrivalAloneRate`, tops nearer than this, in samples, move half-way too. At that rate and above they
    /// stay: half a sample is shorter there than the response's own jitter, so the move gains nothing and only moves
    /// the rounding with the passage captured. (On the same batches at 96 kHz, of 997 such placements, 19 would round
    /// to another sample half-way, none of them from more than a sample off its truth to within one, three of them
    /// from exactly half-way; all the way put three rack toms 0.85 to 0.92 samples off. Over the ten presses of the
    /// long sets, half-way made 6 presses of 96 kHz sets fewer agree, a choir's spot microphone lying on 731 or 732
    /// about a truth between them.)
    static constexpr double kArrivalNear = 0.5;
    /// A low drum holds this share of its power below this many Hz: its response places no first arrival to the
    /// sample. (On the simulated kits and hard kits, kick drums' and floor toms' microphones held 0.65 to 0.94 of their
    /// power below 100 Hz, the other drums' at most 0.48; a floor tom's response against a room microphone at 96 kHz
    /// lay 1.2 to 1.6 samples before its truth over most presses of a long set, a kick drum's moved it off both choices
    /// of its truth, where the rack toms' responses placed every one within a sample.)
    static constexpr double kArrivalLowBand = 100.0;
    static constexpr double kArrivalLowShare = 0.6;
    /// Two lags of one arrival, one measured and one the sum of two others, differ by this many samples at most. (On
    /// the simulated kits, an overhead that heard a hi-hat 2.1 ms before the snare's microphone, as the snare's
    /// microphone hears the hi-hat from the floor, lay 0.03 samples from where the hi-hat's microphone put the
    /// hi-hat; of the microphones inside a kick drum's shell placed on their own sound, none lay within 1.0 sample of
    /// another instrument's arrival so found.)
    static constexpr double kSameArrival = 0.5;
    /// A track that hears nothing clear of its own lines up on a close reference's instrument where that stands this
    /// many times above the rest. (On the simulated kits and choirs, microphones of drums that hardly play heard the
    /// snare at up to 1.6 times the rest, a spot microphone that was not found to be one its neighbour at 1.7; of the
    /// overheads, pairs and room microphones that lined up exactly so, few stood below 1.8. Overheads that hear
    /// another drum clearly where they stand loud against the snare's microphone still share the snare with it most:
    /// lined up on it too, 20 more tracks were exact, none wrong.) A track that no close microphone explains lines up
    /// on what it hears before a close reference where that stands as high: of such tracks on the simulated kits,
    /// microphones inside a kick drum's shell stood 1.79 to 2.47 times above the rest, each within a sample of its
    /// truth; overheads that heard a drum before the snare's microphone, and a tom's microphone, at most 1.70, none
    /// of them within a sample of its truth.
    static constexpr double kClearByReference = 1.8;
    /// Below that, such a track lines up on a close reference's instrument where its peak stands this many times above
    /// the rest and the track's own peak against the reference, standing `kFaintPeak` times above the rest, lies at
    /// the same offset with the same sign: both hear one instrument loudest. (On the simulated recordings, a guitar
    /// amplifier's far microphone stood 1.67 against its close one, its own peak 1.35 there, where the close one lined
    /// up against it; overheads against a snare's microphone 1.59 to 1.74, each exact. A room microphone against the
    /// snare's, at 1.43, lined up at one press of ten and was left out at the others; at 1.41 to 1.47 no further track
    /// lined up.)
    static constexpr double kMutualClear = 1.5;
    // Of `IsHardlyInReferencesClaim`:
    /// (With the hi-hat's microphone as the main track, on the simulated kits and hard kits, the tracks without an
    /// instrument of its own that a rule lined up on the hi-hat's sound held 0.03 % to 2.9 % of their power in the
    /// hi-hat's claim where that was off their truth, median 0.69 %, and 0.49 % to 8.2 % where it was on a choice of
    /// it, median 1.96 %. At 0.8 %, 101 of 174 wrong delays went and 3 tracks that the sum check had left out lined up
    /// off their truth; 14 tracks lined up on a choice of their truth and 8 exact ones were left out, 4 others came
    /// out exact. With the snare's, an overhead's, the room's or no main track nothing changed; at 1.2 % one exact
    /// track went with the snare's microphone as the main track.)
    static constexpr double kInReferencesClaim = 0.008;
    static constexpr double kFarBehindSeconds = 0.005;
    static constexpr double kPairSpreadSeconds = 0.002;
    /// A close microphone's instrument heard by another close microphone at least this high, against the peak, where
    /// that microphone hears it sooner, may be the direct sound of which the peak is a reflection; a peak about as high
    /// as far the other way, at least `kMirror` of it, comes of a period instead. (On the simulated kits the snare
    /// microphone hears the hi-hat beside it, in its polar pattern's null, at 0.36 to 0.57 of a reflection from the
    /// floor, with at most 0.67 of that the other way; a voice's period shows 0.8 to 0.97 on both sides.) Of such
    /// pairs, where the snare stood out ahead of the snare's microphone in the hi-hat's, the peak nearer to the snare's
    /// lag was within a sample of the hi-hat's truth in all 8. Where the reference's instrument did not stand out, or
    /// lay behind, as a snare's bottom microphone hears it, the top was within a sample of the truth in 10 of 11, the
    /// earlier peak in none.
    static constexpr double kEarlier = 0.3;
    /// A close reference hears another close microphone's instrument about as loud as that microphone does where its
    /// power in the instrument's cells lies within 10 dB of the microphone's own. (On the simulated kits, a snare's top
    /// microphone heard its bottom one's cells 0.9 to 3.8 dB down, a hi-hat's, a kick drum's or a tom's 16.2 dB down or
    /// more.)
    static constexpr double kHeardAlike = 0.1;
    /// An earlier peak this high, against the peak, is the direct sound where the reference's instrument says so, as
    /// for `kEarlier`, but leaves the peak alone where it says nothing. (On the simulated kits and the sets that the
    /// thresholds were not chosen on, a snare microphone heard a hi-hat in its null by a reflection 4.3 ms late at
    /// 0.21 to 0.25 of it, and so placed it wrongly 3 times; of every close microphone placed against a close
    /// reference whose earlier peak lay nearer to the reference's instrument than the top, the earlier peak was within
    /// a sample of the truth in 10 of 11, at 0.21 to 0.70 of the top, and the eleventh, faintly heard, is left out as
    /// `kFaintlyHeard` says. No earlier peak below 0.21 lay nearer: half of that leaves a margin.)
    static constexpr double kFainterEarlier = 0.1;
    /// An earlier peak beside a lobe of the other sign that stands at least this high against it, on the samples or
    /// half way between them, is a side lobe of a direct sound that tops between two samples: neither its sign nor its
    /// sample is the direct sound's. (On the simulated kits, hard kits and choirs and on the sets made after them, of
    /// the close microphones placed on the earlier peak against a close reference, 51 lay within a sample of their
    /// truth with its sign, the other-sign lobe beside them at most 0.85 of the peak; 79 lay off it, 78 of them at
    /// most 0.72, and a hi-hat's microphone against the snare's, whose direct sound topped half way between two
    /// samples, at 1.19: 1.3 samples off with the other sign. Heights against the top, signs against the top's and
    /// the reference's own peak, distances and lobes overlapped between the two.)
    static constexpr double kEarlierBeside = 1.0;
    /// The most by which a close reference may hear another close microphone's instrument later than that microphone
    /// hears the reference's, where the reference's instrument stands out ahead of the reference: twice its distance
    /// from its own instrument, 0.38 m. (On the simulated kits, of the close microphones so placed exactly against a
    /// close reference, none lay more than 0.52 ms later; the geometry of the kits and their microphones allows up to
    /// 1.81 ms, a floor tom's microphone against a kick drum's, which stands before the drum's front head. A snare's
    /// microphone that hears a tom or a hi-hat in its null by a reflection from the floor placed them 2.63 to 3.20 ms
    /// later, 5 times, on sets that no threshold was chosen on and at a long set's press.)
    static constexpr double kReciprocalSeconds = 0.0022;
    /// The same where neither of the two is a low drum's microphone (`kArrivalLowShare`): twice the reference's
    /// distance from its own instrument, 0.38 m, with no deep drum between a microphone and where its drum sounds. (On
    /// 653 short sets made after the simulated kits, of the 384 close microphones so placed within a sample of their
    /// truth against a close reference where neither held its power low, none heard its sound more than 0.74 ms
    /// before the reference's instrument, kick drums' inner microphones; floor toms' and kick drums' up to 1.57 ms.
    /// Two rack toms' microphones that a snare's microphone heard by a reflection from the floor lay 1.73 and 2.0 ms
    /// so, 102 and 256 samples off their truth. On the simulated kits themselves the bound moves no placement.)
    static constexpr double kReciprocalBesideSeconds = 0.0011;
    /// The rule above reads the reference's instrument where it stands this many times above the rest in the track.
    /// (On the simulated kits, a rack tom's microphone that the snare's hears by a reflection from the floor, placed
    /// 3.5 ms off its truth, heard the snare at 1.12; with any bar from 1.0 to 1.12, no other close microphone that
    /// lined up against a close reference came within the rule, so that none of them is left out by it. On sets made
    /// after the corpus, it left out one more such tom, 6.3 ms off, that heard the snare at 1.30, and one more, 3.1 ms
    /// off, at 1.07; with the bar at 1.05, still no placement within a sample of its truth on those sets came within
    /// the rule.)
    static constexpr double kFaintlyTold = 1.05;
    /// Two tracks without an instrument of their own that each hear an earlier sound this high against the peak that
    /// they share hear two instruments at two offsets. (On the simulated recordings, a room microphone and an
    /// overhead at 96 kHz that lined up on neither instrument's offset, 9 samples off the nearest, each heard such a
    /// sound at 0.53 and 0.54 of their peak; of the tracks so placed exactly, none heard one above 0.36 both ways.)
    static constexpr double kBothEarlier = 0.4;
    /// A close reference hears another close microphone's instrument faintly where its power in the instrument's
    /// cells lies this far below the microphone's own, 30 dB; a peak stands out well this many times above the rest.
    /// (On the simulated kits, of the close microphones placed against a close reference, three were heard more than
    /// 30 dB down with peaks below 2: a tom that a snare microphone's null faced, placed on its reflection from the
    /// floor 4 ms late, and two that were exact, 31 and 33 dB down. The next lay 29.6 and 30.0 dB down, both exact.)
    static constexpr double kFaintlyHeard = 0.001;
    static constexpr double kWellClear = 2.0;
    /// A peak that a lobe of the other sign, at least this high against it, stands beside has its top pulled between
    /// the two arrivals: it must stand `kClearOfOpposite` times above the rest. (On the simulated kits, a snare's and
    /// its bottom head's microphones placed against a floor tom's that hears both heads 1.4 samples apart stood 1.42
    /// and 1.43 times above the rest beside lobes of 0.63 and 0.70, two samples early; of the close microphones placed
    /// exactly beside such lobes, none stood below 1.55.)
    static constexpr double kOppositeLobe = 0.6;
    static constexpr double kClearOfOpposite = 1.5;
    /// See `kEarlier`: the height, against the earlier peak, of a peak as far the other way that makes the two a
    /// period. (On the simulated recordings, at 0.6 1 fewer drum track and 4 fewer of the hard kits' were exact, 1
    /// more choir track, and 3 more reasons were untrue; at 0.8, 2 fewer choir tracks were exact and one more reason
    /// was untrue. On two batches of sets made after them, 0.6 made one more reason untrue, and 0.8 lost 2 exact choir
    /// tracks and placed one fewer wrongly; neither changed an answer over the presses of a batch of long sets.)
    static constexpr double kMirror = 0.7;
    /// Each cell's spectrum is divided by its magnitude to this power before two tracks' cells are correlated: what
    /// is left of the magnitude weighs the loud bins a little above the quiet ones, and a correlation's peak is sharp
    /// wherever the sound has a broad band. (On the simulated recordings, at 0.6 49 fewer drum tracks, 158 fewer
    /// choir tracks and 24 fewer of the hard kits' were exact, 14 were placed wrongly and 256 more reasons were
    /// untrue; at 0.8, 19 more choir tracks were exact but 14 fewer drum tracks and 2 fewer of the hard kits', 12 were
    /// placed wrongly, and the long sets' presses disagreed in 6 more rows. On two batches of sets made after them,
    /// 0.6 lost 117 exact tracks; 0.8 gained 16 choir tracks but lost 20 of the others and placed 5 more wrongly.)
    static constexpr double kWhitening = 0.7;
    /// The part of the sample rate up to which the level ratios of two tracks set their top. (On the simulated
    /// recordings, at 0.35 and at 0.45 no track's answer changed; on two batches of sets made after them, each lost an
    /// exact drum track, and 0.35 an exact hard kit's track too.)
    static constexpr double kTopOfRatios = 0.4;
    /// The top of the level ratio of one track to another is the ratio below which this part of the first track's
    /// power lies, cell by cell: how loud it stands where it is loudest against the other, above the few cells that
    /// stand out by chance. (On the simulated recordings, at 0.85, 4 fewer drum tracks, 5 fewer choir tracks and 42
    /// fewer of the hard kits' were exact, 3 were placed wrongly and 42 more reasons were untrue; at 0.95, 69, 17 and
    /// 50 fewer were exact and 18 wrong. Two batches of sets made after them lost 28 exact tracks at 0.85, with one
    /// more wrong, and 96 at 0.95.)
    static constexpr double kTopShare = 0.9;
    /// A cell of a track weighs half in its correlation with another where their level ratio lies this many dB
    /// below its top, and all from `kRamp` / 2 dB nearer the top on: the cells where the track stands about as loud
    /// against the other as it does at most, those of the instruments that it hears best. (On the simulated recordings,
    /// at 5 dB 25 fewer drum tracks, 7 fewer choir tracks and 13 fewer of the hard kits' were exact, 3 were placed
    /// wrongly and 35 more reasons were untrue; at 7 dB, 3, 6 and 9 fewer were exact, 3 wrong and 6 more untrue. On
    /// two batches of sets made after them, 5 dB lost 30 exact tracks, with 25 more untrue reasons and one batch one
    /// more wrong; 7 dB lost 2, with 6 fewer untrue reasons.)
    static constexpr float kBelowTop = 6.0f;
    /// The span of level ratios, in dB, over which a cell's weight rises from nothing to all. (On the simulated
    /// recordings, at 5 dB 4 fewer drum tracks were exact, 1 more choir track and 3 more of the hard kits', and one was
    /// placed wrongly; at 7 dB, 3 fewer drum tracks, 1 fewer choir track and 4 more of the hard kits', and two were
    /// placed wrongly. On two batches of sets made after them, 9 fewer were exact at 5 dB, with 5 more untrue reasons;
    /// at 7 dB as many, with one fewer placed wrongly and one fewer untrue reason.)
    static constexpr float kRamp = 6.0f;
    /// A track whose peak against another lies at most this many samples behind it still hears the sound first, as
    /// a close microphone of its instrument does: the two microphones of one drum hear it within a few samples of
    /// each other. (On the simulated recordings, at 1 sample 3 fewer of the hard kits' tracks were exact and 6 fewer
    /// lined up on a choice of their ambiguous truth, among them snare drums' bottom microphones, with one more untrue
    /// reason; at 3 samples, 6 more such bottom microphones lined up on a choice of theirs and nothing else changed.
    /// On three batches of sets made after them, long ones among them, 3 samples changed no answer, nor 1 sample on
    /// two of them.)
    static constexpr double kTie = 2.0;
    /// A track hears a sound clearly before or after another where their peak lies further than this from no lag;
    /// within it, a second microphone of the same instrument hears it about as early. (On the simulated recordings, at
    /// 0.3 ms 2 fewer of the hard kits' tracks were exact and 5 more reasons were untrue; at 0.7 ms, 2 fewer of them
    /// lined up on a choice of their ambiguous truth and nothing else changed. On two batches of sets made after them,
    /// 0.3 ms changed no count, and at 0.7 ms one hard kit track fewer was exact and one reason fewer untrue; over
    /// a batch of long sets, 0.3 ms placed 3 tracks wrongly at the judged press and 24 more over the others.)
    static constexpr double kLeadSeconds = 0.0005;
    /// Of the cells that a candidate would claim, the part where a track that hears it earlier stands loud against it
    /// that makes it no close microphone: on the simulated recordings, at most 0.02 of a close or spot microphone's;
    /// 0.37 of an overhead's that hears a hi-hat 1.25 ms after the hi-hat's microphone.
    static constexpr double kHeardFirst = 0.1;
    static constexpr double kAgreement = 1.5;
    /// Of the narrowest lobe of three peaks, the part by which two partners of a close microphone may miss the
    /// difference of their lags and still agree. The top of a broad lobe, such as a kick drum's or a floor tom's, moves
    /// with the paths by which each microphone hears the drum: on the simulated kits partners of such microphones
    /// missed by up to 0.24 of it, tracks that hear only bleed by 10 times it and more.
    static constexpr double kLobeAgreement = 0.25;
    /// Where no pair of partners' peaks stands out, this many that lie where the partners' lags say agree instead,
    /// each standing `kFaintPeak` times above the rest: the peak of a pair that shares no sound lands within the
    /// tolerance by chance about once in a thousand lags. (On the simulated choirs, a bass voice's spot microphone
    /// whose three partners' pairs all stood below `kClear` had two of them within 0.05 samples of the lags that its
    /// own peaks said, at 1.18 and 1.34, and was no close microphone without them. Pairs that stood lower than 1.15
    /// found no further spot microphone and made a long choir's answers differ between presses in three more rows.)
    static constexpr int32_t kFaintAgreement = 2;
    /// One such pair is enough where it lies this many samples, or fewer, from the lags that the partners' own peaks
    /// say, and stands higher than every pair of them that lies elsewhere: three peaks that add up to a twentieth of a
    /// sample hear one sound. (On the simulated choirs, the pairs found so lay 0.01 to 0.03 samples off, at 1.31 to
    /// 1.40; with them 6 more choir tracks lined up on their truths and 8 more hard kit tracks on a choice of theirs,
    /// and a long choir's presses agreed with one more main track. On long kits made after the corpus, a tom's
    /// partners, 1.22 to 1.31 times above the rest, lay 0.09 to 0.10 off: at 0.1 it was found close and lined up
    /// wrongly at 5 more presses, as a kick was where its partners' pairs that lay elsewhere stood higher than the one
    /// that agreed. A kick's partners at 0.06 to 0.07, just below `kClear` at 3 of 10 presses, still leave it out
    /// there.)
    static constexpr double kFaintlyExact = 0.05;
    static constexpr double kFaintPeak = 1.15;
    static constexpr double kOwnShare = 0.7;
    /// Of what close microphones claimed of a track, the part that one of them must claim for the track to line up
    /// with it alone. (On the simulated recordings and on three batches of sets made after them, long ones among them,
    /// no answer changed at 0.95 or at 0.99. On the simulated recordings no answer changed either at 0.9, nor where
    /// no track lined up so at all; at 0.8, a tom's microphone was told that its drum hardly plays, where it was told
    /// that it hears several instruments, both true. The rule serves copies of one sound, where the one close
    /// microphone found claims all of every other track.)
    static constexpr double kAlone = 0.97;
    /// Of a track's power, the part that the close microphones' claims must hold for it to hear nothing but their
    /// instruments. (Over copies of one sound, the one close microphone found claims all of every other track. On the
    /// simulated choirs, where one spot microphone alone was found close, its claim held 6 to 14 % of each other track;
    /// lined up with it alone, 23 of 27 such tracks lay on another singer's offset.)
    static constexpr double kExplained = 0.5;
    /// A track that hears several instruments may line up on any that weighs at least 0.4 as much in it and in the
    /// reference as the one that weighs most. A close microphone's instrument weighs there, at most, the part of the
    /// power of both that its claim holds, and any instrument that no claim explains at most what no claim holds: a
    /// claim that holds this much of that lines the track up on its instrument. (On the simulated kits, choirs and hard
    /// kits, against every main track, of the tracks so placed that kept their place, all 11 whose claim held 0.4 of
    /// the rest or more and that heard the instrument 2 ms or more after its microphone lay on their truth or one of
    /// its choices, 6 of them exact; of the 28 between 0.2 and 0.4, 5 lay elsewhere, among them an overhead and a
    /// choir's spot microphone.)
    static constexpr double kLoudestClaim = 0.4;
    /// The lags behind a close microphone at which a track hears that microphone's instrument from above the kit, as
    /// an overhead does: on the simulated kits 2.4 to 3.1 ms. A tom's microphone whose drum hardly plays heard another
    /// drum 1.6 to 2.23 ms after that drum's own, and lined up on it, it lies off its own drum's truth; on a kit that
    /// no rule was chosen on, one heard the snare 2.36 ms late. Below 2.5 ms only the conditions of
    /// `kAboveKitNearestSeconds` let a track in: on the simulated kits, of the 27 tracks heard 2.20 to 2.37 ms late,
    /// the 10 with no earlier peak in the reference's cells were refused by `kBesideEarlier`, and by the attack's bands
    /// too; the bands refused 5 more, and 11 met every condition. A room microphone, 7.6 to 10.5 ms away, hears every
    /// instrument through reflections about as loud as the direct sound: of those so placed, 11 of 24 lay elsewhere,
    /// and in a long set one lay 2 ms early at 7 of 10 presses with its claim above 0.4.
    static constexpr double kAboveKitSeconds = 0.0025;
    static constexpr double kOverKitSeconds = 0.005;
    /// How soon, at the least, `PlaceOnReferencesAttack` lets a track hear the reference's instrument, and how high,
    /// against its peak, the earlier peak of the reference's cells must stand where that is sooner than
    /// `kAboveKitSeconds`, against a reference that most tracks which hear it clearly hear upright. (On the simulated
    /// kits and hard kits and on ten batches of sets made after them, 49 overheads met the rest so 2.07 to 2.50 ms
    /// after the snare's microphone, each within a sample of its truth, each with an earlier peak of 0.56 to 0.79 in
    /// those cells, as the hi-hat that the overhead above it hears sooner; the toms' microphones whose drums hardly
    /// played heard the snare 1.57 to 1.86 ms after its microphone. Two floor toms' microphones whose drums never
    /// played met the snare's bottom microphone 2.40 and 2.45 ms after it, upright where most tracks hear that
    /// microphone inverted, 215 and 445 samples off their truth, one of them with an earlier peak of 0.63 where
    /// "Analyse" was pressed 20 ms later. The earlier peak refused, on the simulated kits and hard kits and ten
    /// batches of other seeds, 88 placements 2.0 to 2.5 ms late, every press of the long sets counted, each with no
    /// earlier peak at all; 3 of them, 2.19 to 2.38 ms late, the attack's bands and the sign of the tracks would have
    /// let through. The sign counts every track that hears the reference clearly, the one placed among them: without
    /// it, 2 placements 2.27 ms late, with earlier peaks of 0.68 and 0.71, would tie and be refused.)
    static constexpr double kAboveKitNearestSeconds = 0.002;
    static constexpr double kBesideEarlier = 0.5;
    static constexpr size_t kPartners = 4;
    /// The sums of two legs through two tracks that agree within this many samples hear one arrival: on the simulated
    /// kits and hard kits, against the snare's microphone, the clear ways of a close microphone that lay within a
    /// sample of its truth spread by 0.25 samples at the median, by up to 1.5 for kick drums and hi-hats; of the
    /// groups of two or more that agreed within 0.5, none lay off its truth. Of those groups, a reference that heard
    /// the instrument by a reflection heard it 1.16 to 3.29 ms after an overhead or a room microphone, and each that
    /// heard it directly, 0.02 ms or more before them. A kick drum's microphone, which no rule found to be a close
    /// microphone, heard a tom up to 0.71 ms before the snare's: it stands beside the kit, not back from it.
    static constexpr double kChainAgreement = 0.5;
    static constexpr size_t kChains = 2;
    /// Ways that agree with a close microphone's own peak against the snare's: on the simulated kits and hard kits,
    /// of the toms, kicks and hi-hats left out against it, those with three ways or more within a sample of their own
    /// peak lay on their truth wherever the peak put them at most 2.3 ms before the reference; those that lay off it
    /// stood 3.97 ms or more before it, on the reference's reflection of the drum, and one 1.27 samples off, where the
    /// ways' median rounded to the next sample.
    static constexpr size_t kWays = 3;
    static constexpr double kWayAgreement = 1.0;
    /// How far before a close reference another close microphone of the kit hears its own instrument, at most: the
    /// kit's span. (On the simulated kits, floor toms' truths lay up to 2.29 ms before the snare's microphone.)
    static constexpr double kOwnLeadSeconds = 0.003;
    /// How far before a reference beside another instrument a close microphone may hear its own drum, at most: the
    /// kit's widest span, as from the hi-hat to the floor tom. (On the simulated kits, hard kits and choirs and on
    /// eleven batches of sets made after them, close microphones placed against a reference that was not found to be
    /// a close microphone, that heard their cells below `kHardlyHeardClaim` and that lay within `kBesideSeconds` of
    /// another close microphone, lay up to 3.55 ms before it where they lay on their truth, hi-hats' against a floor
    /// tom's; toms' microphones lay 4.15 to 7.14 ms before a snare's, 148 to 303 samples off their truths where the
    /// judge named them. A floor tom's 4.03 ms before an overhead lay on its truth: the overhead stood 2.59 ms from the
    /// nearest close microphone.)
    static constexpr double kWidestSpanSeconds = 0.004;
    /// How far before a close reference a track that no rule found to be a close microphone may hear a sound of its own
    /// and line up on it. (On the simulated kits, hard kits and choirs and on twelve batches of sets made after them,
    /// the tracks so placed within a sample of their truth, kick drums' microphones inside the shell and spot
    /// microphones, heard it 1.02 to 1.65 ms before the reference; two toms' microphones whose drums hardly played
    /// heard another sound 2.98 and 4.16 ms before the snare's microphone, 100 and 269 samples off their truths. A
    /// kit's floor tom lay up to 2.29 ms before it.)
    static constexpr double kOwnSoundLeadSeconds = 0.0026;
    /// How much of a close microphone's own cells a close reference must hear, against the microphone itself, for a
    /// peak of the microphone further before it than the kit spans to be its own instrument. (On the simulated kits,
    /// hard kits and choirs and on twelve batches of sets made after them, of the close microphones placed so against
    /// a close reference whose own cells did not mirror them within `kMirrorMiss`, however faintly, and that heard
    /// them there below 0.01 of themselves, a tom's microphone whose drum hardly played, at 0.001 to 0.003, lay 268
    /// samples off its truth, and a floor tom's, at 0.005, 92; one, a choir's spot microphone heard at 0.006, lay on
    /// its truth. Those heard at 0.017 or more, spot microphones of choirs that stood further apart than a kit spans,
    /// lay on their truths, and so did those that the reference's cells mirrored.)
    static constexpr double kHardlyHeardClaim = 0.01;
    /// The same for a close microphone that the ways through other tracks place further before a close reference than
    /// the kit spans. (On the simulated kits, hard kits and choirs and on four batches of sets made after them, of the
    /// close microphones so placed, choirs' spot microphones 3.2 to 4.0 ms before another's, the reference heard them
    /// at 0.0059 to 0.15 of themselves; a rack tom's microphone 4.5 ms before the snare's, at 0.0001, lay 286 samples
    /// off its truth.)
    static constexpr double kChainsHardlyHeard = 0.003;
    /// A close reference that hears an instrument by a reflection hears it this long after a track back from the kit.
    /// (On the simulated kits and hard kits, where the ways through the tracks that hear a drum clearly agreed on a
    /// reflection into the snare's microphone, it heard the drum 1.16 to 3.29 ms after an overhead or a room
    /// microphone, and one such placement lay 4.2 ms late at 1.52 and 1.65 ms. Placements on the truth heard it up to
    /// 0.55 ms after a track that barely stood back, a tom's microphone that heard the snare 1.58 ms late; on the
    /// simulated choirs, spot microphones on their truth up to 0.24 ms after the pair.)
    static constexpr double kReflectedSeconds = 0.0008;
    /// The lowest frequencies of the bands that place a broad lobe's close microphone, how far their peaks must stand
    /// out, and how near to a whole sample all its peaks must lie. (On the simulated kits, of the kick drums' and floor
    /// toms' microphones whose lobes were too broad to place them and whose whole captures found no peak, 13 lay within
    /// a sample of their truth where the cells above 500 Hz and above 1 kHz placed them within a sample of the lag,
    /// each standing 1.11 to 2.81 times above the rest. Of those that lay 1.3 to 7 samples off, a floor tom's
    /// microphone that the snare's hears by a reflection was placed so by both bands, its peak above 1 kHz standing
    /// 1.00 times above the rest; the others' bands lay further apart. A lag whose peaks lie about half-way between two
    /// samples rounds to either as the passage moves: over the ten presses of a long set, a kick drum's microphone at
    /// 96 kHz, whose farthest peak lay 0.38 to 0.9 samples from its lag at each press, took both neighbours in turn.
    /// Within 0.3, 7 of the 13 stay, and the floor tom's peaks lie up to 0.96 off.)
    static constexpr double kAttackBands[] = {500.0, 1000.0};
    static constexpr double kAttackClear = 1.1;
    static constexpr double kNearSample = 0.3;
    /// How far each band's peak must stand out where a broad lobe's peak lies more than `kNearSample` from the sample
    /// it rounds to. (On the simulated kits and hard kits, of the kick drums' and floor toms' microphones whose bands'
    /// peaks lay within 0.3 samples of such a peak, the 11 that lay within a sample of their truth had the weaker band
    /// standing 1.41 to 1.97 times above the rest; the two that lay 2.3 and 3 samples off, 1.10 and 1.18 times, and
    /// one band of each rounded to the other sample. Over the ten presses of a long set at 96 kHz, a kick drum's
    /// microphone whose peak lay 0.4 to 0.5 samples from a whole one had its bands within 0.3 of it at one press only,
    /// rounding to the neighbour: asked to round alike, the bands leave it out at every press.)
    static constexpr double kAttackClearBetween = 1.3;
    /// How far each band's peak must stand out, and how near the three peaks must lie, for `PlaceByAttack`. (On the
    /// simulated kits and hard kits and on eight batches of sets made after them, of the kick drums' and toms'
    /// microphones whose lobes and attacks could not place them, where the three peaks lay within 0.5 samples of each
    /// other: with both bands standing 1.5 times above the rest, 11 whose truth is clear lay within a sample of it and
    /// none off it; at 1.1, two toms' microphones 1.5 and 2 samples off, their weaker bands at 1.18 and 1.19; and a
    /// kick drum's microphone whose peaks agreed within 0.05 samples lay 1.5 samples off at a press of a long set, its
    /// weaker band at 1.46. But such tops lie about half-way between two samples, and the sample that the mean rounds
    /// to moves with the passage: over the ten presses of a long set at 96 kHz, a kick drum's microphone whose weaker
    /// band stood 1.53 to 1.76 times above the rest lined up at three presses, on either neighbour, and was left out at
    /// the others. At 1.9, 4 such tracks line up, each within a sample of its truth, and every press of the long sets
    /// says what it said before. The mean of the three peaks lay within 0.7 samples of the truth at 99 of the 106 such
    /// microphones that they placed within a sample of each other, the lobe's top alone at 98, the slope of the phase
    /// of the cross spectrum at 96.)
    static constexpr double kAttackClearAlike = 1.9;
    static constexpr double kAttackSpread = 0.5;
    /// Where the three peaks lie within `kAttackSpreadClose` of each other, bands that stand `kAttackClearClose` times
    /// above the rest suffice. (That long set's kick drum's peaks lay 0.15 to 1.0 samples apart at its ten presses; of
    /// the tracks above that stood 1.5 to 1.9 times above the rest, 2 floor toms' and kick drums' microphones whose
    /// peaks lay within 0.06 samples of each other, at 1.52 and 1.62, each within a sample of its truth, line up too,
    /// and on a hard kit two more tracks that lined up with the kick drum no longer comb the sum.)
    static constexpr double kAttackClearClose = 1.5;
    static constexpr double kAttackSpreadClose = 0.1;
    /// How near the peak of a close microphone's attack must lie to its peak, where it stands out, when the whole
    /// captures do not confirm the peak. (On the simulated kits and choirs and on two batches of sets that no threshold
    /// was chosen on, 593 close microphones were placed so within a sample of a truth that is not ambiguous: where a
    /// band's peak stood out, it lay within 0.51 samples of theirs, and one had a peak of the other sign above 1 kHz,
    /// standing 1.03 above the rest. Of the 6 placed 1.0 to 4 samples off a truth that is not ambiguous, or beside both
    /// sources of an ambiguous one, 5 had a band's peak of the other sign, or standing out 4 to 150 samples away; the
    /// sixth lay 0.6 samples from its truth and rounded away from it.)
    static constexpr double kAttackAgreement = 1.0;
    /// How far, against the lag at which a track hears the reference's instrument, a sound that it hears before the
    /// reference may miss the mirror of that lag. (On the simulated choirs and three batches of sets that no threshold
    /// was chosen on, of the tracks placed on a close reference's instrument that the whole captures did not confirm,
    /// the spot microphones not found to be close microphones, each 1.6 to 3.4 ms from the tenor's, missed it by 0.006
    /// to 0.042 of it, and a pair's microphone whose truth is ambiguous by 0.004; the pairs and far microphones that
    /// lay on their truth missed it by 0.65 or more. Spot microphones that missed it further heard a sound before two
    /// other spot microphones, at 1.22 to 1.42 times the rest for the second, where no track so placed on its truth
    /// heard one above 1.04 before a second. Overheads against the snare's microphone missed it by as little as 0.001,
    /// but the whole captures confirmed every one of them.)
    static constexpr double kMirrorMiss = 0.1;
    /// How much sooner than the reference a track must hear its own sound to stand nearer to it: a choir's spot
    /// microphones heard their singers 6.5 to 8.6 ms before the pair on the simulated choirs; a drum's microphone hears
    /// its drum 2.4 to 3.1 ms before the overheads.
    static constexpr double kNearerSeconds = 0.004;
    // Of `IsMirroredClosely`:
    static constexpr double kFaintMirror = 1.15;
    static constexpr double kCloseMirror = 0.02;
    /// Two spot microphones of a choir hear each other's singer this late or later; the microphones of a kit's
    /// drums may hear each other sooner. (The spots that mirrored a close reference above stood 1.05 to 1.5 ms
    /// from it, the rack tom's 0.66 ms.)
    static constexpr double kSpotsApartSeconds = 0.0009;
    /// The frames and bins that the correlations sum at a time: two frames of every bin at 96 kHz and below. Each
    /// row of a spectrum is read from end to end, which the processor fetches ahead of the reads best, and what 8
    /// tracks read of two frames at 48 kHz, half a megabyte, mostly stays in the cache of a core while every pairing
    /// reads it. (Over eight copies of one noise at 48 kHz, blocks of 16 frames and 128 bins took 22 to 27 ms, rows of
    /// 1, 2 or 4 frames 17 ms. Blocks of 512 or 1,024 bins, of 2 or 4 frames, whose sums of every pairing stay in the
    /// cache of a core, mapped them no faster: 12.0 to 12.4 ms at best where whole rows took 11.6.)
    static constexpr int32_t kBlockFrames = 2;
    static constexpr int32_t kBlockBins = 4096;
    // Of `Correctable`:
    static constexpr double kCorrectableShare = 0.5;
    /// The frames that `AddGathered` gathers at a time: each track's cells are copied into the steps in the order
    /// of the rows, which the processor fetches ahead. Fewer frames give each group more steps that hold few cells.
    /// (Over 25 analyses of the bench's choir at 48 kHz, its corrections took 69 to 92 ms gathered 8 or 16 frames at
    /// a time, 53 to 63 ms 64 or 128 frames at a time, and 97 ms row by row.)
    static constexpr int32_t kGatheredFrames = 64;
    /// Of the cells of the frames gathered at a time, the part that their steps may hold for `AddGathered` to gather
    /// them rather than add their rows. (On the bench's four recordings at 48 kHz, of 90 such groups of frames, those
    /// whose steps held 10 to 51 % of their cells took 0.50 to 0.79 times the time of their rows gathered; those at
    /// 58 %, a hard kit's, 1.0 to 1.9 times.)
    static constexpr double kGatheredShare = 0.55;
};
