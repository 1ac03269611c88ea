#!/usr/bin/python3
"""Draws the pictures of the shipped styles and packs each style into its definition file.

    make_styles.py FOLDER [--builtin FILE] [--sheet PNG]

Each style goes into FOLDER under its name; the palette marked builtin="1" also goes to FILE, the built-in definition.

The definitions come from assets/styles/style.xml, in which "{name}" stands for a colour of the style's palette
(assets/styles/palettes.xml). Every picture, icon and cursor is drawn here. A definition that names a picture that is
not drawn, or lacks one of the icons, cursors or message bitmaps that every style holds, is refused.
"""

import math
import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

from resource_pack import pack, tga

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets" / "styles"
FONT_FOLDER = Path("/usr/share/fonts/truetype/dejavu")
FONTS = {"fontregular": "DejaVuSans.ttf", "fontbold": "DejaVuSans-Bold.ttf"}
OVERSAMPLING = 8


def enum_names(source, enum):
    """The names of an enumeration's members, read from its name table in the sources, so that a style draws a picture
    for every member."""
    text = (ROOT / "src" / source).read_text(encoding="utf-8")
    table = re.search(r"kEnumNames<%s>\[\] = \{(.*?)\};" % enum, text, re.S)
    if not table:
        raise SystemExit(f"no name table of {enum} in {source}")
    return re.findall(r'"([^"]*)"', table.group(1))


ICONS = enum_names("values/enum_names.cpp", "RStdIcon")
CURSORS = enum_names("gui_core/gui_enum_names.cpp", "RStdCursor")
BITMAPS = enum_names("values/enum_names.cpp", "RStdBitmap")
CURSOR_HOTSPOTS = {"arrow": (1, 1), "wait": (15, 15), "cross": (15, 15), "ibeam": (15, 15), "link": (9, 2),
                   "no": (15, 15), "pen": (2, 29), "eraser": (5, 26), "selection": (1, 1), "move": (15, 15),
                   "size": (15, 15), "arrowud": (15, 15), "arrowlr": (15, 15), "hollow": (0, 0)}


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in range(0, len(text), 2))


class Canvas:
    """Draws smoothly in the pixel units of the finished picture."""

    def __init__(self, width, height):
        self.size = (width, height)
        self.image = Image.new("RGBA", (width * OVERSAMPLING, height * OVERSAMPLING), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def scaled(points):
        return [(x * OVERSAMPLING, y * OVERSAMPLING) for x, y in points]

    def line(self, points, colour, width=1.5):
        points = self.scaled(points)
        w = round(width * OVERSAMPLING)
        self.draw.line(points, fill=colour, width=w, joint="curve")
        for x, y in (points[0], points[-1]):
            self.draw.ellipse((x - w / 2, y - w / 2, x + w / 2, y + w / 2), fill=colour)
        return self

    def polygon(self, points, fill=None, outline=None, width=1.0):
        self.draw.polygon(self.scaled(points), fill=fill)
        if outline:
            self.line(list(points) + [points[0]], outline, width)
        return self

    def rect(self, box, fill=None, outline=None, width=1.0, radius=0.0):
        x0, y0, x1, y1 = (v * OVERSAMPLING for v in box)
        self.draw.rounded_rectangle((x0, y0, x1, y1), radius * OVERSAMPLING, fill=fill,
                                    outline=outline, width=round(width * OVERSAMPLING) if outline else 0)
        return self

    def circle(self, cx, cy, r, fill=None, outline=None, width=1.5):
        box = [v * OVERSAMPLING for v in (cx - r, cy - r, cx + r, cy + r)]
        self.draw.ellipse(box, fill=fill, outline=outline, width=round(width * OVERSAMPLING) if outline else 0)
        return self

    def arc(self, cx, cy, r, start, end, colour, width=1.5):
        box = [v * OVERSAMPLING for v in (cx - r, cy - r, cx + r, cy + r)]
        self.draw.arc(box, start, end, fill=colour, width=round(width * OVERSAMPLING))
        return self

    def text(self, cx, cy, text, colour, size, bold=True):
        font = ImageFont.truetype(str(FONT_FOLDER / FONTS["fontbold" if bold else "fontregular"]), size * OVERSAMPLING)
        self.draw.text((cx * OVERSAMPLING, cy * OVERSAMPLING), text, font=font, fill=colour, anchor="mm")
        return self

    def finish(self):
        return self.image.resize(self.size, Image.Resampling.BOX)


# Icons: 16 by 16, drawn with one pen in the palette's icon colour.

def arrow_head(c, x, y, direction, size, colour):
    dx, dy = {"left": (-1, 0), "right": (1, 0), "up": (0, -1), "down": (0, 1)}[direction]
    px, py = -dy, dx
    c.polygon([(x + dx * size, y + dy * size), (x - dx * size * 0.3 + px * size, y - dy * size * 0.3 + py * size),
               (x - dx * size * 0.3 - px * size, y - dy * size * 0.3 - py * size)], fill=colour)


def page(c, ink, box=(3.5, 1.5, 12.5, 14.5)):
    x0, y0, x1, y1 = box
    c.polygon([(x0, y0), (x1 - 3, y0), (x1, y0 + 3), (x1, y1), (x0, y1)], outline=ink, width=1.3)
    c.line([(x1 - 3, y0), (x1 - 3, y0 + 3), (x1, y0 + 3)], ink, 1.1)


def folder(c, ink):
    c.polygon([(1.5, 3.5), (6, 3.5), (7.5, 5), (14.5, 5), (14.5, 13.5), (1.5, 13.5)], outline=ink, width=1.3)
    c.line([(1.5, 7), (14.5, 7)], ink, 1.1)


def floppy(c, ink):
    c.polygon([(2, 2), (12, 2), (14, 4), (14, 14), (2, 14)], outline=ink, width=1.3)
    c.rect((5, 2, 11, 6), fill=ink)
    c.rect((4.5, 9, 11.5, 14), outline=ink, width=1.1)


def magnifier(c, ink, sign):
    c.circle(6.5, 6.5, 4.6, outline=ink, width=1.4)
    c.line([(10, 10), (14, 14)], ink, 2.2)
    if sign in "+-":
        c.line([(4.3, 6.5), (8.7, 6.5)], ink, 1.2)
    if sign == "+":
        c.line([(6.5, 4.3), (6.5, 8.7)], ink, 1.2)
    if sign == "=":
        c.line([(4.5, 5.5), (8.5, 5.5)], ink, 1.0)
        c.line([(4.5, 7.5), (8.5, 7.5)], ink, 1.0)


def draw_icon(name, ink, accent, paper):
    c = Canvas(16, 16)
    if name in ("left", "right", "up", "down"):
        points = {"left": [(10, 3), (5, 8), (10, 13)], "right": [(6, 3), (11, 8), (6, 13)],
                  "up": [(3, 10), (8, 5), (13, 10)], "down": [(3, 6), (8, 11), (13, 6)]}[name]
        c.line(points, ink, 2)
    elif name in ("add", "plus"):
        if name == "add":
            c.circle(8, 8, 6.3, outline=ink, width=1.3)
        half = 3.2 if name == "add" else 5.5
        c.line([(8 - half, 8), (8 + half, 8)], ink, 1.6).line([(8, 8 - half), (8, 8 + half)], ink, 1.6)
    elif name == "delete":
        c.line([(2.5, 4), (13.5, 4)], ink, 1.4).line([(6, 4), (6.5, 2), (9.5, 2), (10, 4)], ink, 1.2)
        c.polygon([(4, 5.5), (12, 5.5), (11.2, 14.5), (4.8, 14.5)], outline=ink, width=1.3)
        c.line([(6.8, 7.5), (6.8, 12.5)], ink, 1).line([(9.2, 7.5), (9.2, 12.5)], ink, 1)
    elif name in ("moveup", "movedown"):
        up = name == "moveup"
        c.line([(3, 2 if up else 14), (13, 2 if up else 14)], ink, 1.6)
        c.line([(8, 14 if up else 2), (8, 7 if up else 9)], ink, 1.6)
        arrow_head(c, 8, 6.5 if up else 9.5, "up" if up else "down", 4, ink)
    elif name == "duplicate":
        c.rect((1.8, 1.8, 10.2, 10.2), outline=ink, width=1.3, radius=1.5)
        c.rect((5.8, 5.8, 14.2, 14.2), fill=paper, outline=ink, width=1.3, radius=1.5)
    elif name == "report":
        page(c, ink)
        for y in (7, 9.5, 12):
            c.line([(5.5, y), (10.5, y)], ink, 1)
    elif name == "list":
        for y in (4, 8, 12):
            c.circle(3, y, 1.3, fill=ink).line([(6, y), (14, y)], ink, 1.4)
    elif name == "eye":
        c.polygon([(1, 8), (4, 4.5), (8, 3.3), (12, 4.5), (15, 8), (12, 11.5), (8, 12.7), (4, 11.5)],
                  outline=ink, width=1.3)
        c.circle(8, 8, 2.6, fill=ink)
    elif name in ("minus",):
        c.line([(2.5, 8), (13.5, 8)], ink, 1.6)
    elif name in ("mul", "close", "cancel"):
        if name == "cancel":
            c.circle(8, 8, 6.3, outline=ink, width=1.3)
        d = 3 if name == "cancel" else 4.5 if name == "close" else 4
        c.line([(8 - d, 8 - d), (8 + d, 8 + d)], ink, 1.6).line([(8 + d, 8 - d), (8 - d, 8 + d)], ink, 1.6)
    elif name == "div":
        c.line([(2.5, 8), (13.5, 8)], ink, 1.6).circle(8, 4, 1.4, fill=ink).circle(8, 12, 1.4, fill=ink)
    elif name == "maximize":
        c.rect((3, 3, 13, 13), outline=ink, width=1.4, radius=1)
    elif name == "unmaximize":
        c.line([(5.5, 5), (5.5, 2.5), (13.5, 2.5), (13.5, 10.5), (11, 10.5)], ink, 1.3)
        c.rect((2.5, 5.5, 10.5, 13.5), outline=ink, width=1.4, radius=1)
    elif name == "minimize":
        c.line([(3, 12), (13, 12)], ink, 1.8)
    elif name == "help":
        c.circle(8, 8, 6.6, outline=ink, width=1.3).text(8, 8.4, "?", ink, 10)
    elif name == "collapse":
        c.line([(3, 10), (8, 5), (13, 10)], ink, 1.8).line([(3, 13.5), (13, 13.5)], ink, 1.2)
    elif name == "load":
        folder(c, ink)
        c.line([(8, 12), (8, 8.5)], accent, 1.5)
        arrow_head(c, 8, 8.2, "up", 2.6, accent)
    elif name in ("save", "saveas"):
        floppy(c, ink)
        if name == "saveas":
            c.line([(9, 14.5), (15, 8.5)], paper, 4.0).line([(9.5, 14), (14.5, 9)], accent, 2.0)
    elif name == "deletefile":
        page(c, ink)
        c.line([(6, 8), (10, 12)], accent, 1.4).line([(10, 8), (6, 12)], accent, 1.4)
    elif name == "directory":
        folder(c, ink)
    elif name == "directoryup":
        folder(c, ink)
        c.line([(8, 12.5), (8, 9.5)], ink, 1.5)
        arrow_head(c, 8, 9.2, "up", 2.6, ink)
    elif name == "ok":
        c.line([(3, 8.5), (6.5, 12), (13, 4.5)], ink, 2)
    elif name == "default":
        c.arc(8, 8.5, 5.2, 200, 520, ink, 1.5)
        arrow_head(c, 3.6, 5.9, "up", 2.6, ink)
    elif name == "enable":
        c.arc(8, 8.5, 5.5, 300, 600, ink, 1.6).line([(8, 2), (8, 8)], ink, 1.6)
    elif name == "pencil":
        c.polygon([(11, 2), (14, 5), (6, 13), (2.5, 13.5), (3, 10)], outline=ink, width=1.3)
        c.line([(9.5, 3.5), (12.5, 6.5)], ink, 1.1)
    elif name == "selector":
        for x0, y0, x1, y1 in ((2, 2, 6, 2), (10, 2, 14, 2), (2, 14, 6, 14), (10, 14, 14, 14),
                               (2, 2, 2, 6), (2, 10, 2, 14), (14, 2, 14, 6), (14, 10, 14, 14)):
            c.line([(x0, y0), (x1, y1)], ink, 1.3)
        c.circle(8, 8, 1.6, fill=accent)
    elif name == "eraser":
        c.polygon([(9, 2.5), (14, 7.5), (8.5, 13), (5, 13), (2, 10), ], outline=ink, width=1.3)
        c.polygon([(2, 10), (5.5, 6.5), (10.5, 11.5), (8.5, 13), (5, 13)], fill=ink)
        c.line([(8.5, 14.2), (14, 14.2)], ink, 1)
    elif name == "arrow":
        c.polygon([(4, 1.5), (4, 13), (7, 10.2), (9.2, 14.5), (11, 13.6), (8.9, 9.5), (12.6, 9.5)], fill=ink)
    elif name == "clipboardcopy":
        c.rect((2, 2, 10, 11), outline=ink, width=1.3, radius=1)
        c.rect((6, 5, 14, 14), fill=paper, outline=ink, width=1.3, radius=1)
    elif name == "clipboardpaste":
        c.rect((3, 3, 13, 14.5), outline=ink, width=1.3, radius=1.2)
        c.rect((5.5, 1.5, 10.5, 4.5), fill=ink, radius=1)
        c.line([(5.5, 8), (10.5, 8)], ink, 1).line([(5.5, 11), (10.5, 11)], ink, 1)
    elif name == "process":
        for k in range(8):
            a = k * math.pi / 4
            c.line([(8 + 4.5 * math.cos(a), 8 + 4.5 * math.sin(a)), (8 + 6.6 * math.cos(a), 8 + 6.6 * math.sin(a))],
                   ink, 2.2)
        c.circle(8, 8, 4.6, outline=ink, width=1.6).circle(8, 8, 1.6, fill=ink)
    elif name == "play":
        c.polygon([(4.5, 2.5), (13, 8), (4.5, 13.5)], fill=ink)
    elif name == "pause":
        c.rect((3.5, 3, 6.5, 13), fill=ink, radius=0.6).rect((9.5, 3, 12.5, 13), fill=ink, radius=0.6)
    elif name in ("zoomin", "zoomout", "zoomdefault"):
        magnifier(c, ink, {"zoomin": "+", "zoomout": "-", "zoomdefault": "="}[name])
    elif name == "bullet1":
        c.circle(8, 8, 3, fill=ink)
    elif name == "bullet2":
        c.circle(8, 8, 2.8, outline=ink, width=1.2)
    elif name == "bullet3":
        c.rect((5.5, 5.5, 10.5, 10.5), fill=ink)
    elif name.startswith("checkbox"):
        c.rect((2, 2, 14, 14), outline=ink, width=1.3, radius=2)
        if name == "checkboxon":
            c.line([(4.8, 8.3), (7, 10.6), (11.3, 5.5)], accent, 1.8)
        elif name == "checkboxgrayed":
            c.line([(5, 8), (11, 8)], ink, 1.8)
    elif name == "www":
        c.circle(8, 8, 6.3, outline=ink, width=1.2)
        c.draw.ellipse([v * OVERSAMPLING for v in (5, 1.7, 11, 14.3)], outline=ink, width=round(1.1 * OVERSAMPLING))
        c.line([(1.7, 8), (14.3, 8)], ink, 1.0).line([(8, 1.7), (8, 14.3)], ink, 1.0)
    elif name == "mail":
        c.rect((1.5, 3.5, 14.5, 12.5), outline=ink, width=1.3, radius=1)
        c.line([(2, 4.5), (8, 9), (14, 4.5)], ink, 1.2)
    elif name == "phone":
        c.rect((4.5, 1.5, 11.5, 14.5), outline=ink, width=1.3, radius=1.6)
        c.line([(7, 3.5), (9, 3.5)], ink, 1).circle(8, 12.2, 0.9, fill=ink)
    else:
        raise KeyError(name)
    return c.finish()


# Cursors: 32 by 32, black with a white outline so that they read on every background.

def outlined(shape):
    """Draws the shape twice: a wide white outline, then the black body."""
    c = Canvas(32, 32)
    shape(c, (255, 255, 255, 255), 3.4)
    shape(c, (16, 18, 20, 255), 1.6)
    return c


def pointer(c, colour, width, x=1.5, y=1.5, scale=1.0):
    points = [(0, 0), (0, 17), (4.2, 13), (7.3, 19.5), (10, 18.2), (7, 12), (12.5, 12)]
    points = [(x + px * scale, y + py * scale) for px, py in points]
    if width > 2:
        c.polygon(points, fill=colour, outline=colour, width=width)
    else:
        c.polygon(points, fill=(16, 18, 20, 255))
        c.line(points + [points[0]], (255, 255, 255, 255), 1.0)


def double_arrow(c, colour, width, a, b):
    (x0, y0), (x1, y1) = a, b
    c.line([a, b], colour, width)
    for (px, py), (qx, qy) in ((a, b), (b, a)):
        dx, dy = (px - qx), (py - qy)
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        tip = (px + ux * 1.5, py + uy * 1.5)
        base = (px - ux * 4.5, py - uy * 4.5)
        c.polygon([tip, (base[0] - uy * 4, base[1] + ux * 4), (base[0] + uy * 4, base[1] - ux * 4)], fill=colour,
                  outline=colour if width > 2 else None, width=max(width - 1.6, 0.1))


def draw_cursor(name, accent):
    if name == "hollow":
        return Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    if name == "arrow":
        c = Canvas(32, 32)
        pointer(c, (255, 255, 255, 255), 2.6)
        pointer(c, None, 1)
        return c.finish()
    if name == "selection":
        c = Canvas(32, 32)
        for x in range(14, 30, 4):
            c.line([(x, 14), (x + 2, 14)], (16, 18, 20, 255), 1.2).line([(x, 29), (x + 2, 29)], (16, 18, 20, 255), 1.2)
        for y in range(14, 30, 4):
            c.line([(14, y), (14, y + 2)], (16, 18, 20, 255), 1.2).line([(29, y), (29, y + 2)], (16, 18, 20, 255), 1.2)
        pointer(c, (255, 255, 255, 255), 2.6)
        pointer(c, None, 1)
        return c.finish()
    if name == "link":
        c = Canvas(32, 32)
        pointer(c, (255, 255, 255, 255), 2.6, x=8, y=1.5)
        pointer(c, None, 1, x=8, y=1.5)
        c.circle(8, 23, 5, fill=(255, 255, 255, 255)).circle(8, 23, 4, fill=accent + (255,))
        c.line([(6, 23), (10, 23)], (255, 255, 255, 255), 1.2).line([(8, 21), (8, 25)], (255, 255, 255, 255), 1.2)
        return c.finish()
    shapes = {
        "wait": lambda c, k, w: (c.line([(9, 5), (23, 5)], k, w), c.line([(9, 27), (23, 27)], k, w),
                                 c.line([(10, 5), (10, 9), (16, 16), (10, 23), (10, 27)], k, w),
                                 c.line([(22, 5), (22, 9), (16, 16), (22, 23), (22, 27)], k, w)),
        "cross": lambda c, k, w: (c.line([(16, 3), (16, 13)], k, w), c.line([(16, 19), (16, 29)], k, w),
                                  c.line([(3, 16), (13, 16)], k, w), c.line([(19, 16), (29, 16)], k, w)),
        "ibeam": lambda c, k, w: (c.line([(16, 7), (16, 25)], k, w), c.line([(12, 6), (14.5, 7), (17.5, 7), (20, 6)],
                                                                           k, w),
                                  c.line([(12, 26), (14.5, 25), (17.5, 25), (20, 26)], k, w)),
        "no": lambda c, k, w: (c.circle(16, 16, 10, outline=k, width=w + 1), c.line([(9, 9), (23, 23)], k, w + 1)),
        "pen": lambda c, k, w: (c.polygon([(22, 4), (28, 10), (10, 28), (3, 29), (4, 22)], outline=k, width=w),
                                c.line([(19, 7), (25, 13)], k, w)),
        "eraser": lambda c, k, w: (c.polygon([(18, 5), (27, 14), (15, 26), (9, 26), (4, 21)], outline=k, width=w),
                                   c.line([(9, 15), (19, 25)], k, w)),
        "move": lambda c, k, w: (double_arrow(c, k, w, (16, 4), (16, 28)), double_arrow(c, k, w, (4, 16), (28, 16))),
        "size": lambda c, k, w: (double_arrow(c, k, w, (7, 7), (25, 25)),),
        "arrowud": lambda c, k, w: (double_arrow(c, k, w, (16, 4), (16, 28)),),
        "arrowlr": lambda c, k, w: (double_arrow(c, k, w, (4, 16), (28, 16)),),
    }
    return outlined(shapes[name]).finish()


# Message bitmaps: 32 by 32 coloured signs with a white mark.

def draw_bitmap(name):
    c = Canvas(32, 32)
    white = (255, 255, 255, 255)
    colour = {"yes": (46, 160, 90), "no": (214, 64, 64), "notice": (40, 132, 210), "question": (40, 132, 210),
              "exclamation": (232, 160, 24)}[name] + (255,)
    if name == "exclamation":
        c.polygon([(16, 2.5), (30, 28), (2, 28)], fill=colour, outline=colour, width=2.5)
        c.line([(16, 11), (16, 19)], white, 3).circle(16, 24, 1.7, fill=white)
        return c.finish()
    c.circle(16, 16, 14, fill=colour)
    if name == "yes":
        c.line([(9, 16.5), (14, 21.5), (23, 11)], white, 3)
    elif name == "no":
        c.line([(10.5, 10.5), (21.5, 21.5)], white, 3).line([(21.5, 10.5), (10.5, 21.5)], white, 3)
    elif name == "notice":
        c.circle(16, 9.5, 2, fill=white).line([(16, 14), (16, 23)], white, 3.2)
    else:
        c.text(16, 17, "?", white, 20)
    return c.finish()


# Element pictures.

def check_box(p, radio, state, hover=False):
    """A box of 14 by 14; the accent parts are drawn in the accent colour, which colourising turns to main colour 3.
    Under the mouse an empty box gets a darker frame."""
    c = Canvas(14, 14)
    on = state != "off"
    fill = rgb(p["accent"]) if on else rgb(p["field"])
    border = rgb(p["accent"]) if on else rgb(p["thumbhl" if hover else "fieldborder"])
    if radio:
        c.circle(7, 7, 6.3, fill=border + (255,)).circle(7, 7, 5.3, fill=fill + (255,))
        if state == "on":
            c.circle(7, 7, 2.5, fill=(255, 255, 255, 255))
        elif state == "grayed":
            c.line([(4.5, 7), (9.5, 7)], (255, 255, 255, 255), 1.6)
    else:
        c.rect((0.6, 0.6, 13.4, 13.4), fill=fill + (255,), outline=border + (255,), width=1.0, radius=2.5)
        if state == "on":
            c.line([(3.6, 7.2), (6, 9.6), (10.4, 4.4)], (255, 255, 255, 255), 1.8)
        elif state == "grayed":
            c.line([(4, 7), (10, 7)], (255, 255, 255, 255), 1.8)
    return c.finish()


def control_check_icon(p, state):
    """The check icons of list items: 12 by 12."""
    c = Canvas(12, 12)
    on = state != "off"
    fill = rgb(p["accent"] if on else p["field"]) + (255,)
    border = rgb(p["accent"] if on else p["fieldborder"]) + (255,)
    c.rect((0.5, 0.5, 11.5, 11.5), fill=fill, outline=border, width=1.0, radius=2)
    if state == "on":
        c.line([(3, 6.2), (5, 8.2), (9, 3.8)], (255, 255, 255, 255), 1.6)
    elif state == "grayed":
        c.line([(3.2, 6), (8.8, 6)], (255, 255, 255, 255), 1.6)
    return c.finish()


def dial(p, size, ring, hover=False):
    """The dial face: a disc with a faint ring of the value's travel; under the mouse its rim darkens."""
    c = Canvas(size, size)
    r = size / 2
    c.circle(r, r, r - 0.6, fill=rgb(p["thumbhl" if hover else "dialring"]) + (255,))
    c.circle(r, r, r - 2.2, fill=rgb(p["dialface"]) + (255,))
    if ring:
        c.arc(r, r, r - 0.8, 135, 405, rgb(p["fieldborder"]) + (255,), 1.0)
        # A scale of eleven marks along the travel, so that the pointer's place reads at a glance.
        ink = rgb(p["dim"]) + (255,)
        for k in range(11):
            angle = math.radians(135 + 27 * k)
            inner, outer = (r - 6.0, r - 2.8) if k in (0, 5, 10) else (r - 4.8, r - 2.8)
            c.line([(r + inner * math.cos(angle), r + inner * math.sin(angle)),
                    (r + outer * math.cos(angle), r + outer * math.sin(angle))], ink, 1.0)
    return c.finish()


def dial_pointer(p, size):
    c = Canvas(size, size)
    r = size / 2
    c.circle(r, r, r - 0.3, fill=rgb(p["accent"]) + (255,))
    c.circle(r, r, r - 0.3 - size * 0.22, fill=(255, 255, 255, 255))
    return c.finish()


def knob_cover(p, width, height, dial_width):
    """Lies over the whole knob after the dial: transparent over the dial, a quiet plate behind the text."""
    c = Canvas(width, height)
    c.rect((dial_width + 3, 2, width - 0.5, height - 2), fill=rgb(p["field"]) + (255,),
           outline=rgb(p["fieldborder"]) + (255,), width=1.0, radius=3)
    return c.finish()


def value_field(p, border):
    """The tracker's value field, cut into nine pieces: a white plate with a thin frame, a little off the groove."""
    c = Canvas(24, 22)
    c.rect((2.5, 1.5, 23.5, 20.5), fill=rgb(p["field"]) + (255,), outline=rgb(p[border]) + (255,), width=1.0,
           radius=3)
    return c.finish()


def scroll_track(p, vertical, arrow, thickness=None):
    """A track with an arrow painted into each end; the ends are `arrow` pixels long whatever the thickness."""
    thickness = thickness or arrow
    length = 2 * arrow + 24
    c = Canvas(thickness if vertical else length, length if vertical else thickness)
    track = rgb(p["track"]) + (255,)
    ink = rgb(p["arrowink"]) + (255,)
    c.rect((0, 0, c.size[0], c.size[1]), fill=track)
    mid, across = arrow / 2, thickness / 2
    head = 3.4 * min(thickness / arrow, 1.4)
    for end in (0, 1):
        centre = mid if end == 0 else length - mid
        direction = ("up" if end == 0 else "down") if vertical else ("left" if end == 0 else "right")
        if vertical:
            arrow_head(c, across, centre - (1 if end == 0 else -1) * 0.8, direction, head, ink)
        else:
            arrow_head(c, centre - (1 if end == 0 else -1) * 0.8, across, direction, head, ink)
    return c.finish()


# The tracker's groove at the heights that the size factors 0.8, 1.0 and 2.0 give it, and the width of its ends.
GROOVES = ((44, 10, 6), (22, 6, 4), (17, 4, 3))


def groove(p, key, height, thickness):
    c = Canvas(24, height)
    top = (height - thickness) / 2
    c.rect((0, top, 24, top + thickness), fill=rgb(p[key]) + (255,), radius=thickness / 2)
    return c.finish()


def element_pictures(p):
    for height, thickness, _ in GROOVES:
        for key in ("track", "thumb", "accent"):
            yield f"groove{key}{height}", groove(p, key, height, thickness)
    yield "checkboxon", check_box(p, False, "on")
    yield "checkboxoff", check_box(p, False, "off")
    yield "checkboxgrayed", check_box(p, False, "grayed")
    yield "radioon", check_box(p, True, "on")
    yield "radiooff", check_box(p, True, "off")
    yield "radiograyed", check_box(p, True, "grayed")
    yield "checkboxoffhl", check_box(p, False, "off", hover=True)
    yield "radiooffhl", check_box(p, True, "off", hover=True)
    for state in ("on", "off", "grayed"):
        yield "listcheck" + state, control_check_icon(p, state)
    yield "rotatorface", dial(p, 40, True)
    yield "rotatorfacehl", dial(p, 40, True, hover=True)
    yield "knobfacehl", dial(p, 42, True, hover=True)
    yield "rotatorpointer", dial_pointer(p, 8)
    yield "knobface", dial(p, 42, True)
    yield "knobpointer", dial_pointer(p, 8)
    yield "knobcover", knob_cover(p, 110, 42, 42)
    yield "hscrolltrack", scroll_track(p, False, 15)
    yield "vscrolltrack", scroll_track(p, True, 15)
    # For the size factor 2: twice as thick, with ends of the same length.
    yield "hscrolltrack30", scroll_track(p, False, 15, 30)
    yield "vscrolltrack30", scroll_track(p, True, 15, 30)
    for key, border in (("", "fieldborder"), ("hl", "thumbhl"), ("focus", "accent")):
        yield "valuefield" + key, value_field(p, border)


# The definition document.

def definition(palette):
    text = (ASSETS / "style.xml").read_text(encoding="utf-8")
    for key, value in palette.items():
        text = text.replace("{" + key + "}", value)
    if "{" in text:
        start = text.index("{")
        raise SystemExit(f"style.xml: no palette entry for {text[start:text.index('}', start) + 1]}")
    return ElementTree.fromstring(text)


def referenced_pictures(root):
    names = set()
    for item in root.iter():
        if item.tag.lower() == "image" and "id" in item.attrib:
            names.add(item.attrib["id"].lower())
    for item in root.iter("controlcheckbox"):
        names.update(item.attrib[key].lower() for key in ("iconon", "iconoff", "icongrayed"))
    return names


def build_style(palette, name):
    root = definition(palette)
    root.set("name", name)
    ink, accent, paper = (rgb(palette[k]) + (255,) for k in ("icon", "accent", "iconpaper"))
    contents = {}
    table = root.find("resources")
    if table is None:
        table = ElementTree.SubElement(root, "resources")

    def add(resource_id, data, compressed=True, **attributes):
        entry = ElementTree.SubElement(table, "resource", id=resource_id, **attributes)
        if compressed:
            entry.set("compressed", "1")
        contents[resource_id] = data

    for icon in ICONS:
        add("icon" + icon, tga(draw_icon(icon, ink, accent, paper)))
    for bitmap in BITMAPS:
        add("bitmap" + bitmap, tga(draw_bitmap(bitmap)))
    for cursor in CURSORS:
        hotx, hoty = CURSOR_HOTSPOTS[cursor]
        add("cursor" + cursor, tga(draw_cursor(cursor, accent[:3])), hotx=str(hotx), hoty=str(hoty), minalpha="100")
    for picture, image in element_pictures(palette):
        add(picture, tga(image))
    for font_id, file_name in FONTS.items():
        add(font_id, (FONT_FOLDER / file_name).read_bytes(), compressed=False)
    check(root, contents)
    return root, contents


def check(root, contents):
    """Refuses a definition that names a picture that is not packed, or that lacks a resource every style needs."""
    held = {key.lower() for key in contents}
    needed = {"icon" + n for n in ICONS} | {"cursor" + n for n in CURSORS} | {"bitmap" + n for n in BITMAPS}
    needed |= referenced_pictures(root)
    needed |= {item.attrib["id"].lower() for item in root.find("fonts") if "id" in item.attrib}
    missing = sorted(needed - held)
    if missing:
        raise SystemExit("The style definition needs pictures that are not drawn: " + ", ".join(missing))


def palettes():
    for item in ElementTree.parse(ASSETS / "palettes.xml").getroot():
        colours = {child.attrib["name"]: child.attrib["value"] for child in item}
        yield item.attrib["file"], item.get("builtin") == "1", colours


def sheet(images, path):
    """A contact sheet of every picture, on both a light and a dark ground, to look at."""
    cell = 40
    columns = 16
    rows = (len(images) + columns - 1) // columns
    out = Image.new("RGBA", (columns * cell, rows * cell * 2), (255, 255, 255, 255))
    for half, ground in enumerate(((240, 241, 243, 255), (40, 43, 48, 255))):
        for index, image in enumerate(images):
            x, y = index % columns * cell, (index // columns + half * rows) * cell
            tile = Image.new("RGBA", (cell, cell), ground)
            tile.alpha_composite(image.crop((0, 0, min(image.width, cell), min(image.height, cell))),
                                 ((cell - min(image.width, cell)) // 2, (cell - min(image.height, cell)) // 2))
            out.paste(tile, (x, y))
    out.save(path)


def main(arguments):
    if not arguments or len(arguments) % 2 == 0:
        sys.exit(__doc__)
    folder = Path(arguments[0])
    options = dict(zip(arguments[1::2], arguments[2::2]))
    if set(options) - {"--builtin", "--sheet"}:
        sys.exit(__doc__)
    folder.mkdir(parents=True, exist_ok=True)
    shown = []
    for file_name, builtin, palette in palettes():
        root, contents = build_style(palette, file_name)
        data = pack(root, contents)
        (folder / (file_name + ".rrf")).write_bytes(data)
        if builtin and "--builtin" in options:
            Path(options["--builtin"]).parent.mkdir(parents=True, exist_ok=True)
            Path(options["--builtin"]).write_bytes(data)
        if "--sheet" in options:
            ink, accent, paper = (rgb(palette[k]) + (255,) for k in ("icon", "accent", "iconpaper"))
            shown += [draw_icon(i, ink, accent, paper) for i in ICONS]
            shown += [image for _, image in element_pictures(palette)]
    if "--sheet" in options:
        shown += [draw_cursor(c, (18, 163, 241)) for c in CURSORS] + [draw_bitmap(b) for b in BITMAPS]
        sheet(shown, options["--sheet"])


if __name__ == "__main__":
    main(sys.argv[1:])
