/*
 * Reads a simulated multi-microphone set from its folder and works out how its tracks should line
 * up. `Load` parses truth.txt line by line through `Fields`, checks the records against each other
 * and then reads the samples; a broken rule ends in `Fail`, which throws. `Weights` turns the
 * energies per window into each source's share of a passage. `Truth` combines the shares of two
 * tracks with the arrivals and signs of their paths into acceptable lags and polarities, and
 * `MainTrackChoices` picks tracks by kind or file name.
 */
#include "support/syncor/multimic_corpus.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "dsp/files/audio_file.h"
#include "io/memory_stream.h"

namespace {

/// Where the build made the corpus.
constexpr const char* kCorpusFolder = SYNCOR_CORPUS;

constexpr std::pair<std::string_view, MultimicSet::TrackKind> kKindNames[] = {
    {"close", MultimicSet::TrackKind::Close},         {"spot", MultimicSet::TrackKind::Spot},
    {"overhead", MultimicSet::TrackKind::Overhead},   {"pair", MultimicSet::TrackKind::Pair},
    {"room", MultimicSet::TrackKind::Room},           {"far", MultimicSet::TrackKind::Far},
    {"bottom", MultimicSet::TrackKind::Bottom},       {"bleed-only", MultimicSet::TrackKind::BleedOnly},
    {"unrelated", MultimicSet::TrackKind::Unrelated},
};

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("Corpus: " + what);
}

std::ifstream Open(const std::string& path, std::ios::openmode mode = std::ios::in) {
    std::ifstream file(path, mode);
    if (!file) Fail("cannot read " + path + "; the native build makes the corpus");
    return file;
}

/// The fields of one line of the truth file, read in order.
class Fields {
public:
    // Keeps a view, not a copy: the line must outlive this object and the words taken from it.
    explicit Fields(const std::string& line) : Line(line) {}

    // Skips spaces, then takes the text up to the next space or the line's end. In "rate 48000"
    // the first call leaves `At` at 4; the second begins at 5, finds no further space, and
    // `std::min` turns npos into the length, 10.
    std::string_view Word() {
        const size_t begin = Line.find_first_not_of(' ', At);
        if (begin == std::string_view::npos) Fail("a record ends early: " + std::string(Line));
        At = std::min(Line.size(), Line.find(' ', begin));
        return Line.substr(begin, At - begin);
    }
    template <typename Number>
    Number Read() {
        const std::string_view word = Word();
        Number value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word must be consumed, so "12x" fails, and so does "1.5" where an integer is
        // wanted.
        if (error != std::errc() || end != word.data() + word.size()) Fail("not a number: " + std::string(word));
        return value;
    }
    bool AtEnd() const { return Line.find_first_not_of(' ', At) == std::string_view::npos; }
    std::vector<double> Rest() {
        std::vector<double> values;
        while (!AtEnd()) values.push_back(Read<double>());
        return values;
    }

private:
    std::string_view Line;
    size_t At = 0;
};

MultimicSet::TrackKind KindNamed(std::string_view name) {
    for (const auto& [text, kind] : kKindNames) {
        if (text == name) return kind;
    }
    Fail("unknown track kind " + std::string(name));
}

Signal LoadSamples(const std::string& path, double sampleRate) {
    // Opening at the end makes `tellg` give the file's size, hence the seek back before reading.
    std::ifstream file = Open(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(file.tellg());
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) Fail("cannot read " + path);
    RMemoryStream stream(bytes);
    RAudioFile audio;
    audio.LoadWAV(stream);
    if (audio.ChannelCount != 1 || audio.SampleRate != sampleRate) Fail(path + " is not mono at the set's rate");
    return Signal(audio.Data[0], audio.Data[0] + audio.Length);
}

MultimicSet::Track& TrackAt(MultimicSet& set, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(set.Tracks.size())) Fail("no track " + std::to_string(index));
    return set.Tracks[index];
}

int32_t SourceAt(const MultimicSet& set, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(set.Sources.size())) Fail("no source " + std::to_string(index));
    return index;
}

bool HearsItsOwnSource(MultimicSet::TrackKind kind) {
    using enum MultimicSet::TrackKind;
    return kind == Close || kind == Spot || kind == Bottom || kind == BleedOnly;
}

int32_t SignOf(double value) {
    return value < 0 ? -1 : 1;
}

/// Where `track` may lie against `reference` on `source`, heaviest first: one choice for a source of one point; for
/// one of several, which sound together, each point in the track against each in the reference, those that weigh at
/// least `kAmbiguity` as much as the heaviest (the stronger point in each, the paths' difference).
std::vector<MultimicTruth::Choice> SourceChoices(const MultimicSet::Track& track, const MultimicSet::Track& reference,
                                                 int32_t source) {
    // An arrival of 480 in the track against 300 in the reference gives a lag of 180, positive
    // because the track hears the sound later. Amplitudes of opposite sign give polarity -1.
    const auto choice = [&](int32_t p, int32_t q, const MultimicSet::Path& t, const MultimicSet::Path& r) {
        return MultimicTruth::Choice{source, p, q, t.Arrival - r.Arrival, SignOf(t.Amplitude) * SignOf(r.Amplitude)};
    };
    const std::vector<MultimicSet::Path>& inTrack = track.Points[source];
    const std::vector<MultimicSet::Path>& inReference = reference.Points[source];
    // Both tracks must have a path from the source, since both optionals are dereferenced here.
    if (inTrack.empty()) return {choice(0, 0, *track.Paths[source], *reference.Paths[source])};
    struct Pair {
        int32_t P, Q;
        double Weight;
    };
    std::vector<Pair> pairs;
    for (size_t p = 0; p < inTrack.size(); ++p) {
        for (size_t q = 0; q < inReference.size(); ++q)
            pairs.push_back({int32_t(p), int32_t(q), std::abs(inTrack[p].Amplitude * inReference[q].Amplitude)});
    }
    // A stable sort keeps pairs of equal weight in the order of their points, so that the choice
    // that comes first does not depend on the library.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.Weight > b.Weight; });
    std::vector<MultimicTruth::Choice> choices;
    // Amplitudes 0.5 and -0.3 in the track against 0.1 and -0.05 in the reference weigh 0.05,
    // 0.025, 0.03 and 0.01. The limit is 0.4 * 0.05 = 0.02, so three remain, in the order 0.05,
    // 0.03, 0.025.
    for (const Pair& pair : pairs) {
        if (pair.Weight >= MultimicTruth::kAmbiguity * pairs.front().Weight)
            choices.push_back(choice(pair.P, pair.Q, inTrack[pair.P], inReference[pair.Q]));
    }
    return choices;
}

}  // namespace

// Sources must come before the first track, because a track sizes its lists by the sources known
// so far, and a track before the records that refer to it. A record with an unknown first word is
// passed over, but a line without any word fails.
MultimicSet MultimicSet::Load(const std::string& name) {
    const std::string folder = std::string(kCorpusFolder) + "/" + name + "/";
    std::ifstream file = Open(folder + "truth.txt");
    MultimicSet set;
    for (std::string line; std::getline(file, line);) {
        Fields fields(line);
        const std::string_view record = fields.Word();
        if (record == "set") {
            set.Name = fields.Word();
        } else if (record == "kind") {
            set.Kind = fields.Word();
        } else if (record == "rate") {
            set.SampleRate = fields.Read<double>();
        } else if (record == "frames") {
            set.Frames = fields.Read<int32_t>();
        } else if (record == "seed") {
            set.Seed = fields.Read<int32_t>();
        } else if (record == "window") {
            set.Window = fields.Read<int32_t>();
        } else if (record == "steady") {
            set.SteadyBegin = fields.Read<int32_t>();
            set.SteadyEnd = fields.Read<int32_t>();
        } else if (record == "source") {
            if (fields.Read<int32_t>() != static_cast<int32_t>(set.Sources.size())) Fail("sources out of order");
            set.Sources.emplace_back(fields.Word());
        } else if (record == "track") {
            if (fields.Read<int32_t>() != static_cast<int32_t>(set.Tracks.size())) Fail("tracks out of order");
            Track& track = set.Tracks.emplace_back();
            track.File = fields.Word();
            track.Kind = KindNamed(fields.Word());
            track.Own = fields.Read<int32_t>();
            track.Wiring = fields.Read<int32_t>();
            track.Gain = fields.Read<double>();
            track.Paths.resize(set.Sources.size());
            track.Points.resize(set.Sources.size());
            // An empty list marks a source without an energy record; the checks after the loop
            // fill it with zeros.
            track.Energy.assign(set.Sources.size(), {});
        } else if (record == "path") {
            Track& track = TrackAt(set, fields.Read<int32_t>());
            const int32_t source = SourceAt(set, fields.Read<int32_t>());
            const double arrival = fields.Read<double>();
            track.Paths[source] = Path{arrival, fields.Read<double>()};
        } else if (record == "point") {
            Track& track = TrackAt(set, fields.Read<int32_t>());
            std::vector<Path>& points = track.Points[SourceAt(set, fields.Read<int32_t>())];
            if (fields.Read<size_t>() != points.size()) Fail("points out of order in " + track.File);
            const double arrival = fields.Read<double>();
            points.push_back(Path{arrival, fields.Read<double>()});
        } else if (record == "energy") {
            // The right side of an assignment is read first: the indices come before the values.
            Track& track = TrackAt(set, fields.Read<int32_t>());
            const int32_t source = SourceAt(set, fields.Read<int32_t>());
            track.Energy[source] = fields.Rest();
        } else if (record == "noise") {
            Track& track = TrackAt(set, fields.Read<int32_t>());
            track.Noise = fields.Rest();
        }
    }
    if (set.Name != name || set.Tracks.empty()) Fail(folder + "truth.txt holds no set " + name);
    // Rounds up, so that a shorter last window counts: 48000 frames in windows of 1024 give 49023
    // / 1024 = 47, the last of 896 samples.
    const size_t windows = (set.Frames + set.Window - 1) / set.Window;
    // A source of several points has them all in every track that hears it.
    std::vector<size_t> points(set.Sources.size(), 0);
    for (const Track& track : set.Tracks) {
        for (size_t s = 0; s < points.size(); ++s) points[s] = std::max(points[s], track.Points[s].size());
    }
    for (Track& track : set.Tracks) {
        for (size_t s = 0; s < points.size(); ++s) {
            // `SourceChoices` pairs the points of two tracks and would find no pairs if the
            // reference lacked them. Tracks without a path from the source are exempt.
            if (track.Paths[s] && track.Points[s].size() != points[s]) Fail(track.File + ": a point is missing");
        }
        track.Samples = LoadSamples(folder + track.File, set.SampleRate);
        if (static_cast<int32_t>(track.Samples.size()) != set.Frames) Fail(track.File + " is not as long as its set");
        if (track.Noise.size() != windows) Fail(track.File + ": its noise has not one value per window");
        for (std::vector<double>& energy : track.Energy) {
            // A source that the track does not hear adds nothing to it.
            if (energy.empty()) energy.assign(windows, 0.0);
            if (energy.size() != windows) Fail(track.File + ": an energy has not one value per window");
        }
    }
    return set;
}

// Takes a line up to its first space as the name, or the whole line where there is no space.
std::vector<std::string> MultimicSet::Names() {
    std::ifstream index = Open(std::string(kCorpusFolder) + "/index.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(index, line);) {
        if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
}

int32_t MultimicSet::FindTrack(const std::string& file) const {
    const auto found = std::find_if(Tracks.begin(), Tracks.end(), [&](const Track& t) { return t.File == file; });
    return found == Tracks.end() ? -1 : static_cast<int32_t>(found - Tracks.begin());
}

// The shares add up to 1 less the noise's share. With windows of 1024 and the passage [512, 2048),
// window 0 counts half and window 1 whole. `at` throws on an index that names no track.
std::vector<double> MultimicSet::Weights(int32_t track, int64_t begin, int64_t end) const {
    const Track& t = Tracks.at(track);
    // The share of each window that lies in the passage.
    const auto over = [&](const std::vector<double>& energy) {
        double sum = 0;
        for (size_t w = 0; w < energy.size(); ++w) {
            const int64_t from = std::max<int64_t>(begin, int64_t(w) * Window);
            // The recording's end may cut the last window short, so both the overlap and the
            // length that divides it stop at `Frames`: a passage over the final 896 samples of
            // 48000 takes that window's energy whole.
            const int64_t to = std::min<int64_t>({end, int64_t(w + 1) * Window, Frames});
            if (to > from)
                sum += energy[w] * double(to - from) / double(std::min<int64_t>(Window, Frames - w * Window));
        }
        return sum;
    };
    std::vector<double> weights;
    for (const std::vector<double>& energy : t.Energy) weights.push_back(over(energy));
    // The noise goes in as the starting value: it adds to the total but gets no entry in the
    // result.
    const double total = std::accumulate(weights.begin(), weights.end(), over(t.Noise));
    // A passage without energy, such as an empty one, gives zeros instead of a division by zero.
    for (double& weight : weights) weight = total > 0 ? weight / total : 0;
    return weights;
}

bool MultimicTruth::Accepts(double lag, int32_t polarity, double tolerance) const {
    return std::any_of(Choices.begin(), Choices.end(), [&](const Choice& choice) {
        return std::abs(choice.Lag - lag) <= tolerance && choice.Polarity == polarity;
    });
}

MultimicTruth Truth(const MultimicSet& set, int32_t track, int32_t reference, int64_t begin, int64_t end) {
    const MultimicSet::Track& t = set.Tracks.at(track);
    const MultimicSet::Track& r = set.Tracks.at(reference);
    const std::vector<double> inTrack = set.Weights(track, begin, end);
    const std::vector<double> inReference = set.Weights(reference, begin, end);
    std::vector<double> shared(set.Sources.size(), 0.0);
    // The geometric mean is high only where both tracks hold the source: 0.9 in one and 0.1 in the
    // other give sqrt(0.09) = 0.3. A source that either track does not hear stays at 0.
    for (size_t s = 0; s < shared.size(); ++s) {
        if (t.Paths[s] && r.Paths[s]) shared[s] = std::sqrt(inTrack[s] * inReference[s]);
    }

    MultimicTruth truth;
    // Each choice is pushed before `Best` is called, which needs a first entry. The source that is
    // added first therefore supplies the lag that the later ones are measured against.
    const auto add = [&](size_t source) {
        for (const MultimicTruth::Choice& choice : SourceChoices(t, r, int32_t(source))) {
            truth.Choices.push_back(choice);
            if (std::abs(choice.Lag - truth.Best().Lag) > 1) truth.Ambiguous = true;
        }
    };
    const auto strongest = std::max_element(shared.begin(), shared.end());
    truth.Unrelated = *strongest < MultimicTruth::kShared;
    // The choices are empty here and the own-source flags stay false, so `Best` must not be called
    // on this result.
    if (truth.Unrelated) return truth;
    if (HearsItsOwnSource(t.Kind) && t.Own >= 0) {
        // Both flags look at the track alone, so they are set even where the reference does not
        // hear the source and the code goes on to the strongest shared one.
        truth.OwnSourceHardlyPlays = inTrack[t.Own] < MultimicTruth::kOwnSourcePlays;
        truth.OwnSourceSilent = inTrack[t.Own] < MultimicTruth::kShared;
        if (r.Paths[t.Own]) {
            add(t.Own);
            // The other sources are compared but not added, so they give `Accepts` nothing to
            // agree with. With 0.3 shared for the own source, another needs 0.12; where the own
            // source is near 0, the floor of `kShared` keeps out sources that hardly sound.
            for (size_t s = 0; s < shared.size(); ++s) {
                // Only a source that both tracks hear, and share, can stand beside the track's own.
                if (int32_t(s) == t.Own || shared[s] < MultimicTruth::kShared ||
                    shared[s] < MultimicTruth::kAmbiguity * shared[t.Own])
                    continue;
                for (const MultimicTruth::Choice& choice : SourceChoices(t, r, int32_t(s))) {
                    if (std::abs(choice.Lag - truth.Best().Lag) > 1) truth.OwnSourceOutweighed = true;
                }
            }
            return truth;
        }
    }
    const size_t best = strongest - shared.begin();
    // Added first so that `Best` belongs to the heaviest source; the others follow in the order of
    // the sources, not of their weights.
    add(best);
    for (size_t s = 0; s < shared.size(); ++s) {
        if (s != best && shared[s] >= MultimicTruth::kAmbiguity * shared[best]) add(s);
    }
    return truth;
}

std::vector<MultimicMainTrack> MainTrackChoices(const MultimicSet& set, const std::string& closeRole) {
    using enum MultimicSet::TrackKind;
    // A preferred file that exists wins whatever its kind. Otherwise the earliest track of any of
    // the kinds is taken; the order within `kinds` has no effect.
    const auto first = [&](std::initializer_list<MultimicSet::TrackKind> kinds, const std::string& preferred = "") {
        int32_t found = preferred.empty() ? -1 : set.FindTrack(preferred);
        for (size_t i = 0; found < 0 && i < set.Tracks.size(); ++i) {
            if (std::find(kinds.begin(), kinds.end(), set.Tracks[i].Kind) != kinds.end()) found = int32_t(i);
        }
        return found;
    };
    // The snare's and the middle singer's microphones: the close ones that a user would most likely pick.
    int32_t close = first({Close, Spot}, set.Kind == "choir" ? "05-spot-tenor.wav" : "05-snare.wav");
    // A named role replaces the default altogether, with no fallback if no track fits.
    if (!closeRole.empty()) {
        close = -1;
        for (size_t i = 0; close < 0 && i < set.Tracks.size(); ++i) {
            const MultimicSet::Track& track = set.Tracks[i];
            // Splits at the first dash, so that "07-floor-tom.wav" leaves "floor-tom.wav". A
            // "05-spot-tenor.wav" thus answers to "spot-tenor", not to "tenor".
            const size_t dash = track.File.find('-');
            if (track.Own >= 0 && dash != std::string::npos && track.File.substr(dash + 1) == closeRole + ".wav") {
                close = int32_t(i);
            }
        }
    }
    std::vector<MultimicMainTrack> choices;
    for (const MultimicMainTrack& choice :
         {MultimicMainTrack{"overhead", first({Overhead, Pair})}, MultimicMainTrack{"room", first({Room, Far})},
          MultimicMainTrack{"close", close}, MultimicMainTrack{"none", -1}}) {
        // "none" carries -1 on purpose and is kept by its role; the view compares the text, not
        // the pointers.
        if (choice.Track >= 0 || std::string_view(choice.Role) == "none") choices.push_back(choice);
    }
    return choices;
}
