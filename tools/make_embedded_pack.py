#!/usr/bin/python3
"""Writes the C++ source of the resource pack that is built into the library.

    make_embedded_pack.py OUTPUT.cpp [ID=FILE...]

The pack holds the logo and the small band pictures, which are drawn here, and after them each FILE as the resource ID.
"""

import math
import sys
from pathlib import Path
from xml.etree.ElementTree import Element, SubElement

from PIL import Image, ImageDraw

from resource_pack import pack, tga

OVERSAMPLING = 8
INK = (232, 236, 240)
DARK = (36, 42, 50)
GREY = (92, 100, 110)
ACCENT = (72, 184, 232)

# The gain, from 0 to 1, that each filter's picture shows along its width, from -1 to 1.
FILTER_CURVES = {
    "bandpass": lambda x: 1 - 1.4 * x * x,
    "highpass": lambda x: 0.8 - 1.2 * min(x, 0) ** 2,
    "highshelf": lambda x: 0.5 + 0.35 * math.tanh(5 * x),
    "lowpass": lambda x: 0.8 - 1.2 * max(x, 0) ** 2,
    "lowshelf": lambda x: 0.5 - 0.35 * math.tanh(5 * x),
    "highslope": lambda x: 0.5 + 0.45 * x,
    "lowslope": lambda x: 0.5 - 0.45 * x,
    "notch": lambda x: 0.85 - 0.85 * math.exp(-6 * abs(x)),
    "allpass": lambda x: 0.5,
    "peak": lambda x: 0.15 + 0.8 * math.exp(-9 * x * x),
}

# Pictures this small need letters that are set pixel by pixel.
GLYPHS = {
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "0": ".###. #...# #...# #...# #...# #...# .###.",
    "1": ".#. ##. .#. .#. .#. .#. ###",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": "####. ....# ....# .###. ....# ....# ####.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "5": "##### #.... ####. ....# ....# #...# .###.",
    "6": ".###. #.... #.... ####. #...# #...# .###.",
    "7": "##### ....# ...#. ..#.. ..#.. ..#.. ..#..",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ....# .###.",
}


class Canvas:
    """Draws smoothly, in the pixel units of the finished picture."""

    def __init__(self, width, height):
        self.size = (width, height)
        self.image = Image.new("RGBA", (width * OVERSAMPLING, height * OVERSAMPLING))
        self.draw = ImageDraw.Draw(self.image)

    def plate(self, radius, colour):
        corner = (self.image.width - 1, self.image.height - 1)
        self.draw.rounded_rectangle(((0, 0), corner), radius * OVERSAMPLING, fill=colour)
        return self

    def dot(self, x, y, radius, colour):
        self.draw.ellipse([v * OVERSAMPLING for v in (x - radius, y - radius, x + radius, y + radius)], fill=colour)
        return self

    def curve(self, function, box, colour, thickness):
        """Plots a function from [-1, 1] to [0, 1] into the box; what falls below 0 is left out."""
        left, top, right, bottom = box
        for step in range(401):
            level = function(step / 200 - 1)
            if level >= 0:
                self.dot(left + (right - left) * step / 400, bottom - (bottom - top) * level, thickness / 2, colour)
        return self

    def finish(self, label="", colour=INK):
        image = self.image.resize(self.size, Image.Resampling.BOX)
        rows = [".".join(parts) for parts in zip(*(GLYPHS[letter].split() for letter in label))]
        for y, row in enumerate(rows):
            for x, pixel in enumerate(row):
                if pixel == "#":
                    image.putpixel(((image.width - len(row)) // 2 + x, (image.height - len(rows)) // 2 + y), colour)
        return image


def logo():
    """Two waves that are in step."""
    def wave(x):
        return 0.5 + 0.5 * math.sin(2 * math.pi * x) * math.exp(-2 * x * x)

    canvas = Canvas(32, 32).plate(7, DARK)
    return canvas.curve(wave, (5, 6, 27, 16), INK, 2).curve(wave, (5, 16, 27, 26), ACCENT, 2).finish()


def pictures():
    """Yields the tag, the id and the image of each picture."""
    yield "resource", "logo", logo()
    for name, lit in (("Mute", (232, 96, 84)), ("Solo", (240, 200, 72)), ("Bypass", ACCENT)):
        for state, (plate, ink) in enumerate(((GREY, INK), (lit, DARK))):
            yield "resourceMultiBand", f"MultiBand{name}{state}", Canvas(11, 11).plate(2, plate).finish(name[0], ink)
    for name, gain in FILTER_CURVES.items():
        yield "resourceEq", f"Eq{name}", Canvas(26, 16).curve(gain, (2, 2, 24, 14), INK, 1.5).finish()
    for label in ["", *map(str, range(1, 11))]:
        point = Canvas(19, 19).dot(9.5, 9.5, 9.4, ACCENT).dot(9.5, 9.5, 8, DARK)
        yield "resourceEq", f"Eqeqpoint{label}", point.finish(label)


def embedded_pack(files):
    index = Element("solution")
    table = SubElement(index, "resources")
    # Only a note that the style may come as a file beside the library: this tag describes no resource.
    SubElement(table, "xresource", id="rstyle", filename="rstyle.rrf")
    contents = {}
    for tag, name, image in pictures():
        SubElement(table, tag, id=name)
        contents[name] = tga(image, footer=tag != "resourceEq")
    for name, path in files:
        SubElement(table, "resource", id=name, compressed="1")
        contents[name] = Path(path).read_bytes()
    return pack(index, contents)


def source(data):
    # A string compiles much faster than a list of numbers.
    lines = "\n".join('    "' + "".join(f"\\{byte:o}" for byte in data[start:start + 28]) + '"'
                      for start in range(0, len(data), 28))
    return f"""// Generated by tools/make_embedded_pack.py.
#include "io/embedded_pack.h"

static const uint8_t kPack[] =
{lines};

std::span<const uint8_t> RGetEmbeddedPack() {{ return {{kPack, sizeof(kPack) - 1}}; }}
"""


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    Path(sys.argv[1]).write_text(source(embedded_pack(argument.split("=", 1) for argument in sys.argv[2:])))
