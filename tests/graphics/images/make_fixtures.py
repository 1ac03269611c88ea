"""Makes PNG and TGA pictures of every colour type, depth and row order with ImageMagick, each with ImageMagick's
own RGBA dump beside it (<name>.rgba, 8 bits a channel, rows from the top)."""

import subprocess
import sys
from pathlib import Path

out = Path(sys.argv[1])
SOURCE = out / "source.png"

# 13 by 7 pixels, so that rows are not a multiple of four bytes: a colour ramp, a grey ramp and an alpha ramp.
subprocess.run(
    ["convert", "-size", "13x7", "gradient:red-blue", "(", "-size", "13x7", "gradient:white-black", "-rotate", "0",
     ")", "-compose", "multiply", "-composite", "(", "-size", "7x13", "gradient:white-gray20", "-rotate", "90", ")",
     "-alpha", "off", "-compose", "copyopacity", "-composite", f"PNG64:{SOURCE}"],
    check=True)

PNG = {
    "gray1": ["-alpha", "off", "-colorspace", "gray", "-threshold", "50%", "-define", "png:color-type=0", "-define", "png:bit-depth=1"],
    "gray2": ["-alpha", "off", "-colorspace", "gray", "-define", "png:color-type=0", "-define", "png:bit-depth=2"],
    "gray4": ["-alpha", "off", "-colorspace", "gray", "-define", "png:color-type=0", "-define", "png:bit-depth=4"],
    "gray8": ["-alpha", "off", "-colorspace", "gray", "-define", "png:color-type=0", "-define", "png:bit-depth=8"],
    "gray16": ["-alpha", "off", "-colorspace", "gray", "-define", "png:color-type=0", "-define", "png:bit-depth=16"],
    "grayalpha8": ["-colorspace", "gray", "-define", "png:color-type=4", "-define", "png:bit-depth=8"],
    "grayalpha16": ["-colorspace", "gray", "-define", "png:color-type=4", "-define", "png:bit-depth=16"],
    "rgb8": ["-alpha", "off", "-define", "png:color-type=2", "-define", "png:bit-depth=8"],
    "rgb16": ["-alpha", "off", "-define", "png:color-type=2", "-define", "png:bit-depth=16"],
    "rgba8": ["-define", "png:color-type=6", "-define", "png:bit-depth=8"],
    "rgba16": ["-define", "png:color-type=6", "-define", "png:bit-depth=16"],
    "palette1": ["-alpha", "off", "-colors", "2", "-define", "png:color-type=3"],
    "palette2": ["-alpha", "off", "-colors", "4", "-define", "png:color-type=3", "-define", "png:bit-depth=2"],
    "palette4": ["-alpha", "off", "-colors", "16", "-define", "png:color-type=3", "-define", "png:bit-depth=4"],
    "palette8": ["-alpha", "off", "-colors", "200", "-define", "png:color-type=3", "-define", "png:bit-depth=8"],
    "palette-alpha": ["-colors", "16", "-define", "png:color-type=3", "-define", "png:bit-depth=8"],
    "interlaced": ["-interlace", "PNG", "-define", "png:color-type=6", "-define", "png:bit-depth=8"],
}
TGA = {
    "rgb24": ["-alpha", "off", "-type", "TrueColor"],
    "rgba32": ["-type", "TrueColorAlpha"],
    "rgb24-rle": ["-alpha", "off", "-type", "TrueColor", "-compress", "RLE"],
    "rgba32-rle": ["-type", "TrueColorAlpha", "-compress", "RLE"],
    "rgb24-topdown": ["-alpha", "off", "-type", "TrueColor", "-orient", "TopLeft"],
    "mapped": ["-alpha", "off", "-colors", "100", "-type", "Palette"],
    "mapped-rle": ["-alpha", "off", "-colors", "100", "-type", "Palette", "-compress", "RLE"],
    "gray": ["-colorspace", "gray", "-alpha", "off", "-type", "Grayscale"],
}

for name, options in PNG.items():
    picture = out / f"{name}.png"
    subprocess.run(["convert", str(SOURCE), *options, str(picture)], check=True)
    subprocess.run(["convert", str(picture), "-depth", "8", f"rgba:{out / name}.png.rgba"], check=True)
for name, options in TGA.items():
    picture = out / f"{name}.tga"
    subprocess.run(["convert", str(SOURCE), *options, str(picture)], check=True)
    # ImageMagick keeps the stored row order and only notes the orientation.
    subprocess.run(["convert", str(picture), "-auto-orient", "-depth", "8", f"rgba:{out / name}.tga.rgba"], check=True)

# A palette picture whose pixels use entries beyond its two-colour palette.
import struct
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(b"\x00" + bytes([0b00011011]) for _ in range(2))  # indices 0, 1, 2, 3 in each of two rows
(out / "short-palette.png").write_bytes(
    b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 2, 2, 3, 0, 0, 0))
    + chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0])) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
