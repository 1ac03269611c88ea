#!/usr/bin/python3
"""The bench on which the delay analysis is calibrated: delay estimators run on the simulated multi-microphone
recordings of `room_simulator.py corpus` and judged against each set's truth.

Usage:
    delay_lab.py CORPUS [--sets TEXT,...] [--jobs N] [--estimators plain,phat,own] [--start SECONDS] [--verbose]

For every set, every choice of main track (an overhead or pair microphone, a room or far microphone, a close or spot
microphone, and none) and every estimator, each track other than the reference is judged on the captured passage:
- exact: within one sample of its truth, with its truth's polarity (for an ambiguous truth, of any source that weighs
  at least 0.4 as much as the first);
- wrong: a delay applied that is not;
- left out, with the estimator's reason.
The table gives, per scene kind and estimator, the exact tracks against those whose truth is clear (neither
ambiguous, nor of a close microphone whose own instrument hardly plays, nor beyond "Maximum delay"), the wrong ones
and the left-out ones by reason.

The truth of a track against the reference (the same rules as the native tests'): a close, spot, bottom or bleed-only
microphone's truth is its own source's arrival difference, marked "hardly plays" where that source weighs less than
0.5 in it over the passage; any other track's truth is the source that weighs most in both tracks, by
v = sqrt(w_track w_reference), ambiguous where another source reaches 0.4 v at an offset more than a sample away.
A source of several points (a kick's two heads, a snare's top and bottom), which make nearly the same sound at once,
offers the difference of each point in the track against each point in the reference, weighing |A_track A_reference|
by their direct amplitudes: the heaviest (the stronger point's in each, as the path records give it) stands for the
source, and the others that weigh at least 0.4 as much are acceptable too, ambiguous where they lie a sample away.

Estimators:
- plain: the original search, the largest magnitude of the plain cross-correlation within the window;
- phat: the same on the phase transform (GCC-PHAT);
- own: each track's own instrument, from the time-frequency cells in which the track is loud against the reference
  (the top of its level ratio to the reference); a track is a close microphone when it leads every other track on
  its own instrument and the pairs agree; other tracks are left out.
"""

import argparse
import collections
import multiprocessing
import os
import struct
import sys

import numpy as np

# ---------------------------------------------------------------------------------------------------------------------
# The corpus


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path} is no WAV file")
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        cid = data[pos : pos + 4]
        size = struct.unpack("<I", data[pos + 4 : pos + 8])[0]
        body = data[pos + 8 : pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            tag, channels, rate, bits = fmt
            if bits == 32 and tag in (3, 0xFFFE):
                x = np.frombuffer(body, dtype="<f4")
            elif bits == 16:
                x = np.frombuffer(body, dtype="<i2") / 32768.0
            else:
                raise ValueError(f"{path}: format {fmt}")
            return x.reshape(-1, channels)[:, 0].astype(np.float64), rate
        pos += 8 + size + (size & 1)
    raise ValueError(f"{path} holds no samples")


class Track:
    pass


class Set:
    def __init__(self, folder):
        self.folder = folder
        self.sources, self.tracks, self.paths, self.energy, self.noise = {}, [], {}, {}, {}
        self.points = {}  # (track, source): [(arrival, amplitude)] by point, for sources of several points
        for line in open(os.path.join(folder, "truth.txt")):
            w = line.split()
            if not w:
                continue
            key = w[0]
            if key == "set":
                self.name = w[1]
            elif key == "kind":
                self.kind = w[1]
            elif key == "rate":
                self.rate = int(float(w[1]))
            elif key == "window":
                self.window = int(w[1])
            elif key == "source":
                self.sources[int(w[1])] = w[2]
            elif key == "track":
                t = Track()
                t.index, t.file, t.kind, t.own, t.wiring, t.gain = int(w[1]), w[2], w[3], int(w[4]), int(w[5]), float(w[6])
                self.tracks.append(t)
            elif key == "path":
                self.paths[(int(w[1]), int(w[2]))] = (float(w[3]), float(w[4]))
            elif key == "point":
                points = self.points.setdefault((int(w[1]), int(w[2])), [])
                assert int(w[3]) == len(points), f"{folder}: points out of order"
                points.append((float(w[4]), float(w[5])))
            elif key == "energy":
                self.energy[(int(w[1]), int(w[2]))] = np.array([float(v) for v in w[3:]])
            elif key == "noise":
                self.noise[int(w[1])] = np.array([float(v) for v in w[2:]])
        self._audio = None

    def audio(self):
        if self._audio is None:
            self._audio = [read_wav(os.path.join(self.folder, t.file))[0] for t in self.tracks]
        return self._audio

    def weights(self, i, begin, end):
        w0, w1 = begin // self.window, (end + self.window - 1) // self.window
        e = {s: self.energy[(i, s)][w0:w1].sum() for s in self.sources if (i, s) in self.energy}
        total = sum(e.values()) + self.noise.get(i, np.zeros(1))[w0:w1].sum()
        return {s: v / total for s, v in e.items()} if total > 0 else {}


def load_index(folder):
    names = []
    for line in open(os.path.join(folder, "index.txt")):
        w = line.split()
        if w and not w[0].startswith("#"):
            names.append(w[0])
    return names


OWN_KINDS = ("close", "spot", "bottom", "bleed-only")
HARDLY = 0.5
AMBIGUOUS = 0.4
UNRELATED = 1e-3


def truth(S, i, r, begin, end):
    wi, wr = S.weights(i, begin, end), S.weights(r, begin, end)

    def diffs(s):
        """The source's differences, heaviest first: of a source of several points, which sound together, those of
        every point in track i against every point in track r, each weighing |A_i A_r|, that weigh at least AMBIGUOUS
        as much as the heaviest (the stronger point's in each, the paths' difference)."""
        if (i, s) not in S.points:
            return [diff(S.paths[(i, s)], S.paths[(r, s)])]
        pairs = [(a, b) for a in S.points[(i, s)] for b in S.points[(r, s)]]
        pairs.sort(key=lambda pair: -abs(pair[0][1] * pair[1][1]))
        top = abs(pairs[0][0][1] * pairs[0][1][1])
        return [diff(a, b) for a, b in pairs if abs(a[1] * b[1]) >= AMBIGUOUS * top]

    def diff(a, b):
        return a[0] - b[0], 1 if a[1] * b[1] > 0 else -1

    shared = [s for s in wi if s in wr and (i, s) in S.paths and (r, s) in S.paths]
    v = {s: np.sqrt(wi[s] * wr[s]) for s in shared}
    if not v or max(v.values()) < UNRELATED:
        return dict(kind="unrelated")
    t = S.tracks[i]
    if t.kind in OWN_KINDS:
        if t.own not in v:
            return dict(kind="unrelated")
        accept = diffs(t.own)
        lag, sign = accept[0]
        ambiguous = any(abs(other - lag) > 1 for other, _ in accept)
        return dict(kind="lag", lag=lag, sign=sign, ambiguous=ambiguous, accept=accept, hardly=wi.get(t.own, 0) < HARDLY)
    first = max(v, key=v.get)
    accept = diffs(first)
    for s in v:
        if s != first and v[s] >= AMBIGUOUS * v[first]:
            accept += diffs(s)
    lag, sign = accept[0]
    ambiguous = any(abs(other - lag) > 1 for other, _ in accept)
    return dict(kind="lag", lag=lag, sign=sign, ambiguous=ambiguous, accept=accept, hardly=False)


# ---------------------------------------------------------------------------------------------------------------------
# Correlation helpers


def next_power(n):
    return 1 << (int(n) - 1).bit_length()


def window_of(c, W):
    idx = np.arange(-W, W + 1)
    return c[idx % len(c)]


def whole_correlation(x, y, W, beta):
    """Of `y` behind `x`, at lags -W..W, over the whole passage; beta 0 plain, 1 the phase transform."""
    L = next_power(2 * len(x))
    G = np.conj(np.fft.rfft(x, L)) * np.fft.rfft(y, L)
    if beta:
        G = G / np.maximum(np.abs(G), 1e-30) ** beta
    return window_of(np.fft.irfft(G, L), W)


def top_peak(v, W, edge=0.5):
    """The largest magnitude: its lag (with the parabola's fraction), sign, height and how far it stands above every
    value outside its own lobe (where the same sign stays above `edge` of it)."""
    a = np.abs(v)
    m = int(np.argmax(a))
    if m == 0 or m == len(v) - 1:
        return None
    s, h = np.sign(v[m]), a[m]
    lo = m
    while lo > 0 and s * v[lo - 1] > edge * h:
        lo -= 1
    hi = m
    while hi < len(v) - 1 and s * v[hi + 1] > edge * h:
        hi += 1
    rest = np.concatenate([a[: max(lo - 1, 0)], a[hi + 2 :]])
    nxt = rest.max() if len(rest) else 1e-12
    y0, y1, y2 = a[m - 1], a[m], a[m + 1]
    d = y0 - 2 * y1 + y2
    frac = 0.5 * (y0 - y2) / d if d < 0 else 0.0
    return dict(lag=m - W + frac, sign=int(s), h=h, clear=h / max(nxt, 1e-12), snr=h / max(np.sqrt(np.mean(a * a)), 1e-30))


def stft(x, F, hop):
    w = np.hanning(F + 1)[:F]
    n = 1 + (len(x) - F) // hop
    idx = np.arange(F)[None, :] + hop * np.arange(n)[:, None]
    return np.fft.rfft(x[idx] * w, axis=1)


class TimeFrequency:
    """Short-time spectra of every track, and correlations made from them with a weight per cell."""

    def __init__(self, sig, rate):
        self.F = 4096 if rate < 90000 else 8192
        self.hop = self.F // 4
        self.S = [stft(x, self.F, self.hop) for x in sig]
        self.P = [np.abs(s) ** 2 + 1e-24 for s in self.S]
        self.D = [10 * np.log10(p) for p in self.P]

    def correlation(self, r, i, W, beta=0.7, weight=None):
        """Of track `i` behind track `r`, PHAT-beta, over the cells, each weighted."""
        G = np.conj(self.S[r]) * self.S[i]
        if weight is not None:
            G = G * weight
        mag = np.abs(G)
        summed = (G / np.maximum(mag, 1e-30) ** beta).sum(axis=0)
        c = np.fft.irfft(summed, self.F) / max(np.sum(mag ** (1 - beta)), 1e-30)
        return window_of(c, W)

    def loud_against(self, i, r, quantile=0.9, below=6.0, ramp=6.0):
        """Per cell, how far track `i` stands at the top of its level ratio to `r`: 1 within `below` dB of the
        ratio's `quantile` (weighted by the track's power), 0 a `ramp` further down."""
        rho = self.D[i] - self.D[r]
        values, weights = rho.ravel(), self.P[i].ravel()
        order = np.argsort(values)
        cumulative = np.cumsum(weights[order])
        cumulative /= cumulative[-1]
        top = values[order][min(np.searchsorted(cumulative, quantile), len(values) - 1)]
        return np.clip((rho - (top - below)) / ramp + 0.5, 0, 1)


# ---------------------------------------------------------------------------------------------------------------------
# Estimators: each takes the passages, the rate, the window and the main track (or None), and gives the reference
# and per track either {lag, sign} or {lag: None, why}.


def baseline(beta):
    def estimate(sig, rate, W, main):
        ref = main if main is not None else 0
        res = {}
        for i in range(len(sig)):
            if i != ref:
                v = whole_correlation(sig[ref], sig[i], W, beta)
                k = int(np.argmax(np.abs(v)))
                res[i] = dict(lag=k - W, sign=-1 if v[k] < 0 else 1)
        return ref, res

    return estimate


class OwnInstrument:
    CLEAR = 1.4  # a peak stands this many times above the rest outside its lobe
    LEAD = 2.0  # samples by which a close microphone may lag another track on its own instrument
    AGREE = 1.5  # samples by which the pairs may disagree
    # A peak that the other track's cells confirm: 1.15 places the far mic of a single instrument in all 27 sets, but
    # aligns 7 more kit tracks wrongly.
    AGREED_CLEAR = 1.4
    SNR = 8.0  # a partner counts where the peak stands this many times above the correlation's spread

    def __init__(self, sig, rate, W):
        self.n, self.W = len(sig), W
        self.tf = TimeFrequency(sig, rate)
        self.reach = 2 * W + 16
        self.weights, self.own = {}, {}
        for i in range(self.n):
            for j in range(self.n):
                if i != j:
                    w = self.tf.loud_against(i, j)
                    self.weights[(i, j)] = w
                    self.own[(i, j)] = top_peak(self.tf.correlation(j, i, self.reach, 0.7, w), self.reach)
        self.close = [self.is_close(i) for i in range(self.n)]

    def is_close(self, i):
        good = [(j, self.own[(i, j)]) for j in range(self.n) if j != i]
        good = [(j, p) for j, p in good if p and p["clear"] >= self.CLEAR and p["snr"] >= self.SNR]
        if len(good) < min(2, self.n - 1) or any(p["lag"] > self.LEAD for _, p in good):
            return False
        return self.partners_agree(i, good, 5)

    def partners_agree(self, i, partners, most):
        """Whether pairs of the `most` strongest `partners` see the same instrument between them, in the cells where
        track `i` is loud against either, at the difference of its two lags, by two pairs to one."""
        partners = sorted(partners, key=lambda jp: -jp[1]["h"])[:most]
        agree = disagree = 0
        for a in range(len(partners)):
            for b in range(a + 1, len(partners)):
                (j, pj), (k, pk) = partners[a], partners[b]
                w = np.maximum(self.weights[(i, j)], self.weights[(i, k)])
                q = top_peak(self.tf.correlation(j, k, self.reach, 0.7, w), self.reach)
                if q is None or q["clear"] < self.CLEAR:
                    continue
                if abs(q["lag"] - (pj["lag"] - pk["lag"])) > self.AGREE or q["sign"] != pj["sign"] * pk["sign"]:
                    disagree += 1
                else:
                    agree += 1
        return (agree > 0 and agree >= 2 * disagree) or len(partners) == 1

    def reference(self):
        counts = [sum(1 for i in range(self.n) if i != r and self.close[i] and self.own[(i, r)] and self.own[(i, r)]["clear"] >= self.CLEAR) for r in range(self.n)]
        return int(np.argmax(counts))

    def measure(self, main):
        ref = main if main is not None else self.reference()
        res = {}
        for i in range(self.n):
            if i == ref:
                continue
            p = self.own[(i, ref)]
            if not self.close[i]:
                # Without an instrument of its own, a track lines up with the reference only where both hear the same
                # instrument loudest against each other.
                q = self.own[(ref, i)]
                if p and q and p["clear"] >= self.AGREED_CLEAR and q["clear"] >= self.CLEAR and abs(p["lag"] + q["lag"]) <= self.AGREE and p["sign"] == q["sign"] and abs(p["lag"]) <= self.W + 1:
                    res[i] = dict(lag=p["lag"], sign=p["sign"])
                else:
                    res[i] = dict(lag=None, why="no own instrument")
            elif not p or p["clear"] < self.CLEAR:
                res[i] = dict(lag=None, why="own instrument unclear")
            elif abs(p["lag"]) > self.W + 1:
                res[i] = dict(lag=None, why="beyond")
            else:
                res[i] = dict(lag=p["lag"], sign=p["sign"])
        return ref, res


class ExplainedAway(OwnInstrument):
    """Close microphones one by one, the clearest first: the cells of an instrument that its close microphone claims
    are set aside in every other track, so that what remains of a track is what no other track explains."""

    OWN_SHARE = 0.7
    TIE = 2.0  # samples

    def __init__(self, sig, rate, W):
        self.n, self.W = len(sig), W
        self.lead = 0.0005 * rate
        self.tf = TimeFrequency(sig, rate)
        self.reach = 2 * W + 16
        self.base = {(i, j): self.tf.loud_against(i, j) for i in range(self.n) for j in range(self.n) if i != j}
        self.weights = dict(self.base)
        self.close = [False] * self.n
        self.own = {}
        self.claims = {}
        claimed = np.zeros_like(self.tf.P[0])
        remaining = set(range(self.n))
        while remaining:
            self.measure_pairs(remaining, claimed)
            # A close microphone's sound is mostly its own: what the close microphones found so far leave of it.
            share = {i: float(np.sum((1 - claimed) * self.tf.P[i]) / np.sum(self.tf.P[i])) for i in remaining}
            scores = {i: self.evidence(i) if share[i] >= self.OWN_SHARE else 0 for i in remaining}
            best = max(scores, key=lambda i: scores[i])
            if scores[best] <= 0:
                break
            self.close[best] = True
            remaining.discard(best)
            # The cells where the new close microphone stands above most others are its instrument's.
            cells = np.mean([self.base[(best, j)] for j in range(self.n) if j != best], axis=0)
            self.claims[best] = np.clip(2 * cells - 0.5, 0, 1)
            claimed = np.maximum(claimed, self.claims[best])
        self.measure_pairs(set(range(self.n)) - set(i for i in range(self.n) if self.close[i]), claimed)

    ALONE = 0.97  # of a track's sound that close microphones explain, the share that one of them must explain alone

    def measure(self, main):
        ref, res = OwnInstrument.measure(self, main)
        # A track that hears only the reference's instrument lines up with it on the reference's cells.
        for i, r in res.items():
            q = self.own.get((ref, i))
            if r.get("lag") is not None or not self.close[ref] or not q or q["clear"] < self.CLEAR:
                continue
            claimed = np.max(np.stack(list(self.claims.values())), axis=0) * self.tf.P[i]
            alone = float(np.sum(self.claims[ref] * self.tf.P[i]) / max(np.sum(claimed), 1e-30))
            if alone >= self.ALONE and abs(q["lag"]) <= self.W + 1:
                res[i] = dict(lag=-q["lag"], sign=q["sign"])
        return ref, res

    def measure_pairs(self, tracks, claimed):
        for i in tracks:
            for j in range(self.n):
                if i != j:
                    w = self.base[(i, j)] * (1 - claimed)
                    self.weights[(i, j)] = w
                    self.own[(i, j)] = top_peak(self.tf.correlation(j, i, self.reach, 0.7, w), self.reach)

    def evidence(self, i):
        clear = [(j, self.own[(i, j)]) for j in range(self.n) if j != i]
        clear = [(j, p) for j, p in clear if p and p["clear"] >= self.CLEAR]
        ahead = [(j, p) for j, p in clear if p["lag"] <= self.TIE]
        # One other microphone on the same instrument may hear it about as early.
        tied = [(j, p) for j, p in clear if self.TIE < p["lag"] <= self.lead]
        if len(ahead) < min(2, self.n - 1) or len(ahead) + min(len(tied), 1) < len(clear):
            return 0
        if not self.partners_agree(i, ahead, 4):
            return 0
        return len(ahead) + np.mean([p["clear"] for _, p in ahead])


def explained_away(sig, rate, W, main):
    return ExplainedAway(sig, rate, W).measure(main)


def own_instrument(sig, rate, W, main):
    return OwnInstrument(sig, rate, W).measure(main)


ESTIMATORS = {"plain": baseline(0.0), "phat": baseline(1.0), "own": own_instrument, "away": explained_away}

# ---------------------------------------------------------------------------------------------------------------------
# Judging

MAIN_KINDS = {"overhead": ("overhead", "pair"), "room": ("room", "far"), "close": ("close", "spot")}


def main_choices(S):
    out = {}
    for name, kinds in MAIN_KINDS.items():
        found = [t.index for t in S.tracks if t.kind in kinds]
        if found:
            out[name] = found[0]
    out["none"] = None
    return out


def judge(S, i, ref, res, begin, end, W):
    t = truth(S, i, ref, begin, end)
    beyond = t["kind"] == "lag" and abs(t["lag"]) > W + 1
    if res is None or res.get("lag") is None:
        return "left", t, beyond
    if t["kind"] != "lag" or beyond:
        return "wrong", t, beyond
    accept = [(t["lag"], t["sign"])] if t["hardly"] else t["accept"]
    for lag, sign in accept:
        if abs(res["lag"] - lag) <= 1 and res["sign"] == sign:
            return ("exact-ambiguous" if t["ambiguous"] else "exact"), t, beyond
    return "wrong", t, beyond


def judge_set(arguments):
    folder, name, names, start, verbose = arguments
    S = Set(os.path.join(folder, name))
    half = 131072 if S.rate < 90000 else 262144
    begin = int(start * S.rate)
    end = begin + half
    sig = [a[begin:end] for a in S.audio()]
    W = int(S.rate * 0.01)
    table = collections.defaultdict(collections.Counter)
    lines = []
    for main_name, main in main_choices(S).items():
        for estimator in names:
            ref, results = ESTIMATORS[estimator](sig, S.rate, W, main)
            for i in range(len(sig)):
                if i == ref:
                    continue
                verdict, t, beyond = judge(S, i, ref, results.get(i), begin, end, W)
                row = table[(S.kind, estimator)]
                clear = t["kind"] == "lag" and not t["ambiguous"] and not t["hardly"] and not beyond
                if verdict == "exact" and not clear:
                    verdict = "exact-ambiguous"
                row[verdict] += 1
                row["clear"] += clear
                if verdict == "left":
                    row["why: " + results[i].get("why", "?")] += 1
                if verbose and verdict == "wrong":
                    lines.append(f"{name} main {main_name} {estimator}: {S.tracks[i].file} against {S.tracks[ref].file}: {results[i]} truth {t}")
    return {k: dict(v) for k, v in table.items()}, lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("corpus")
    parser.add_argument("--sets", default="", help="only the sets whose names hold one of these texts")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--estimators", default="plain,phat,own")
    parser.add_argument("--start", type=float, default=0.3, help="where the captured passage starts, in seconds")
    parser.add_argument("--verbose", action="store_true", help="print every wrong delay")
    options = parser.parse_args(argv)
    names = [n for n in load_index(options.corpus) if not options.sets or any(s in n for s in options.sets.split(","))]
    estimators = options.estimators.split(",")
    work = [(options.corpus, n, estimators, options.start, options.verbose) for n in names]
    with multiprocessing.Pool(options.jobs) as pool:
        parts = pool.map(judge_set, work)
    table = collections.defaultdict(collections.Counter)
    for part, lines in parts:
        for key, counts in part.items():
            table[key].update(counts)
        for line in lines:
            print(line)
    for (kind, estimator), c in sorted(table.items()):
        reasons = " ".join(f"[{k[5:]}: {v}]" for k, v in sorted(c.items()) if k.startswith("why: "))
        print(f"{kind:8s} {estimator:6s} exact {c['exact']:4d} of {c['clear']:4d} clear ({100 * c['exact'] / max(c['clear'], 1):5.1f} %), "
              f"{c['exact-ambiguous']:3d} ambiguous ones right, wrong {c['wrong']:4d}, left out {c['left']:4d} {reasons}")


if __name__ == "__main__":
    main(sys.argv[1:])
