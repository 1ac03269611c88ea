#!/usr/bin/env python3
"""Multi-microphone recordings made in a simulated room: the corpus that the delay analysis is calibrated and judged on.

Usage:
    room_simulator.py corpus OUTDIR [--jobs N]
        every set of the corpus into OUTDIR/<set>/, and OUTDIR/index.txt (one set a line: name, kind, rate, seconds,
        seed)
    room_simulator.py scene KIND --rate HZ --seed N --out DIR [--seconds S]
        one set (KIND: drums, choir, single, hardkit). Its files are numbered so that a shell glob lists the usual main
        track first: an overhead, the A-B pair's left microphone, or the single instrument's close microphone.

The model
- The room is a shoebox, the speed of sound c = 343 m/s. Every wall reflects with the pressure coefficient
  beta = sqrt(1 - alpha). The absorption comes from the asked RT60 by Sabine's constant, a = 0.161 V / (S RT60), taken
  through Eyring's logarithm, alpha = 1 - exp(-a) (at most 0.99): an image-source response decays as Eyring's formula
  says, so that this alpha gives the asked decay, where Sabine's a itself would give a decay up to a third shorter in a
  dead room (and no alpha at all below 0.161 V / S seconds). For small absorption both are the same.
- Image sources up to reflection order 8 along the three axes, each attenuated by 1 / r (r in metres) and by beta once
  per reflection, and from the first reflection on by a gentle high-frequency loss of 0.6 dB x (f / 10 kHz)^2 per
  reflection (walls and air).
- Every path, the direct one included, is placed by a Kaiser-windowed sinc interpolator (64 taps, cut-off 0.94 of
  Nyquist), so that it lands at exactly r / c x rate samples (after the point's own delay, if it has one).
- Microphones have first-order polar patterns g = a + (1 - a) cos(theta) about their axis (omni a = 1, cardioid 0.5,
  supercardioid 0.37, hypercardioid 0.25), applied to each image's direction of arrival. A source point may radiate
  with such a pattern too, applied to the direction in which the image leaves the real source.
- Where the images of order 9 would begin, the reflections thin out and a diffuse tail takes over: exponentially
  decaying noise, independent for every microphone and source point, in four bands (below 500 Hz, to 2 kHz, to 6 kHz,
  above), each band's level fitted to the images' energy in the last half before the join and decaying with the band's
  RT60 (the asked one, shortened by the same high-frequency loss per reflection at the mean free path's rate). The two
  are crossfaded over 5 ms.
- Every microphone adds its own white noise, by default 75 dB below full scale in the written file.
- Sources are points. A snare radiates from its top head and, inverted and with more of its wires, from its bottom
  head, mostly downwards (the shell shades it above, g = 0.7 + 0.3 cos about the downward axis). A kick drum radiates
  from its batter head, which the beater strikes, towards the drummer and upwards (0.7 + 0.3 cos), with the click
  and the body, and from its resonant head 35 to 45 cm in front of it, forwards (0.6 + 0.4 cos), with the body and a
  fifth of the click, as much later as the air in the shell takes to cross it. Both heads radiate in one polarity:
  the batter head's outer face moves the other way, but a point has one sign, and the microphone inside the shell,
  which hears the head's inner face through the back of its pattern, keeps the sign that it has in a real kit. A
  guitar cabinet and a singer radiate mostly forwards.
- Close microphones stand 7 to 12 cm from their drum's head; the kick's in front of its resonant head or, in about
  half of the kits, inside the shell before the batter head ("kick-in"), where it hears the room as any other does.
- Every dry sound is synthesised here from the set's seed; the same arguments give the same files, bit for bit. The
  performance starts before the file does, so that the files begin in the middle of the music, its reverberation
  included.

The truth file (truth.txt, one record a line, fields separated by single spaces)
    set NAME | kind KIND | rate HZ | frames N | seed S | window 1024 | room X Y Z RT60
    steady BEGIN END                     only in long sets: samples where the music repeats without fills or pauses
    source INDEX NAME                    sources from 0; a source of an unrelated track is named unrelated-...
    track INDEX FILE KIND OWN WIRING GAIN
        KIND: close, spot, overhead, pair, room, far, bottom, bleed-only, unrelated; OWN: the index of the track's own
        source (close, spot, bottom and bleed-only tracks) or -1; WIRING: 1 or -1; GAIN: the factor by which the
        track's signal was scaled to its file, so that its peak is at -1 dBFS
    path TRACK SOURCE ARRIVAL AMPLITUDE
        for every source that the track hears: the direct path's arrival in samples from the file's start, for sound
        that the source makes at the file's start (fractional, as the geometry gives it), and its signed amplitude in
        the file, 1 / r x pattern x radiation x wiring x gain. A source of several points gives the stronger point's
        path here.
    point TRACK SOURCE POINT ARRIVAL AMPLITUDE
        for a source of several points, after its path: each point's direct path, as above. POINT counts from 0 in
        the source's order: the kick's batter head 0 and resonant head 1, the snare's top head 0 and bottom head 1.
        The arrival counts from the moment the source makes the sound, a resonant head's with the shell's crossing.
    energy TRACK SOURCE E0 E1 ...        that source's whole contribution's energy (direct, reflections, tail) in the
                                         file, per window of 1024 samples, the last window as long as the file leaves
    noise TRACK E0 E1 ...                the track's own noise's energy, per window
"""

import argparse
import math
import multiprocessing
import os
import pathlib
import struct
import sys
import time

import numpy as np

C = 343.0
MAX_ORDER = 8
TAPS = 32  # half the interpolator's length; every response starts this many samples before time zero
KAISER_BETA = 8.6
CUTOFF = 0.94
WINDOW = 1024
PEAK_DB = -1.0
NOISE_DB = -75.0
HF_LOSS_DB = 0.6  # per reflection at 10 kHz, growing with the square of the frequency
BAND_EDGES = (500.0, 2000.0, 6000.0)
CROSSFADE = 0.005

OMNI, CARDIOID, SUPERCARDIOID, HYPERCARDIOID = 1.0, 0.5, 0.37, 0.25
KINDS = ("drums", "choir", "single", "hardkit")
KIND_IDS = {kind: index + 1 for index, kind in enumerate(KINDS)}


# ---------------------------------------------------------------------------------------------------------------------
# Geometry


class Room:
    def __init__(self, size, rt60, betas=None):
        self.size = np.asarray(size, dtype=float)
        self.rt60 = float(rt60)
        x, y, z = self.size
        self.volume = x * y * z
        self.surface = 2 * (x * y + x * z + y * z)
        alpha = min(0.99, 1.0 - math.exp(-0.161 * self.volume / (self.surface * self.rt60)))
        beta = math.sqrt(1.0 - alpha)
        # x = 0, x = X, y = 0, y = Y, z = 0, z = Z
        self.betas = np.full(6, beta) if betas is None else np.asarray(betas, dtype=float)

    def reflections_per_second(self):
        return C * self.surface / (4 * self.volume)

    def band_rt60(self, frequency):
        loss = HF_LOSS_DB * (frequency / 10000.0) ** 2
        return 1.0 / (1.0 / self.rt60 + loss * self.reflections_per_second() / 60.0)


class Point:
    """A place that radiates `polarity` x `signal`, with a first-order pattern about `axis` (omni by default),
    `delay` seconds after its source makes the sound (a kick's front head, which the air in the shell moves)."""

    def __init__(self, position, signal, axis=(0, 0, 1), pattern=OMNI, polarity=1, delay=0.0):
        self.position = np.asarray(position, dtype=float)
        self.signal = signal
        self.axis = unit(axis)
        self.pattern = pattern
        self.polarity = polarity
        self.delay = float(delay)


class Source:
    def __init__(self, name, points):
        self.name = name
        self.points = points


class Mic:
    def __init__(self, name, kind, position, aim, pattern, own=-1, wiring=1):
        self.name = name
        self.kind = kind
        self.position = np.asarray(position, dtype=float)
        self.axis = unit(np.asarray(aim, dtype=float) - self.position)
        self.pattern = pattern
        self.own = own
        self.wiring = wiring


def unit(v):
    v = np.asarray(v, dtype=float)
    return v / np.linalg.norm(v)


def image_sources(room, position, max_order):
    """Every image up to `max_order`: positions, reflection orders, products of the walls' betas, and for each axis
    +1 or -1 as the image is mirrored an even or odd number of times."""
    span = np.arange(-max_order - 1, max_order + 2)
    axes = []
    for a in range(3):
        q = np.repeat([0, 1], len(span))
        m = np.tile(span, 2)
        axes.append(
            (
                (1 - 2 * q) * position[a] + 2 * m * room.size[a],
                np.abs(m - q),
                np.abs(m),
                1 - 2 * q,
            )
        )
    (px, lx, hx, sx), (py, ly, hy, sy), (pz, lz, hz, sz) = axes
    order = (lx + hx)[:, None, None] + (ly + hy)[None, :, None] + (lz + hz)[None, None, :]
    keep = order <= max_order
    i, j, k = np.nonzero(keep)
    logs = np.log(np.maximum(room.betas, 1e-12))
    log_gain = lx[i] * logs[0] + hx[i] * logs[1] + ly[j] * logs[2] + hy[j] * logs[3] + lz[k] * logs[4] + hz[k] * logs[5]
    positions = np.stack([px[i], py[j], pz[k]], axis=1)
    signs = np.stack([sx[i], sy[j], sz[k]], axis=1)
    return positions, order[i, j, k], np.exp(log_gain), signs


def paths(room, point, mic, max_order=MAX_ORDER):
    """Delays in seconds, signed amplitudes and orders of every image path from `point` to `mic`."""
    positions, order, gain, signs = image_sources(room, point.position, max_order)
    d = mic.position - positions
    r = np.linalg.norm(d, axis=1)
    u = d / r[:, None]
    heard = mic.pattern + (1 - mic.pattern) * (-u @ mic.axis)
    radiated = point.pattern + (1 - point.pattern) * ((u * signs) @ point.axis)
    return point.delay + r / C, gain * heard * radiated / np.maximum(r, 0.01), order


# ---------------------------------------------------------------------------------------------------------------------
# Responses


def interpolator(fraction):
    """The taps at offsets -TAPS + 1 .. TAPS of a path that lies `fraction` of a sample after offset 0."""
    k = np.arange(-TAPS + 1, TAPS + 1)
    x = k[None, :] - fraction[:, None]
    window = np.i0(KAISER_BETA * np.sqrt(np.clip(1 - (x / TAPS) ** 2, 0, None))) / np.i0(KAISER_BETA)
    return CUTOFF * np.sinc(CUTOFF * x) * window


def place(length, delays, amplitudes, rate):
    """A response of `length` samples, sample TAPS at time zero, holding each path as an interpolated impulse."""
    at = delays * rate + TAPS
    whole = np.floor(at).astype(np.int64)
    taps = interpolator(at - whole) * amplitudes[:, None]
    index = whole[:, None] + np.arange(-TAPS + 1, TAPS + 1)[None, :]
    inside = (index >= 0) & (index < length)
    return np.bincount(index[inside], weights=taps[inside], minlength=length)[:length]


def fast_length(n):
    """The least 2^a 3^b 5^c at or above n."""
    best = 1 << (int(n - 1).bit_length())
    p5 = 1
    while p5 < best:
        p35 = p5
        while p35 < best:
            p = p35
            while p < n:
                p *= 2
            best = min(best, p)
            p35 *= 3
        p5 *= 5
    return best


def band_masks(frequencies):
    """Four masks that add up to one, crossing over half an octave either side of each edge."""
    logf = np.log2(np.maximum(frequencies, 1.0))
    rises = []
    for edge in BAND_EDGES:
        x = np.clip((logf - math.log2(edge)) / 0.5, -1, 1)
        rises.append(0.5 + 0.5 * np.sin(0.5 * math.pi * x))
    masks = [1 - rises[0]]
    for low, high in zip(rises, rises[1:]):
        masks.append(low - high)
    masks.append(rises[-1])
    return masks


def band_centres(rate):
    top = min(rate / 2, 16000.0)
    edges = (100.0,) + BAND_EDGES + (top,)
    return [math.sqrt(a * b) for a, b in zip(edges, edges[1:])]


def image_response(room, point, mic, rate, max_order=MAX_ORDER):
    """The spectrum of the images' response up to `max_order` over the returned number of samples (sample TAPS at
    time zero), and the time at which the images of the next order begin."""
    delays, amplitudes, order = paths(room, point, mic, max_order + 1)
    join = delays[order == max_order + 1].min()
    used = order <= max_order
    delays, amplitudes, order = delays[used], amplitudes[used], order[used]
    n_image = fast_length(int(join * rate) + 2 * TAPS + 264)
    f_image = np.fft.rfftfreq(n_image, 1 / rate)
    loss = 10 ** (-HF_LOSS_DB * (f_image / 10000.0) ** 2 / 20)
    spectrum = np.zeros(len(f_image), dtype=complex)
    for k in range(max_order + 1):
        chosen = order == k
        if chosen.any():
            spectrum += np.fft.rfft(place(n_image, delays[chosen], amplitudes[chosen], rate)) * loss**k
    return spectrum, n_image, join


def response(room, point, mic, rate, rng):
    """The impulse response from `point` to `mic`, sample TAPS at time zero."""
    spectrum, n_image, join = image_response(room, point, mic, rate)
    f_image = np.fft.rfftfreq(n_image, 1 / rate)
    images = np.fft.irfft(spectrum, n_image)

    t_image = (np.arange(n_image) - TAPS) / rate
    ramp = np.clip((t_image - (join - CROSSFADE)) / CROSSFADE, 0, 1)
    ramp = 0.5 - 0.5 * np.cos(math.pi * ramp)
    rt60s = [room.band_rt60(f) for f in band_centres(rate)]
    length = TAPS + int((join + 1.3 * max(rt60s)) * rate)
    n_tail = fast_length(length)
    t = (np.arange(n_tail) - TAPS) / rate
    noise = np.fft.rfft(rng.standard_normal(n_tail))
    f_tail = np.fft.rfftfreq(n_tail, 1 / rate)
    fit = (t_image >= join / 2) & (t_image < join)
    tail = np.zeros(n_tail)
    for image_mask, tail_mask, rt60 in zip(band_masks(f_image), band_masks(f_tail), rt60s):
        band = np.fft.irfft(spectrum * image_mask, n_image)
        decay = np.exp(-13.8155 * t_image[fit] / rt60)
        level = np.sum(band[fit] ** 2) / np.sum(decay)
        part = np.fft.irfft(noise * tail_mask, n_tail)
        part /= math.sqrt(np.mean(part**2))
        tail += part * math.sqrt(level) * np.exp(-6.9078 * t / rt60)
    rise = np.clip((t - (join - CROSSFADE)) / CROSSFADE, 0, 1)
    result = (tail * (0.5 - 0.5 * np.cos(math.pi * rise)))[:length]
    head = min(length, n_image)
    result[:head] += images[:head] * (1 - ramp[:head])
    return result, join


def direct_path(point, mic):
    """The direct path's delay in seconds, from the moment the source makes the sound, and its amplitude."""
    d = mic.position - point.position
    r = np.linalg.norm(d)
    u = d / r
    heard = mic.pattern + (1 - mic.pattern) * (-u @ mic.axis)
    radiated = point.pattern + (1 - point.pattern) * (u @ point.axis)
    return point.delay + r / C, heard * radiated / max(r, 0.01)


def record(room, sources, mics, rate, frames, preroll, rng):
    """Each source's contribution to each microphone, over the file's `frames`, before any wiring or gain."""
    responses = [[response(room, point, mic, rate, rng)[0] for point in source.points]
                 for source in sources for mic in mics]
    longest = max(len(r) for pair in responses for r in pair)
    n = fast_length(max(preroll + frames, frames + longest))
    start = preroll + TAPS
    spectra = [
        [np.fft.rfft(point.polarity * point.signal[: preroll + frames], n) for point in source.points]
        for source in sources
    ]
    contributions = np.zeros((len(sources), len(mics), frames))
    # Every microphone's own response: flat between gentle roll-offs below 30 Hz and above 18 kHz, without phase.
    f = np.maximum(np.fft.rfftfreq(n, 1 / rate), 1e-3)
    microphone = 1 / np.sqrt((1 + (30 / f) ** 4) * (1 + (f / 18000) ** 4))
    for s, source in enumerate(sources):
        for m in range(len(mics)):
            total = np.zeros(n // 2 + 1, dtype=complex)
            for p in range(len(source.points)):
                total += spectra[s][p] * np.fft.rfft(responses[s * len(mics) + m][p], n)
            contributions[s, m] = np.fft.irfft(total * microphone, n)[start : start + frames]
    return contributions


# ---------------------------------------------------------------------------------------------------------------------
# Filters, noises and envelopes


def magnitude_filter(x, rate, low=None, high=None, order=2, gains=()):
    """`x` through a zero-phase Butterworth-shaped band and peaks `gains` of (frequency, dB, octaves)."""
    n = fast_length(len(x))
    spectrum = np.fft.rfft(x, n)
    f = np.maximum(np.fft.rfftfreq(n, 1 / rate), 1e-3)
    shape = np.ones_like(f)
    if low:
        shape /= np.sqrt(1 + (low / f) ** (2 * order))
    if high:
        shape /= np.sqrt(1 + (f / high) ** (2 * order))
    for centre, db, octaves in gains:
        shape *= 10 ** (db / 20 * np.exp(-0.5 * (np.log2(f / centre) / (octaves / 2)) ** 2))
    return np.fft.irfft(spectrum * shape, n)[: len(x)]


def resonators(frequencies, formants, rate):
    """The complex response of a cascade of resonators (frequency, bandwidth, peak in dB). Each is a pole pair over a
    zero pair of the same frequency and a wider bandwidth, so that it lifts its formant and leaves the rest of the
    spectrum as the source made it: a cascade of plain pole pairs would fall by 12 dB an octave per formant above the
    last one."""
    z1 = np.exp(-2j * math.pi * frequencies / rate)
    h = np.ones_like(z1)
    for frequency, bandwidth, peak in formants:
        angle = 2 * math.pi * frequency / rate
        poles = math.exp(-math.pi * bandwidth / rate)
        zeros = math.exp(-math.pi * min(bandwidth * 10 ** (peak / 20), 0.9 * rate) / rate)
        h *= (1 - 2 * zeros * math.cos(angle) * z1 + zeros * zeros * z1 * z1) / (
            1 - 2 * poles * math.cos(angle) * z1 + poles * poles * z1 * z1
        )
    return h


def smooth(x, samples):
    """A centred moving average over `samples`, twice (a triangle); the ends hold their values."""
    samples = max(1, int(samples))
    for _ in range(2):
        padded = np.concatenate([np.full(samples, x[0]), x, np.full(samples, x[-1])])
        sums = np.cumsum(np.concatenate([[0.0], padded]))
        averages = (sums[samples:] - sums[:-samples]) / samples
        begin = samples - samples // 2
        x = averages[begin : begin + len(x)]
    return x


def low_noise(rng, length, rate, cutoff):
    """Unit-variance noise below `cutoff` Hz."""
    x = magnitude_filter(rng.standard_normal(length), rate, high=cutoff, order=2)
    return x / max(1e-12, math.sqrt(np.mean(x**2)))


def add_at(buffer, start, sound):
    begin = max(0, start)
    end = min(len(buffer), start + len(sound))
    if end > begin:
        buffer[begin:end] += sound[begin - start : end - start]


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ---------------------------------------------------------------------------------------------------------------------
# Drums


class DrumSounds:
    """The dry sounds of one kit: each hit is made anew with small variations, from long filtered noises and tones
    that the kit keeps (wires, metal, clicks), as a real kit's parts stay the same from hit to hit."""

    def __init__(self, rng, rate):
        self.rng = rng
        self.rate = rate
        n = int(1.5 * rate)
        self.wires = magnitude_filter(rng.standard_normal(n), rate, 1800, 8500, 2, ((4500, 3, 1.5),))
        self.wires /= np.std(self.wires)
        self.click = magnitude_filter(rng.standard_normal(n), rate, 1200, 7000, 2)
        self.click /= np.std(self.click)
        self.head_noise = magnitude_filter(rng.standard_normal(n), rate, 250, 3000, 2)
        self.head_noise /= np.std(self.head_noise)
        t = np.arange(n) / rate
        partials = np.sort(rng.uniform(300, 800, 6))
        metal = sum(np.sign(np.sin(2 * math.pi * f * t + rng.uniform(0, 2 * math.pi))) for f in partials)
        metal = magnitude_filter(metal, rate, rng.uniform(6000, 7000), None, 3)
        air = magnitude_filter(rng.standard_normal(n), rate, 5000, None, 2)
        self.metal = metal / np.std(metal) + 0.6 * air / np.std(air)
        self.kick_tune = (rng.uniform(92, 110), rng.uniform(48, 58), rng.uniform(0.025, 0.045), rng.uniform(0.06, 0.1))
        self.snare_tune = (rng.uniform(180, 250), rng.uniform(320, 345), rng.uniform(0.035, 0.065))
        self.hat_decay = rng.uniform(0.010, 0.020)
        self.tom_tunes = {
            "rack-tom-1": (147 * rng.uniform(0.95, 1.05), rng.uniform(0.10, 0.14)),
            "rack-tom-2": (110 * rng.uniform(0.95, 1.05), rng.uniform(0.12, 0.16)),
            "floor-tom": (82 * rng.uniform(0.95, 1.05), rng.uniform(0.14, 0.20)),
        }

    def segment(self, source, length):
        start = self.rng.integers(0, len(source) - length)
        return source[start : start + length]

    def times(self, seconds):
        return np.arange(int(seconds * self.rate)) / self.rate

    def kick(self, velocity):
        """The batter head's and the resonant head's signals: the beater's click comes from the head it strikes; the
        air in the shell drives the front head with the body and little of the click."""
        f0, f1, fall, decay = self.kick_tune
        decay *= self.rng.uniform(0.92, 1.08)
        t = self.times(7 * decay)
        f = f1 + (f0 - f1) * np.exp(-t / fall)
        phase = 2 * math.pi * np.cumsum(f) / self.rate
        body = (np.sin(phase) + 0.12 * np.sin(2 * phase) * np.exp(-t / 0.03)) * np.exp(-t / decay)
        body *= 1 - np.exp(-t / 0.0006)
        beater = self.segment(self.click, len(t)) * np.exp(-t / 0.0015) * 0.35
        thump = low_noise(self.rng, len(t), self.rate, 400) * np.exp(-t / 0.02) * 0.08
        click = (0.6 + 0.4 * velocity) * beater
        return velocity**1.3 * (body + click + thump), velocity**1.3 * (body + 0.2 * click + thump)

    def snare(self, velocity):
        """The top head's and the bottom head's signals; the bottom head, which radiates them inverted, holds more of
        the wires."""
        f1, f2, decay = self.snare_tune
        t = self.times(0.45)
        bend = 1 + 0.04 * np.exp(-t / 0.01)
        shell = (
            np.sin(2 * math.pi * np.cumsum(f1 * bend) / self.rate) * np.exp(-t / (decay * self.rng.uniform(0.9, 1.1)))
            + 0.6 * np.sin(2 * math.pi * np.cumsum(f2 * bend) / self.rate) * np.exp(-t / (0.8 * decay))
            + 0.3 * np.sin(2 * math.pi * np.cumsum(2.3 * f1 * bend) / self.rate) * np.exp(-t / (0.5 * decay))
        )
        shell *= 1 - np.exp(-t / 0.0004)
        wire_decay = self.rng.uniform(0.045, 0.075) * (0.8 + 0.3 * velocity)
        wires = self.segment(self.wires, len(t)) * (1 - np.exp(-t / 0.002)) * np.exp(-t / wire_decay)
        stick = self.segment(self.click, len(t)) * np.exp(-t / 0.0008)
        wire_level = 0.5 + 0.4 * velocity
        top = shell + 0.5 * stick + 0.8 * wire_level * wires
        bottom = 0.8 * shell + 0.1 * stick + 1.5 * wire_level * wires
        return velocity**1.4 * top, velocity**1.4 * bottom

    def hat(self, velocity, open_hat):
        decay = self.rng.uniform(0.1, 0.2) if open_hat else self.hat_decay * self.rng.uniform(0.85, 1.15)
        t = self.times(min(7 * decay, 1.2))
        sound = self.segment(self.metal, len(t)) * (1 - np.exp(-t / 0.0005)) * np.exp(-t / decay)
        return 0.5 * velocity**1.2 * sound

    def tom(self, name, velocity):
        f, decay = self.tom_tunes[name]
        decay *= self.rng.uniform(0.9, 1.1)
        t = self.times(6 * decay)
        bend = 1 + 0.06 * np.exp(-t / 0.03)
        phase = 2 * math.pi * np.cumsum(f * bend) / self.rate
        body = (
            np.sin(phase) * np.exp(-t / decay)
            + 0.4 * np.sin(1.58 * phase) * np.exp(-t / (0.6 * decay))
            + 0.2 * np.sin(2.24 * phase) * np.exp(-t / (0.4 * decay))
        )
        body *= 1 - np.exp(-t / 0.0005)
        stick = self.segment(self.click, len(t)) * np.exp(-t / 0.001) * 0.4
        head = self.segment(self.head_noise, len(t)) * np.exp(-t / 0.02) * 0.25
        return 0.85 * velocity**1.3 * (body + stick + head)


DRUMS = ("kick", "snare", "hihat", "rack-tom-1", "rack-tom-2", "floor-tom")
TOMS = ("rack-tom-1", "rack-tom-2", "floor-tom")


def drum_performance(rng, begin, end, steady_from=None, silent=()):
    """The hits (time, velocity, open) of each drum from `begin` to `end` seconds: a rock beat with human timing and
    velocity, and fills on the toms every two or four bars. From `steady_from` on, the beat repeats without fills."""
    bpm = rng.uniform(90, 140)
    sixteenth = 60 / bpm / 4
    bar = 16 * sixteenth
    fill_every = int(rng.choice([2, 4]))
    hats_in = int(rng.choice([2, 1]))  # eighths or sixteenths
    tom_groove = rng.random() < 0.3
    offset = begin - rng.uniform(0, bar)
    hits = {name: [] for name in DRUMS}
    kicks = [0, 8] + [i for i, p in ((6, 0.35), (10, 0.35), (11, 0.2), (3, 0.15)) if rng.random() < p]

    def hit(name, step, velocity, spread=0.003, open_hat=False):
        time = start + step * sixteenth + rng.normal(0, spread)
        velocity = float(np.clip(velocity * rng.normal(1, 0.08), 0.1, 1.1))
        hits[name].append((time, velocity, open_hat))

    number = 0
    start = offset
    while start < end:
        steady = steady_from is not None and start + bar > steady_from
        fill = not steady and number % fill_every == fill_every - 1
        fill_from = 16 if not fill else int(rng.choice([8, 12, 0 if fill_every == 4 else 8]))
        for step in kicks:
            if step < fill_from:
                hit("kick", step, 0.95, 0.002)
        for step in (4, 12):
            if step < fill_from:
                hit("snare", step, 1.0, 0.002)
        for step in range(0, min(16, fill_from), hats_in):
            accent = 1.0 if step % 4 == 0 else 0.75 if step % 2 == 0 else 0.5
            open_hat = step == 14 and number % 2 == 1 and rng.random() < 0.6
            hit("hihat", step, 0.8 * accent, 0.004, open_hat)
        for step in (1, 7, 9, 15):
            if step < fill_from and rng.random() < 0.12:
                hit("snare", step, 0.25, 0.003)
        if tom_groove:
            for step in (0, 4, 8, 12):
                if step < fill_from:
                    hit("floor-tom", step, 0.7, 0.003)
            if 14 < fill_from:
                hit("rack-tom-2", 14, 0.6, 0.003)
        if fill:
            order = [t for t in TOMS if t not in silent]
            steps = list(range(fill_from, 16))
            for i, step in enumerate(steps):
                drum = order[min(len(order) - 1, i * len(order) // len(steps))] if rng.random() < 0.8 else "snare"
                hit(drum, step, rng.uniform(0.75, 1.0), 0.003)
                if step % 4 == 0:
                    hit("kick", step, 0.8, 0.002)
        number += 1
        start += bar
    for name in silent:
        hits[name] = []
    return hits, bpm


def render_drums(sounds, hits, rate, preroll, frames):
    """The dry signal of each source point over preroll + frames: the kick's batter and resonant heads, the snare's
    top and bottom heads, and one for every other drum."""
    length = preroll + frames
    out = {name: np.zeros(length) for name in DRUMS + ("kick-resonant", "snare-bottom")}
    hats = sorted(hits["hihat"])
    for i, (time, velocity, open_hat) in enumerate(hats):
        sound = sounds.hat(velocity, open_hat)
        if i + 1 < len(hats):
            # The next closed hit chokes an open hat.
            room = int((hats[i + 1][0] - time) * rate)
            if 0 < room < len(sound):
                fade = np.ones(len(sound))
                fall = int(0.004 * rate)
                fade[room : room + fall] = np.linspace(1, 0, len(fade[room : room + fall]))
                fade[room + fall :] = 0
                sound = sound * fade
        add_at(out["hihat"], preroll + int(round(time * rate)), sound)
    for time, velocity, _ in hits["kick"]:
        batter, resonant = sounds.kick(velocity)
        at = preroll + int(round(time * rate))
        add_at(out["kick"], at, batter)
        add_at(out["kick-resonant"], at, resonant)
    for time, velocity, _ in hits["snare"]:
        top, bottom = sounds.snare(velocity)
        at = preroll + int(round(time * rate))
        add_at(out["snare"], at, top)
        add_at(out["snare-bottom"], at, bottom)
    for name in TOMS:
        for time, velocity, _ in hits[name]:
            add_at(out[name], preroll + int(round(time * rate)), sounds.tom(name, velocity))
    return out


def kit_sources(rng, dry, origin):
    """The kit's sources on the floor of a room, the kick's centre at `origin` (x, y), the drummer behind it looking
    towards +y. Gives the sources and each drum's head point, for placing the close microphones: the kick's front
    (resonant) head, its batter head as "kick-batter" and the snare's bottom head as "snare-bottom"."""
    ox, oy = origin

    def at(x, y, z, spread=0.03):
        return np.array([ox + x + rng.uniform(-spread, spread), oy + y + rng.uniform(-spread, spread), z])

    kick = at(0, 0.23, 0.28, 0.0)
    snare = at(-0.28, -0.32, rng.uniform(0.58, 0.66))
    heads = {
        "kick": kick,
        "snare": snare,
        "hihat": at(-0.62, -0.2, snare[2] + rng.uniform(0.25, 0.35)),
        "rack-tom-1": at(-0.15, 0.02, rng.uniform(0.76, 0.84)),
        "rack-tom-2": at(0.18, 0.04, rng.uniform(0.78, 0.86)),
        "floor-tom": at(0.52, -0.3, rng.uniform(0.52, 0.6)),
    }
    bottom = snare - np.array([0, 0, 0.14])
    # The batter head faces the drummer and the overheads; the air in the shell carries its push to the front head.
    depth = rng.uniform(0.35, 0.45)
    batter = kick - np.array([0, depth, 0])
    sources = [
        Source(
            "kick",
            [
                Point(batter, dry["kick"], (0, -1, 0.6), 0.7),
                Point(kick, dry["kick-resonant"], (0, 1, 0), 0.6, delay=depth / C),
            ],
        ),
        Source("snare", [Point(snare, dry["snare"]), Point(bottom, dry["snare-bottom"], (0, 0, -1), 0.7, -1)]),
    ]
    for name in DRUMS[2:]:
        sources.append(Source(name, [Point(heads[name], dry[name])]))
    heads["kick-batter"] = batter
    heads["snare-bottom"] = bottom
    return sources, heads


# Where a close microphone stands about its drum, in degrees from the drummer's right: away from the drummer, on the
# side that keeps it off the sticks.
CLOSE_AZIMUTHS = {"snare": 110, "hihat": 180, "rack-tom-1": 100, "rack-tom-2": 80, "floor-tom": 20}


def close_mic(rng, name, head, own, pattern=None, wiring=1, kind="close"):
    """A microphone 7 to 12 cm from `head`, above its rim (the kick's in front of it, the kick-in's inside the shell
    before the batter head, the snare-bottom's under it), aimed at it."""
    distance = rng.uniform(0.07, 0.12)
    angle = math.radians(CLOSE_AZIMUTHS.get(name, 90)) + rng.uniform(-0.5, 0.5)
    elevation = rng.uniform(0.5, 1.0) if name != "hihat" else rng.uniform(1.1, 1.4)
    direction = np.array([math.cos(angle) * math.cos(elevation), math.sin(angle) * math.cos(elevation),
                          math.sin(elevation)])
    if name == "kick":
        angle = math.pi / 2 + rng.uniform(-0.35, 0.35)
        direction = np.array([math.cos(angle), math.sin(angle), rng.uniform(-0.1, 0.2)])
    if name == "kick-in":
        direction = np.array([rng.uniform(-0.3, 0.3), 1.0, rng.uniform(-0.1, 0.3)])
    if name == "snare-bottom":
        direction = np.array([rng.uniform(-0.4, 0.4), rng.uniform(-0.4, 0.4), -1.0])
    position = head + distance * unit(direction)
    aim = head + rng.uniform(-0.02, 0.02, 3)
    pattern = pattern or (CARDIOID if rng.random() < 0.5 else HYPERCARDIOID)
    return Mic(name, kind, position, aim, pattern, own, wiring)


def kit_mics(rng, heads, names, room_mic_distance=None):
    """Close microphones on `names`, a spaced overhead pair and a room microphone about 3 m in front. The kick's
    stands in front of its resonant head or, as often, inside the shell before the batter head ("kick-in")."""
    centre = np.mean([heads[n] for n in DRUMS], axis=0)
    mics = []
    height = rng.uniform(1.4, 1.8)
    spacing = rng.uniform(0.6, 1.0)
    middle = np.array([centre[0] - 0.05, centre[1] - 0.15, height])
    for side, name in ((-1, "overhead-left"), (1, "overhead-right")):
        position = middle + np.array([side * spacing / 2, rng.uniform(-0.05, 0.05), rng.uniform(-0.03, 0.03)])
        aim = np.array([centre[0] + side * 0.2, centre[1] - 0.1, 0.0])
        mics.append(Mic(name, "overhead", position, aim, CARDIOID))
    distance = room_mic_distance or rng.uniform(2.8, 3.2)
    position = np.array([centre[0] + rng.uniform(-0.6, 0.6), centre[1] + distance, rng.uniform(1.2, 1.8)])
    aim = np.array([centre[0], centre[1], 0.7])
    mics.append(Mic("room", "room", position, aim, OMNI if rng.random() < 0.5 else CARDIOID))
    for name in names:
        own = DRUMS.index("snare") if name == "snare-bottom" else DRUMS.index(name)
        if name == "kick" and rng.random() < 0.5:
            mics.append(close_mic(rng, "kick-in", heads["kick-batter"], own))
        else:
            mics.append(close_mic(rng, name, heads[name], own))
    return mics, centre


# ---------------------------------------------------------------------------------------------------------------------
# Voices, guitar and saxophone

# Formants (frequency, bandwidth) of a tenor's vowels; other voices scale the frequencies. The formants' peaks above
# the source's slope, in dB.
VOWELS = {
    "a": ((700, 90), (1150, 100), (2650, 120), (3200, 150), (3800, 200)),
    "e": ((450, 80), (1800, 100), (2550, 120), (3200, 150), (3800, 200)),
    "i": ((300, 70), (2150, 110), (2850, 130), (3400, 150), (3900, 200)),
    "o": ((460, 80), (800, 90), (2600, 120), (3200, 150), (3800, 200)),
    "u": ((330, 70), (720, 90), (2550, 120), (3200, 150), (3800, 200)),
}
FORMANT_PEAKS = (20, 18, 14, 12, 10)
SAX = ((560, 160, 14), (1450, 220, 12), (2550, 300, 9), (3700, 400, 6))
VOICES = (  # name, formant scale, lowest and highest MIDI note
    ("soprano", 1.2, 60, 81),
    ("alto", 1.12, 53, 74),
    ("tenor", 1.0, 48, 69),
    ("baritone", 0.95, 43, 64),
    ("bass", 0.9, 38, 60),
)


def sing(rng, rate, length, notes, formants_of, open_quotient=0.6, breath=0.04, vibrato=0.3):
    """A voiced sound over `length` samples: a glottal pulse with vibrato, jitter and shimmer through the formant
    resonators of each note's vowel, with breath noise. `notes` are (start, end, frequency, vowel, level) in samples;
    consecutive notes closer than 30 ms are sung legato, gliding over 60 ms."""
    log_f = np.full(length, np.nan)
    level = np.zeros(length)
    since = np.zeros(length)
    vowels = sorted({note[3] for note in notes})
    weights = {vowel: np.zeros(length) for vowel in vowels}
    attack, release = int(0.07 * rate), int(0.12 * rate)
    previous_end = None
    for start, end, frequency, vowel, loud in notes:
        start, end = max(0, start), min(length, end)
        if end <= start:
            continue
        log_f[start:end] = math.log(frequency)
        legato = previous_end is not None and start - previous_end < 0.03 * rate
        envelope = np.ones(end - start) * loud
        if not legato:
            n = min(attack, end - start)
            envelope[:n] *= np.linspace(0, 1, n) ** 1.5
        level[start:end] = envelope
        since[start:end] = np.arange(end - start) / rate
        weights[vowel][start:end] = 1.0
        previous_end = end
    # Releases: each note's end decays unless the next one follows at once.
    ends = [n[1] for n in notes]
    starts = set(n[0] for n in notes)
    for end in ends:
        if 0 < end < length and not any(abs(s - end) < 0.03 * rate for s in starts):
            n = min(release, length - end)
            free = end + np.nonzero(np.isnan(log_f[end : end + n]))[0]
            fall = np.linspace(1, 0, n) ** 2
            level[free] = level[end - 1] * fall[free - end]
            log_f[free] = log_f[end - 1]
            for vowel in vowels:
                weights[vowel][free] = weights[vowel][end - 1]
    valid = ~np.isnan(log_f)
    if not valid.any():
        return np.zeros(length)
    log_f = np.interp(np.arange(length), np.nonzero(valid)[0], log_f[valid])
    log_f = smooth(log_f, 0.03 * rate)
    for vowel in vowels:
        weights[vowel] = smooth(weights[vowel], 0.04 * rate)
    total = sum(weights.values()) + 1e-9
    rate_hz = rng.uniform(5.0, 6.0) + 0.3 * low_noise(rng, length, rate, 0.5)
    depth = vibrato * np.clip(since / 0.35 - 0.3, 0, 1)
    vib = depth / 12 * math.log(2) * np.sin(2 * math.pi * np.cumsum(rate_hz) / rate)
    jitter = 0.003 * low_noise(rng, length, rate, 40) + 0.004 * low_noise(rng, length, rate, 1.5)
    f0 = np.exp(log_f + vib + jitter)
    phase = np.cumsum(f0) / rate
    theta = phase - np.floor(phase)
    rise, fall = 0.6 * open_quotient, 0.4 * open_quotient
    flow = np.where(
        theta < rise,
        0.5 - 0.5 * np.cos(math.pi * theta / rise),
        np.where(theta < rise + fall, np.cos(0.5 * math.pi * (theta - rise) / fall), 0.0),
    )
    shimmer = 1 + 0.04 * low_noise(rng, length, rate, 30)
    pulses = np.diff(flow, prepend=0.0) * rate / 200.0 * shimmer
    aspiration = magnitude_filter(rng.standard_normal(length), rate, 1500, 9000, 2) * (0.3 + flow)
    source = pulses + breath * aspiration / (np.std(aspiration) + 1e-12)
    n = fast_length(length)
    spectrum = np.fft.rfft(source, n)
    f = np.fft.rfftfreq(n, 1 / rate)
    out = np.zeros(length)
    for vowel in vowels:
        filtered = np.fft.irfft(spectrum * resonators(f, formants_of(vowel), rate), n)[:length]
        out += filtered * weights[vowel] / total
    out = magnitude_filter(out * level, rate, 60, 8000, 1)
    return out / (np.max(np.abs(out)) + 1e-12)


def choir_score(rng, rate, begin, end, steady_from=None):
    """Five voices' notes over a chord progression: phrases with pauses, or, from `steady_from` on, one chord held in
    one long phrase in which each singer breathes alone."""
    key = int(rng.integers(0, 12))
    progressions = ((0, 9, 5, 7), (0, 5, 7, 0), (9, 5, 0, 7), (0, 7, 9, 5))
    progression = progressions[int(rng.integers(0, len(progressions)))]
    chord_length = rng.uniform(1.1, 1.8)
    vowel_order = list("aoeiu")
    rng.shuffle(vowel_order)
    times = []
    t = begin - rng.uniform(0, chord_length)
    while t < end:
        times.append(t)
        t += chord_length
    phrase_chords = int(rng.integers(2, 4))
    # From the steady passage on, the choir holds one chord on one vowel, so that every passage of it holds each voice
    # as loud as the next does.
    held = next((i for i, t in enumerate(times) if steady_from is not None and t + chord_length > steady_from), None)
    scores = [[] for _ in VOICES]
    for v, (name, _, low, high) in enumerate(VOICES):
        loud = rng.uniform(0.7, 1.0)
        last = None
        for i, t in enumerate(times):
            chord = i if held is None else min(i, held)
            root = 48 + key + progression[chord % len(progression)]
            tones = [root + step for step in (0, 4, 7)] if progression[chord % len(progression)] in (0, 5, 7) else [
                root + step for step in (0, 3, 7)
            ]
            candidates = [n + 12 * o for n in tones for o in range(-2, 4) if low <= n + 12 * o <= high]
            middle = (low + high) / 2 if last is None else last
            note = min(candidates, key=lambda n: (abs(n - middle), n))
            if v == len(VOICES) - 1:
                roots = [root + 12 * o for o in range(-2, 3) if low <= root + 12 * o <= high]
                note = min(roots, key=lambda n: (abs(n - (low + 7)), n))
            last = note
            start = t + rng.normal(0, 0.02)
            stop = t + chord_length + rng.normal(0, 0.02)
            steady = steady_from is not None and t + chord_length > steady_from
            if not steady and i % phrase_chords == phrase_chords - 1:
                stop = t + chord_length - rng.uniform(0.4, 0.8)
            scores[v].append([start, stop, midi_hz(note), vowel_order[chord % len(vowel_order)], loud])
        # Legato inside a phrase: each note runs into the next one.
        for a, b in zip(scores[v], scores[v][1:]):
            if b[0] - a[1] < 0.2:
                a[1] = b[0]
        if steady_from is not None:
            # Staggered breathing: each singer leaves out a little, at their own place.
            for k in range(2):
                at = steady_from + (v + 5 * k + rng.uniform(0, 1)) * (end - steady_from) / 10.5
                for note in scores[v]:
                    if note[0] < at < note[1] - 0.6:
                        rest = rng.uniform(0.3, 0.45)
                        scores[v].append([at + rest, note[1], note[2], note[3], note[4]])
                        note[1] = at
                        break
        scores[v].sort()
    return scores


def voice_formants(scale):
    return lambda vowel: [(f * scale, b * (0.9 + 0.1 * scale), p) for (f, b), p in zip(VOWELS[vowel], FORMANT_PEAKS)]


def render_choir(rng, rate, preroll, frames, steady_from=None):
    length = preroll + frames
    scores = choir_score(rng, rate, -preroll / rate, frames / rate, steady_from)
    signals = []
    for (name, scale, _, _), score in zip(VOICES, scores):
        notes = [(int((s + preroll / rate) * rate), int((e + preroll / rate) * rate), f, v, l)
                 for s, e, f, v, l in score]
        signals.append(0.5 * sing(rng, rate, length, notes, voice_formants(scale), rng.uniform(0.55, 0.7)))
    return signals


def pluck(rng, rate, frequency, seconds, brightness, decay):
    """One Karplus-Strong string: a loop of one period, filtered by a two-tap average that also sets its fraction."""
    period = rate / frequency
    whole = int(period)
    b = period - whole
    a = 1 - b
    length = int(seconds * rate)
    excitation = magnitude_filter(rng.uniform(-1, 1, whole + 1), rate, None, brightness, 1)
    pick = int(whole * rng.uniform(0.1, 0.25))
    excitation = excitation - np.roll(excitation, pick)
    y = np.zeros(length + whole + 1)
    y[1 : whole + 2] = excitation
    loss = decay ** (1 / frequency)
    for start in range(whole + 2, len(y), whole):
        stop = min(len(y), start + whole)
        y[start:stop] = loss * (a * y[start - whole : stop - whole] + b * y[start - whole - 1 : stop - whole - 1])
    return y[1 : length + 1]


GUITAR_STRINGS = (40, 45, 50, 55, 59, 64)
GUITAR_CHORDS = {
    "Em": (0, 2, 2, 0, 0, 0),
    "C": (None, 3, 2, 0, 1, 0),
    "G": (3, 2, 0, 0, 0, 3),
    "D": (None, None, 0, 2, 3, 2),
    "Am": (None, 0, 2, 2, 1, 0),
}


def render_guitar(rng, rate, preroll, frames):
    """Strummed chords and a riff of single notes, soft-clipped, through a cabinet."""
    length = preroll + frames
    out = np.zeros(length)
    bpm = rng.uniform(85, 125)
    eighth = 30 / bpm
    progression = (("Em", "C", "G", "D"), ("Am", "C", "G", "Em"), ("G", "D", "Em", "C"))[int(rng.integers(0, 3))]
    ringing = [None] * 6  # where each string's last note began, in samples
    notes = []  # (start in samples, string, fret, velocity)
    t = -preroll / rate - rng.uniform(0, 8 * eighth)
    bar = 0
    while t < frames / rate:
        chord = GUITAR_CHORDS[progression[bar % 4]]
        riff = bar % 4 == 3 and rng.random() < 0.7
        for step in range(8):
            at = t + step * eighth
            if riff:
                string = int(rng.integers(0, 3))
                fret = int(rng.choice([0, 2, 3, 5]))
                notes.append((at + rng.normal(0, 0.004), string, fret, rng.uniform(0.7, 1.0)))
                continue
            if step in (3, 5) and rng.random() < 0.5:
                continue
            down = step % 2 == 0
            strings = [s for s in range(6) if chord[s] is not None]
            if not down:
                strings = strings[-4:][::-1]
            spread = rng.uniform(0.008, 0.015)
            for k, s in enumerate(strings):
                notes.append((at + k * spread + rng.normal(0, 0.002), s, chord[s],
                              rng.uniform(0.6, 1.0) * (1 if down else 0.7)))
        t += 8 * eighth
        bar += 1
    notes.sort()
    for i, (at, string, fret, velocity) in enumerate(notes):
        later = [n[0] for n in notes[i + 1 :] if n[1] == string]
        seconds = min(2.5, (later[0] - at) if later else 2.5) + 0.03
        frequency = midi_hz(GUITAR_STRINGS[string] + fret)
        sound = pluck(rng, rate, frequency, seconds, rng.uniform(2500, 5000), 0.05) * velocity
        fade = min(len(sound), int(0.03 * rate))
        sound[len(sound) - fade :] *= np.linspace(1, 0, fade)
        add_at(out, int(round((at * rate))) + preroll, sound)
        ringing[string] = at
    drive = rng.uniform(2, 4)
    out = np.tanh(drive * out / (np.max(np.abs(out)) + 1e-12)) / math.tanh(drive)
    out = magnitude_filter(out, rate, 80, 5000, 2, ((rng.uniform(1500, 2500), 4, 1.2), (500, -2, 1)))
    return 0.6 * out


def render_sax(rng, rate, preroll, frames):
    """A saxophone-like melody: a bright reed pulse through broad resonances, tongued notes and a few slurs."""
    length = preroll + frames
    key = int(rng.integers(50, 58))
    scale = (0, 2, 4, 5, 7, 9, 11, 12)
    t = -preroll / rate
    notes = []
    degree = 3
    while t < frames / rate:
        duration = float(rng.choice([0.2, 0.3, 0.45, 0.6, 0.9]))
        degree = int(np.clip(degree + rng.integers(-2, 3), 0, len(scale) - 1))
        gap = 0.0 if rng.random() < 0.4 else rng.uniform(0.03, 0.1)
        start = int((t + preroll / rate) * rate)
        stop = int((t + duration - gap + preroll / rate) * rate)
        notes.append((start, stop, midi_hz(key + scale[degree]), "a", rng.uniform(0.7, 1.0)))
        t += duration
        if rng.random() < 0.12:
            t += rng.uniform(0.3, 0.7)
    out = sing(rng, rate, length, notes, lambda vowel: SAX, 0.35, 0.08, 0.15)
    return 0.6 * out


# ---------------------------------------------------------------------------------------------------------------------
# Scenes


class Scene:
    def __init__(self, kind, room, sources, mics):
        self.kind = kind
        self.room = room
        self.sources = sources
        self.mics = mics
        self.steady = None  # where the steady passage of a long set begins, in seconds
        self.extra = []  # (mic, [sources], room): tracks recorded elsewhere


def drum_room(rng, large=False):
    s = rng.uniform(0, 1)
    if large:
        return np.array([rng.uniform(6, 10), rng.uniform(11, 14), rng.uniform(3.5, 5)])
    return np.array([4 + 4 * s + rng.uniform(-0.3, 0.3), 5 + 5 * s + rng.uniform(-0.3, 0.3), 3 + 1.5 * s])


def kit_origin(rng, size):
    """Where the kick stands: 1.2 m or more from the walls beside and behind the drummer, and 3.9 m or more from the
    wall in front where the room allows it, for the room microphone. The shortest rooms leave it 1.2 m from the back."""
    return rng.uniform(1.2, size[0] - 1.2), rng.uniform(1.2, max(1.2, size[1] - 3.9))


RT60_STEPS = (0.05, 0.2, 0.35, 0.55, 0.8)


def scene_drums(rng, rate, seed, preroll, frames, steady_from):
    size = drum_room(rng)
    rt60 = RT60_STEPS[seed % len(RT60_STEPS)] * rng.uniform(0.9, 1.0)
    room = Room(size, rt60)
    origin = kit_origin(rng, size)
    sounds = DrumSounds(rng, rate)
    hits, _ = drum_performance(rng, -preroll / rate, frames / rate, steady_from)
    dry = render_drums(sounds, hits, rate, preroll, frames)
    sources, heads = kit_sources(rng, dry, origin)
    mics, _ = kit_mics(rng, heads, DRUMS)
    return Scene("drums", room, sources, mics)


def scene_hardkit(rng, rate, seed, preroll, frames, steady_from):
    size = drum_room(rng, large=True)
    rt60 = (0.1, 0.3, 0.45, 0.6, 0.8)[seed % 5] * rng.uniform(0.9, 1.0)
    room = Room(size, rt60)
    origin = (rng.uniform(1.5, size[0] - 1.5), rng.uniform(1.3, 2.0))
    silent = str(rng.choice(TOMS))
    sounds = DrumSounds(rng, rate)
    hits, _ = drum_performance(rng, -preroll / rate, frames / rate, steady_from, silent=(silent,))
    dry = render_drums(sounds, hits, rate, preroll, frames)
    sources, heads = kit_sources(rng, dry, origin)
    mics, centre = kit_mics(rng, heads, DRUMS)
    mics.append(close_mic(rng, "snare-bottom", heads["snare-bottom"], DRUMS.index("snare"), kind="bottom"))
    for mic in mics:
        if mic.name == silent:
            mic.kind = "bleed-only"
    inverted = [m for m in mics if m.kind == "close"][int(rng.integers(0, 5))]
    inverted.wiring = -1
    far = rng.uniform(6.5, 9.0)
    across = rng.uniform(-1.5, 1.5)
    along = min(math.sqrt(far**2 - across**2), size[1] - centre[1] - 0.6)
    position = np.array([np.clip(centre[0] + across, 0.5, size[0] - 0.5), centre[1] + along, rng.uniform(1.5, 2.5)])
    mics.append(Mic("far-room", "room", position, centre, OMNI if rng.random() < 0.5 else CARDIOID))
    scene = Scene("hardkit", room, sources, mics)
    scene.extra.append(unrelated_track(rng, rate, preroll, frames))
    return scene


def unrelated_track(rng, rate, preroll, frames):
    """A different performance in a different room, heard by one microphone: another kit's overhead, or a choir's
    microphone."""
    size = drum_room(rng)
    room = Room(size, rng.uniform(0.2, 0.6))
    if rng.random() < 0.6:
        origin = kit_origin(rng, size)
        sounds = DrumSounds(rng, rate)
        hits, _ = drum_performance(rng, -preroll / rate, frames / rate)
        dry = render_drums(sounds, hits, rate, preroll, frames)
        sources, heads = kit_sources(rng, dry, origin)
        mics, _ = kit_mics(rng, heads, ())
        mic = mics[int(rng.integers(0, 3))]
    else:
        sources, mics = choir_layout(rng, size, render_choir(rng, rate, preroll, frames))
        mic = mics[0]
    for source in sources:
        source.name = "unrelated-" + source.name
    mic.name, mic.kind, mic.own = "unrelated", "unrelated", -1
    return mic, sources, room


def choir_layout(rng, size, signals):
    """Five singers in an arc facing the conductor, a spot microphone 0.45 m in front of each, an omni A-B pair 3 m in
    front of the arc, and sometimes a room pair further back."""
    radius = rng.uniform(2.2, 3.0)
    spacing = rng.uniform(0.8, 1.0)
    middle = np.array([size[0] / 2 + rng.uniform(-1, 1), size[1] - rng.uniform(2.0, 3.0)])
    conductor = middle - np.array([0, radius])
    sources, spots = [], []
    for i, ((name, _, _, _), signal) in enumerate(zip(VOICES, signals)):
        angle = (i - 2) * spacing / radius + rng.uniform(-0.02, 0.02)
        mouth_xy = conductor + radius * np.array([math.sin(angle), math.cos(angle)])
        mouth = np.array([mouth_xy[0], mouth_xy[1], rng.uniform(1.5, 1.75)])
        facing = unit(np.append(conductor - mouth_xy, 0))
        sources.append(Source(name, [Point(mouth, signal, facing, 0.75)]))
        spot = mouth + 0.45 * unit(facing + np.array([0, 0, -0.15]))
        spots.append(Mic("spot-" + name, "spot", spot, mouth, CARDIOID, own=i))
    front = np.array([middle[0], middle[1] - 3.0, rng.uniform(2.0, 3.0)])
    spacing = rng.uniform(0.5, 0.7)
    aim = np.array([middle[0], middle[1], 1.6])  # the pair's spacing from here on
    mics = [
        Mic("ab-left", "pair", front - [spacing / 2, 0, 0], aim, OMNI),
        Mic("ab-right", "pair", front + [spacing / 2, 0, 0], aim, OMNI),
    ] + spots
    if rng.random() < 0.5:
        back = front - np.array([0, min(rng.uniform(4.0, 6.0), front[1] - 1.0), -0.5])
        mics += [
            Mic("room-left", "room", back - [0.6, 0, 0], aim, OMNI),
            Mic("room-right", "room", back + [0.6, 0, 0], aim, OMNI),
        ]
    return sources, mics


def scene_choir(rng, rate, seed, preroll, frames, steady_from):
    size = np.array([rng.uniform(10, 14), rng.uniform(11, 16), rng.uniform(4.5, 7)])
    room = Room(size, rng.uniform(0.6, 0.9))
    sources, mics = choir_layout(rng, size, render_choir(rng, rate, preroll, frames, steady_from))
    return Scene("choir", room, sources, mics)


def scene_single(rng, rate, seed, preroll, frames, steady_from):
    size = np.array([rng.uniform(4, 6), rng.uniform(5, 8), rng.uniform(2.8, 3.5)])
    room = Room(size, rng.uniform(0.25, 0.6))
    guitar = seed % 3 != 2
    if guitar:
        position = np.array([rng.uniform(1.5, size[0] - 1.5), rng.uniform(1.0, 1.8), rng.uniform(0.3, 0.5)])
        source = Source("guitar-amp", [Point(position, render_guitar(rng, rate, preroll, frames), (0, 1, 0), 0.55)])
        distance = rng.uniform(0.02, 0.05)
    else:
        position = np.array([rng.uniform(1.5, size[0] - 1.5), rng.uniform(1.5, 2.5), rng.uniform(1.0, 1.3)])
        source = Source("saxophone", [Point(position, render_sax(rng, rate, preroll, frames), (0, 1, 0), 0.7)])
        distance = rng.uniform(0.15, 0.3)
    off = rng.uniform(0.15, 0.5) * rng.choice([-1, 1])
    close = position + distance * np.array([math.sin(off), math.cos(off), 0.05])
    aim = position + rng.uniform(-0.03, 0.03, 3)
    wiring = -1 if rng.random() < 0.4 else 1
    far_distance = rng.uniform(1.5, 3.0)
    angle = rng.uniform(-0.5, 0.5)
    far = position + np.array([far_distance * math.sin(angle), far_distance * math.cos(angle), 0])
    far[2] = rng.uniform(1.0, 1.8)
    far[1] = min(far[1], size[1] - 0.5)
    mics = [
        Mic("close", "close", close, aim, CARDIOID, own=0, wiring=wiring),
        Mic("far", "far", far, position, OMNI if rng.random() < 0.5 else CARDIOID),
    ]
    return Scene("single", room, [source], mics)


SCENES = {"drums": scene_drums, "choir": scene_choir, "single": scene_single, "hardkit": scene_hardkit}


# ---------------------------------------------------------------------------------------------------------------------
# Writing


def write_wav(path, samples, rate):
    data = np.asarray(samples, dtype="<f4").tobytes()
    header = b"RIFF" + struct.pack("<I", 50 + len(data)) + b"WAVE"
    # A float format's chunk holds the size of its (empty) extension, and a fact chunk follows it.
    header += b"fmt " + struct.pack("<IHHIIHHH", 18, 3, 1, rate, rate * 4, 4, 32, 0)
    header += b"fact" + struct.pack("<II", 4, len(samples))
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def window_energy(x):
    windows = (len(x) + WINDOW - 1) // WINDOW
    padded = np.zeros(windows * WINDOW)
    padded[: len(x)] = x
    return np.sum(padded.reshape(windows, WINDOW) ** 2, axis=1)


def numbers(values):
    return " ".join(f"{v:.6g}" for v in values)


def build_scene(kind, rate, seed, seconds):
    """One set's scene, its random generator as the recording goes on to use it, its frames and its preroll. Long sets
    hold a steady passage from `scene.steady` seconds on."""
    rng = np.random.default_rng([KIND_IDS[kind], rate, seed])
    frames = int(round(seconds * rate))
    steady_from = 3.0 if seconds >= 10 else None
    preroll = int(1.2 * rate)
    scene = SCENES[kind](rng, rate, seed, preroll, frames, steady_from)
    scene.steady = steady_from
    return scene, rng, frames, preroll


def make_set(kind, rate, seed, seconds, out, name=None):
    """Simulates one set and writes its WAV files and truth.txt into `out`."""
    scene, rng, frames, preroll = build_scene(kind, rate, seed, seconds)
    name = name or set_name(kind, rate, seed, seconds)

    sources = list(scene.sources)
    tracks = []  # (mic, contributions by source index)
    recorded = record(scene.room, scene.sources, scene.mics, rate, frames, preroll, rng)
    for m, mic in enumerate(scene.mics):
        tracks.append((mic, {s: recorded[s, m] for s in range(len(sources))}, scene.room))
    for mic, extra_sources, room in scene.extra:
        first = len(sources)
        sources += extra_sources
        extra = record(room, extra_sources, [mic], rate, frames, preroll, rng)
        tracks.append((mic, {first + s: extra[s, 0] for s in range(len(extra_sources))}, room))

    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    lines = [f"set {name}", f"kind {kind}", f"rate {rate}", f"frames {frames}", f"seed {seed}", f"window {WINDOW}"]
    lines.append("room " + numbers(list(scene.room.size) + [scene.room.rt60]))
    if scene.steady is not None:
        lines.append(f"steady {int(scene.steady * rate)} {frames}")
    lines += [f"source {i} {source.name}" for i, source in enumerate(sources)]
    body = []
    for t, (mic, parts, room) in enumerate(tracks):
        signal = mic.wiring * sum(parts.values())
        peak = np.max(np.abs(signal))
        sigma = 10 ** (NOISE_DB / 20) * peak / 10 ** (PEAK_DB / 20)
        noise = rng.standard_normal(frames) * sigma
        gain = 10 ** (PEAK_DB / 20) / np.max(np.abs(signal + noise))
        file = f"{t + 1:02d}-{mic.name}.wav"
        write_wav(out / file, (signal + noise) * gain, rate)
        lines.append(f"track {t} {file} {mic.kind} {mic.own} {mic.wiring} {gain:.9g}")
        for s, part in parts.items():
            heard = []
            for point in sources[s].points:
                delay, amplitude = direct_path(point, mic)
                heard.append((delay * rate, amplitude * point.polarity * mic.wiring * gain))
            arrival, amplitude = max(heard, key=lambda path: abs(path[1]))
            body.append(f"path {t} {s} {arrival:.6f} {amplitude:.9g}")
            if len(heard) > 1:
                for p, (arrival, amplitude) in enumerate(heard):
                    body.append(f"point {t} {s} {p} {arrival:.6f} {amplitude:.9g}")
            body.append(f"energy {t} {s} " + numbers(window_energy(part * gain)))
        body.append(f"noise {t} " + numbers(window_energy(noise * gain)))
    (out / "truth.txt").write_text("\n".join(lines + body) + "\n")
    return name


# ---------------------------------------------------------------------------------------------------------------------
# The corpus

RATES = (44100, 48000, 96000)
# How many sets of each kind at each rate. The first 5, 3, 3 and 5 seeds chose the analysis' first thresholds; the
# others were added as sets that no threshold had been chosen on, to hold each later rule to recordings it was not made
# for.
COUNTS = {"drums": 14, "choir": 9, "single": 6, "hardkit": 14}
# Long sets with a steady passage: (kind, rate, how many).
LONG = (("drums", 44100, 2), ("choir", 44100, 1), ("drums", 48000, 1), ("choir", 48000, 1), ("drums", 96000, 2),
        ("choir", 96000, 1))


def corpus_sets():
    sets = []
    for rate in RATES:
        for kind in KINDS:
            for seed in range(1, COUNTS[kind] + 1):
                sets.append((kind, rate, seed, 5.0))
    for kind, rate, count in LONG:
        for seed in range(101, 101 + count):
            sets.append((kind, rate, seed, 12.0))
    return sets


def set_name(kind, rate, seed, seconds):
    rate_name = {44100: "44k1", 48000: "48k", 96000: "96k"}.get(rate, str(rate))
    return f"{kind}{'-long' if seconds >= 10 else ''}-{rate_name}-{seed}"


def make_corpus_set(arguments):
    kind, rate, seed, seconds, out = arguments
    name = set_name(kind, rate, seed, seconds)
    make_set(kind, rate, seed, seconds, pathlib.Path(out) / name, name)
    return f"{name} {kind} {rate} {seconds:g} {seed}"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    corpus = commands.add_parser("corpus", help="every set of the corpus")
    corpus.add_argument("out")
    corpus.add_argument("--jobs", type=int, default=1)
    scene = commands.add_parser("scene", help="one set; the files sort with the usual main track first")
    scene.add_argument("kind", choices=KINDS)
    scene.add_argument("--rate", type=int, default=48000)
    scene.add_argument("--seed", type=int, default=1)
    scene.add_argument("--seconds", type=float, default=5.0)
    scene.add_argument("--out", required=True)
    options = parser.parse_args(argv)
    if options.command == "scene":
        make_set(options.kind, options.rate, options.seed, options.seconds, options.out)
        return 0
    began = time.monotonic()
    work = [(kind, rate, seed, seconds, options.out) for kind, rate, seed, seconds in corpus_sets()]
    # The longest first, so that the processes end together.
    work.sort(key=lambda w: -w[1] * w[3] * (3 if w[0] in ("hardkit", "choir") else 2))
    pathlib.Path(options.out).mkdir(parents=True, exist_ok=True)
    with multiprocessing.Pool(max(1, options.jobs)) as pool:
        lines = sorted(pool.map(make_corpus_set, work, chunksize=1))
    index = "# name kind rate seconds seed\n" + "\n".join(lines) + "\n"
    (pathlib.Path(options.out) / "index.txt").write_text(index)
    print(f"{len(lines)} sets in {time.monotonic() - began:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
