"""The room simulator against the textbook: a single reflection's delay and level, the reverberation time by Schroeder's
backward integration, the direct path's fractional arrival, the polar patterns, the truth file against the files it
describes, the heads of a drum sounding together, and the same bits from the same seed. sox reads what the simulator
writes."""

import math
import pathlib
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).parents[2] / "tools"))
import room_simulator as rs

RATE = 48000


def band(x, rate, low, high, order=4):
    """`x` through a zero-phase Butterworth-shaped band, long enough that the filter's ringing does not wrap."""
    n = rs.fast_length(2 * len(x))
    f = np.maximum(np.fft.rfftfreq(n, 1 / rate), 1e-3)
    shape = 1 / np.sqrt((1 + (low / f) ** (2 * order) if low else 1) * (1 + (f / high) ** (2 * order)))
    return np.fft.irfft(np.fft.rfft(x, n) * shape, n)[: len(x)]


def peak(x, near, radius):
    """The place and height of the largest magnitude within `radius` samples of `near`, by a parabola through the
    three samples around it."""
    lo = max(0, int(near) - radius)
    k = lo + int(np.argmax(np.abs(x[lo : int(near) + radius + 1])))
    a, b, c = x[k - 1], x[k], x[k + 1]
    shift = 0.5 * (a - c) / (a - 2 * b + c)
    return k + shift, b - 0.25 * (a - c) * shift


def decay_time(ir, rate, top, bottom):
    """The reverberation time of `ir` in the octave about 1 kHz, from the straight line fitted to Schroeder's
    backward integral between `top` and `bottom` dB."""
    energy = band(ir, rate, 707, 1414) ** 2
    curve = np.cumsum(energy[::-1])[::-1]
    db = 10 * np.log10(curve / curve[0])
    begin, end = np.argmax(db <= top), np.argmax(db <= bottom)
    slope = np.polyfit(np.arange(begin, end) / rate, db[begin:end], 1)[0]
    return -60 / slope


def images_only(room, point, mic, rate, max_order):
    spectrum, n, _ = rs.image_response(room, point, mic, rate, max_order)
    return np.fft.irfft(spectrum, n)


class Geometry(unittest.TestCase):
    def test_single_reflection(self):
        # Only the wall at y = 0 reflects; the floor and the other walls absorb everything.
        room = rs.Room((6, 5, 3), 0.5, betas=(0, 0, 0.8, 0, 0, 0))
        source = rs.Point((2.0, 1.5, 1.2), None)
        mic = rs.Mic("m", "room", (3.5, 1.0, 1.4), (3.5, 2.0, 1.4), rs.OMNI)
        ir = band(images_only(room, source, mic, RATE, 1), RATE, None, 4000)
        direct = math.dist((2.0, 1.5, 1.2), (3.5, 1.0, 1.4))
        image = math.dist((2.0, -1.5, 1.2), (3.5, 1.0, 1.4))
        at_direct, level_direct = peak(ir, rs.TAPS + direct / rs.C * RATE, 4)
        at_image, level_image = peak(ir, rs.TAPS + image / rs.C * RATE, 4)
        self.assertAlmostEqual(at_direct - rs.TAPS, direct / rs.C * RATE, delta=0.05)
        self.assertAlmostEqual(at_image - rs.TAPS, image / rs.C * RATE, delta=0.05)
        self.assertAlmostEqual(level_image / level_direct, 0.8 * direct / image, delta=0.01)
        # Nothing else arrives.
        rest = np.abs(ir).copy()
        for at in (at_direct, at_image):
            rest[int(at) - 40 : int(at) + 40] = 0
        self.assertLess(rest.max(), 0.01 * abs(level_image))

    def test_reverberation_time(self):
        rng = np.random.default_rng(5)
        for size, rt60 in (((5, 4, 3), 0.2), ((6, 5, 3), 0.35), ((8, 6, 3.5), 0.5), ((10, 8, 4.5), 0.9)):
            room = rs.Room(size, rt60)
            source = rs.Point((1.3, 1.1, 1.2), None)
            mic = rs.Mic("m", "room", (size[0] - 1.7, size[1] - 1.4, 1.6), (0, 0, 1.5), rs.OMNI)
            ir, _ = rs.response(room, source, mic, RATE, rng)
            for top, bottom in ((-5, -25), (-5, -35)):
                with self.subTest(size=size, rt60=rt60, fit=bottom):
                    self.assertAlmostEqual(decay_time(ir, RATE, top, bottom) / rt60, 1, delta=0.15)

    def test_fractional_arrival(self):
        # The direct path alone, read by the peak of its cross-correlation with noise below a quarter of the rate.
        rng = np.random.default_rng(7)
        room = rs.Room((6, 5, 3), 0.5, betas=(0,) * 6)
        for rate in (44100, 48000, 96000):
            for x in (2.0, 2.0013, 2.0037, 2.0061):
                source = rs.Point((x, 2.5, 1.5), None)
                mic = rs.Mic("m", "close", (3.1, 2.5, 1.5), (0, 2.5, 1.5), rs.CARDIOID)
                ir = images_only(room, source, mic, rate, 0)
                noise = band(rng.standard_normal(8192), rate, None, rate / 4)
                heard = np.convolve(noise, ir)[: len(noise)]
                n = 2 * len(noise)
                correlation = np.fft.irfft(np.fft.rfft(heard, n) * np.conj(np.fft.rfft(noise, n)), n)
                expected = (3.1 - x) / rs.C * rate
                at, _ = peak(correlation, rs.TAPS + expected, 3)
                with self.subTest(rate=rate, x=x):
                    self.assertAlmostEqual(at - rs.TAPS, expected, delta=0.05)

    def test_polar_patterns(self):
        source = rs.Point((0, 0, 0), None)
        omni = rs.direct_path(source, rs.Mic("m", "close", (1, 0, 0), (2, 0, 0), rs.OMNI))[1]
        # (pattern, where the microphone is aimed from (1, 0, 0), its amplitude against an omni's)
        for pattern, aim, expected in (
            (rs.CARDIOID, (0, 0, 0), 1.0),
            (rs.CARDIOID, (1, 1, 0), 0.5),
            (rs.CARDIOID, (2, 0, 0), 0.0),
            (rs.HYPERCARDIOID, (1, 0, 1), 0.25),
            (rs.HYPERCARDIOID, (2, 0, 0), -0.5),
        ):
            with self.subTest(pattern=pattern, aim=aim):
                amplitude = rs.direct_path(source, rs.Mic("m", "close", (1, 0, 0), aim, pattern))[1]
                self.assertAlmostEqual(amplitude / omni, expected, places=9)
        # A source's own pattern applies to each image in the direction in which it leaves the source: a cardioid
        # source that faces away from the microphone reaches it only by the wall behind itself.
        room = rs.Room((6, 5, 3), 0.5, betas=(0, 0.9, 0, 0, 0, 0))
        facing_away = rs.Point((4, 2.5, 1.5), None, axis=(1, 0, 0), pattern=rs.CARDIOID)
        mic = rs.Mic("m", "room", (2, 2.5, 1.5), (4, 2.5, 1.5), rs.OMNI)
        delays, amplitudes, order = rs.paths(room, facing_away, mic, 1)
        self.assertAlmostEqual(amplitudes[order == 0][0], 0, places=12)
        wall = (order == 1) & (np.abs(amplitudes) > 1e-9)
        self.assertEqual(wall.sum(), 1)
        self.assertAlmostEqual(delays[wall][0] * rs.C, (6 - 4) * 2 + 2, places=9)


def read_wav(path):
    data = path.read_bytes()
    at = data.index(b"data")
    return np.frombuffer(data[at + 8 :], dtype="<f4").astype(float)


def read_truth(path):
    records = {}
    for line in path.read_text().splitlines():
        fields = line.split()
        records.setdefault(fields[0], []).append(fields[1:])
    return records


class Sets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.root = pathlib.Path(cls.folder.name)
        rs.make_set("hardkit", 44100, 3, 2.0, cls.root / "a")
        rs.make_set("hardkit", 44100, 3, 2.0, cls.root / "b")
        rs.make_set("hardkit", 44100, 4, 2.0, cls.root / "c")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_same_seed_same_bits(self):
        files = sorted(p.name for p in (self.root / "a").iterdir())
        self.assertEqual(files, sorted(p.name for p in (self.root / "b").iterdir()))
        for name in files:
            self.assertEqual((self.root / "a" / name).read_bytes(), (self.root / "b" / name).read_bytes(), name)
        self.assertNotEqual((self.root / "a" / files[0]).read_bytes(), (self.root / "c" / files[0]).read_bytes())

    def test_truth_describes_the_files(self):
        truth = read_truth(self.root / "a" / "truth.txt")
        frames = int(truth["frames"][0][0])
        window = int(truth["window"][0][0])
        kinds = {fields[2] for fields in truth["track"]}
        self.assertLessEqual({"overhead", "room", "close", "bottom", "bleed-only", "unrelated"}, kinds)
        self.assertEqual([fields[4] for fields in truth["track"]].count("-1"), 1)
        energies = {}
        for fields in truth["energy"] + [[t, "noise"] + rest for t, *rest in truth["noise"]]:
            energies.setdefault(int(fields[0]), []).append(np.array(fields[2:], dtype=float))
        for index, file, kind, own, wiring, gain in truth["track"]:
            samples = read_wav(self.root / "a" / file)
            self.assertEqual(len(samples), frames)
            self.assertAlmostEqual(np.max(np.abs(samples)), 10 ** (rs.PEAK_DB / 20), places=5)
            parts = energies[int(index)]
            self.assertEqual({len(p) for p in parts}, {(frames + window - 1) // window})
            # A kit's drums are independent, so that their energies add up to the file's over the whole file (the
            # unrelated track may be a choir, whose voices sing the same notes in octaves).
            if kind != "unrelated":
                with self.subTest(file=file):
                    self.assertAlmostEqual(sum(p.sum() for p in parts) / np.sum(samples**2), 1, delta=0.06)
        # The never-played drum: its own source holds no energy, and its microphone bleed alone.
        bleed = next(t for t in truth["track"] if t[2] == "bleed-only")
        own = [np.array(e[2:], dtype=float) for e in truth["energy"] if e[0] == bleed[0] and e[1] == bleed[3]]
        self.assertEqual(own[0].max(), 0)
        # The unrelated track hears only sources that no other track hears.
        unrelated = next(t for t in truth["track"] if t[2] == "unrelated")[0]
        heard = {}
        for track, source, *_ in truth["path"]:
            heard.setdefault(source, set()).add(track)
        self.assertTrue(all((unrelated in tracks) == (tracks == {unrelated}) for tracks in heard.values()))

    def test_points_of_the_drums_with_two_heads(self):
        # The kick's and the snare's heads have a record each in every track that hears them, the path is the stronger
        # one's, and the other sources have none.
        for folder in ("a", "c"):
            truth = read_truth(self.root / folder / "truth.txt")
            names = {int(index): name for index, name in truth["source"]}
            points = {}
            for track, source, point, arrival, amplitude in truth["point"]:
                points.setdefault((track, source), []).append((int(point), float(arrival), float(amplitude)))
            for track, source, arrival, amplitude in truth["path"]:
                with self.subTest(folder=folder, track=track, source=names[int(source)]):
                    heads = points.get((track, source), [])
                    if names[int(source)].split("-")[-1] not in ("kick", "snare"):
                        self.assertEqual(heads, [])
                        continue
                    self.assertEqual([head[0] for head in heads], [0, 1])
                    stronger = max(heads, key=lambda head: abs(head[2]))
                    self.assertEqual((stronger[1], stronger[2]), (float(arrival), float(amplitude)))

    def test_sox_reads_the_files(self):
        path = self.root / "a" / "01-overhead-left.wav"
        info = subprocess.run(["sox", "--i", str(path)], capture_output=True, text=True, check=True)
        self.assertIn("Sample Rate    : 44100", info.stdout)
        self.assertIn("Channels       : 1", info.stdout)
        self.assertIn("32-bit Floating Point PCM", info.stdout)
        self.assertEqual(info.stderr, "")
        stat = subprocess.run(["sox", str(path), "-n", "stat"], capture_output=True, text=True, check=True).stderr
        maximum = float(next(line for line in stat.splitlines() if line.startswith("Maximum amplitude")).split()[-1])
        minimum = float(next(line for line in stat.splitlines() if line.startswith("Minimum amplitude")).split()[-1])
        self.assertAlmostEqual(max(maximum, -minimum), 10 ** (rs.PEAK_DB / 20), places=4)


def phat_peaks(track, reference, radius):
    """The local peaks of the phase transform of `track` against `reference` within `radius` samples, as (lag, sign,
    height against the largest), the largest first; positive lags: the track comes later."""
    n = rs.fast_length(2 * len(track))
    cross = np.fft.rfft(track, n) * np.conj(np.fft.rfft(reference, n))
    c = np.fft.irfft(cross / np.maximum(np.abs(cross), 1e-30), n)
    lags = np.arange(-radius, radius + 1)
    v = np.abs(c[lags % n])
    peaks = [k for k in range(1, len(v) - 1) if v[k] >= v[k - 1] and v[k] >= v[k + 1]]
    peaks.sort(key=lambda k: -v[k])
    return [(lags[k], int(np.sign(c[lags[k] % n])), v[k] / v[peaks[0]]) for k in peaks]


class Heads(unittest.TestCase):
    """A drum's heads make nearly the same sound at the same moment, so that its sound in one track lines up with its
    sound in another where a head's arrival in the one meets a head's in the other, the same head or not: the
    differences that the truth offers for a source of several points."""

    @classmethod
    def setUpClass(cls):
        # A kit whose kick microphone stands in front of the drum.
        scene, rng, frames, preroll = rs.build_scene("hardkit", 44100, 4, 2.0)
        cls.mics = {mic.name: mic for mic in scene.mics}
        names = ("snare-bottom", "snare", "kick", "overhead-left")
        cls.sources = {s.name: s for s in scene.sources if s.name in ("kick", "snare")}
        mics = [cls.mics[name] for name in names]
        heard = rs.record(scene.room, list(cls.sources.values()), mics, 44100, frames, preroll, rng)
        cls.alone = {(source, n): heard[s, m] for s, source in enumerate(cls.sources) for m, n in enumerate(names)}

    def difference(self, source, track, p, reference, q):
        """The lag at which head p of `source` in `track` meets head q in `reference`, and the sign there."""
        heads = self.sources[source].points
        (a, ga), (b, gb) = (rs.direct_path(heads[p], self.mics[track]), rs.direct_path(heads[q], self.mics[reference]))
        return (a - b) * 44100, int(np.sign(ga * gb * heads[p].polarity * heads[q].polarity))

    def peaks(self, source, track, reference):
        return phat_peaks(self.alone[(source, track)], self.alone[(source, reference)], 441)

    def assertPeakAt(self, peaks, difference, height):
        lag, sign = difference
        found = any(abs(at - lag) <= 1 and s == sign and h >= height for at, s, h in peaks)
        self.assertTrue(found, (difference, peaks[:4]))

    def test_snare_bottom_against_the_snare(self):
        # Each microphone's louder head, the bottom one inverted, and not the same head in both.
        peaks = self.peaks("snare", "snare-bottom", "snare")
        self.assertPeakAt(peaks[:1], self.difference("snare", "snare-bottom", 1, "snare", 0), 1)
        for head in (0, 1):
            lag, _ = self.difference("snare", "snare-bottom", head, "snare", head)
            self.assertFalse(any(abs(at - lag) <= 1 and h > 0.2 for at, _, h in peaks), (head, peaks[:4]))

    def test_snare_bottom_against_the_kick_microphone(self):
        # The kick microphone hears the snare's heads nearly alike: the bottom head's arrivals meet as well as each
        # microphone's louder heads'.
        peaks = self.peaks("snare", "snare-bottom", "kick")
        self.assertPeakAt(peaks[:3], self.difference("snare", "snare-bottom", 1, "kick", 1), 0.3)
        self.assertPeakAt(peaks[:3], self.difference("snare", "snare-bottom", 1, "kick", 0), 0.3)

    def test_kick_in_front_against_the_overhead(self):
        # The resonant head speaks in front of the drum when the batter head, which the overhead hears best, is heard
        # straight through the shell.
        peaks = self.peaks("kick", "kick", "overhead-left")
        self.assertPeakAt(peaks[:1], self.difference("kick", "kick", 1, "overhead-left", 0), 1)
        resonant, batter = (self.difference("kick", "kick", p, "overhead-left", 0)[0] for p in (1, 0))
        self.assertAlmostEqual(resonant, batter, delta=2)
        near = rs.direct_path(self.sources["kick"].points[1], self.mics["kick"])[1]
        far = rs.direct_path(self.sources["kick"].points[0], self.mics["kick"])[1]
        self.assertGreater(near, 5 * far)


if __name__ == "__main__":
    unittest.main()
