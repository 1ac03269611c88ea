"""Audio files for the readers' tests, made by sox, flac and lame, each with the tool's own decoding beside it as raw
32-bit floats (<name>.f32, interleaved). KAF files are written here, since nothing else writes them."""

import struct
import subprocess
import sys
from pathlib import Path

out = Path(sys.argv[1])


def run(*args):
    subprocess.run([str(a) for a in args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def reference(name):
    """sox's own samples of a file, as floats of full scale 1.0."""
    run("sox", "-D", out / name, "-t", "f32", out / (name + ".f32"))


# A stereo tone a quarter of a second long, with a little noise so that every bit matters.
TONE = out / "tone.wav"
run("sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "32", "-e", "signed-integer", "-t", "wavpcm", TONE,
    "synth", "0.25", "sine", "440", "sine", "1000", "synth", "0.25", "whitenoise", "amod", "0.02", "gain", "-1")

for bits in (8, 16, 24, 32):
    encoding = "unsigned-integer" if bits == 8 else "signed-integer"
    run("sox", "-D", TONE, "-b", bits, "-e", encoding, "-t", "wavpcm", out / f"pcm{bits}.wav")
    reference(f"pcm{bits}.wav")
    run("sox", "-D", TONE, "-b", bits, "-e", "signed-integer", out / f"pcm{bits}.aiff")
    reference(f"pcm{bits}.aiff")
for channels in (1, 2):
    run("sox", "-D", TONE, "-c", channels, "-b", "32", "-e", "floating-point", "-t", "wavpcm",
        out / f"float{channels}.wav")
    reference(f"float{channels}.wav")
run("sox", "-D", TONE, "-c", "6", "-b", "16", "-t", "wavpcm", out / "six.wav")
reference("six.wav")

for bits in (8, 16, 24, 32):
    run("flac", "-s", "-f", "--no-padding", out / f"pcm{bits}.wav", "-o", out / f"pcm{bits}.flac")
    reference(f"pcm{bits}.flac")
# 20 bits through an extensible WAV file, whose samples are their own reference.
values = [((i * 7919) % (1 << 20)) - (1 << 19) for i in range(4410 * 2)]
samples = b"".join(struct.pack("<i", v << 4)[:3] for v in values)
GUID_PCM = bytes.fromhex("0100000000001000800000aa00389b71")
fmt = struct.pack("<HHIIHHHHI", 0xFFFE, 2, 44100, 44100 * 6, 6, 24, 22, 20, 3) + GUID_PCM
(out / "pcm20.wav").write_bytes(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(samples)) + b"WAVE" + b"fmt "
                                + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples)
run("flac", "-s", "-f", out / "pcm20.wav", "-o", out / "pcm20.flac")
(out / "pcm20.f32").write_bytes(struct.pack(f"<{len(values)}f", *[v / (1 << 19) for v in values]))
run("sox", "-D", TONE, "-r", "8000", "-b", "16", out / "low.wav")
run("flac", "-s", "-f", out / "low.wav", "-o", out / "low.flac")

# MPEG audio: ten seconds at a constant and at a variable rate, one behind an ID3v2 tag, and a mono one at 48000 Hz.
LONG = out / "long.wav"
run("sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", LONG, "synth", "10", "sine", "300-3000", "gain", "-6")
run("lame", "--quiet", "-b", "128", LONG, out / "cbr.mp3")
run("lame", "--quiet", "-V", "4", LONG, out / "vbr.mp3")
run("lame", "--quiet", "-b", "160", "--id3v2-only", "--tt", "A title", "--ta", "An artist", LONG, out / "tagged.mp3")
run("sox", "-D", "-n", "-r", "48000", "-c", "1", "-b", "16", out / "mono48.wav", "synth", "1", "sine", "500")
run("lame", "--quiet", "-b", "64", out / "mono48.wav", out / "mono48.mp3")
run("flac", "-s", "-f", LONG, "-o", out / "long.flac")

mp3 = (out / "cbr.mp3").read_bytes()


def riff(chunks):
    body = b"WAVE" + b"".join(name + struct.pack("<I", len(data)) + data + b"\0" * (len(data) % 2) for name, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


# The same audio in a RIFF file with a MPEG format chunk, after 100 bytes of zeros, and in a program stream.
(out / "riff.mp3").write_bytes(riff([(b"fmt ", struct.pack("<HHIIHH", 0x55, 2, 44100, 16000, 1, 0)), (b"data", mp3),
                                     (b"junk", b"\x12" * 40)]))
(out / "padded.mp3").write_bytes(b"\0" * 100 + mp3)
(out / "far.mp3").write_bytes(b"\0" * 2000 + mp3)


def pes(stream, payload):
    # The extended packet header with a presentation stamp.
    header = bytes([0x81, 0x80, 5]) + bytes([0x21, 0, 1, 0, 1])
    return b"\0\0\1" + bytes([stream]) + struct.pack(">H", len(header) + len(payload)) + header + payload


PACK = b"\0\0\1\xba" + bytes([0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xc3, 0xf8])
program = bytearray()
for i in range(0, len(mp3), 2000):
    program += PACK + pes(0xE0, b"\xff\xfb" * 50) + pes(0xC0, mp3[i:i + 2000])
program += b"\0\0\1\xb9"
(out / "program.mpg").write_bytes(bytes(program))


def pes1(stream, payload, stamped):
    # The older packet header: stuffing, the buffer size, then a presentation stamp, or no stamp at all.
    header = b"\xff\xff" + bytes([0x40, 0x20]) + (bytes([0x21, 0, 1, 0, 1]) if stamped else b"\x0f")
    return b"\0\0\1" + bytes([stream]) + struct.pack(">H", len(header) + len(payload)) + header + payload


# The same in the older program stream, whose pack header is shorter.
PACK1 = b"\0\0\1\xba" + bytes([0x21, 0, 1, 0, 1, 0x80, 0x1b, 0x83])
program = bytearray()
for i in range(0, len(mp3), 1999):
    program += PACK1 + pes1(0xC0, mp3[i:i + 1999], i % 2) + pes1(0xBE, b"\xff" * 30, False)
program += b"\0\0\1\xb9"
(out / "program1.mpg").write_bytes(bytes(program))


def kaf(name, rate, channels, scale, planes, tail=b""):
    header = b"KAF1" + bytes(range(32)) + struct.pack("<iiif", rate, channels, len(planes[0]) if planes else 0, scale)
    header += b"\xee" * 8
    body = b"".join(struct.pack(f"<{len(p)}i", *p) for p in planes)
    (out / name).write_bytes(header + body + tail)


kaf("planar.kaf", 22050, 2, 0.5, [[2147483647, 0, -2147483648], [1, -1, 1073741824]], b"tail")
kaf("short.kaf", 22050, 2, 1.0, [[5, 6, 7], [8, 9, 10]])
(out / "short.kaf").write_bytes((out / "short.kaf").read_bytes()[:64])
kaf("nine.kaf", 22050, 9, 1.0, [[1]] * 9)
for temporary in ("tone.wav", "long.wav", "low.wav", "mono48.wav", "pcm20.wav"):
    (out / temporary).unlink()
