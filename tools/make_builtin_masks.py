#!/usr/bin/env python3
"""Draws the built-in alpha masks and writes them in the alpha-mask file format, every tile as a block, as C++ byte
arrays. Usage: make_builtin_masks.py OUTPUT

The masks: the key symbol (19 x 11), Enter (24 x 12), Backspace (20 x 5), and the words "Shape" and "Harmonics" written
top to bottom (11 x 50).
"""
import struct
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
TILE = 16


def key():
    image = Image.new("L", (19, 11))
    draw = ImageDraw.Draw(image)
    draw.ellipse((0, 1, 8, 9), outline=255, width=2)
    draw.rectangle((8, 4, 18, 6), fill=255)
    draw.rectangle((13, 6, 14, 9), fill=255)
    draw.rectangle((16, 6, 17, 8), fill=255)
    return image


def enter():
    image = Image.new("L", (24, 12))
    draw = ImageDraw.Draw(image)
    draw.rectangle((20, 0, 22, 8), fill=255)
    draw.rectangle((6, 6, 22, 8), fill=255)
    draw.polygon([(0, 7), (7, 1), (7, 11)], fill=255)
    return image


def backspace():
    image = Image.new("L", (20, 5))
    draw = ImageDraw.Draw(image)
    draw.rectangle((4, 1, 19, 3), fill=255)
    draw.polygon([(0, 2), (5, 0), (5, 4)], fill=255)
    return image


def vertical_word(word):
    across = Image.new("L", (50, 11))
    draw = ImageDraw.Draw(across)
    # The largest size at which the word fits the length.
    size = next(size for size in range(10, 4, -1) if draw.textlength(word, font=ImageFont.truetype(FONT, size)) <= 49)
    font = ImageFont.truetype(FONT, size)
    width = draw.textlength(word, font=font)
    draw.text(((50 - width) / 2, -1), word, fill=255, font=font)
    # A quarter turn clockwise, so that the word reads from the top down.
    return across.transpose(Image.Transpose.ROTATE_270)


def mask_file(image):
    width, height = image.size
    across, down = (width + TILE - 1) // TILE, (height + TILE - 1) // TILE
    data = bytearray(struct.pack("<IIHHII", width, height, across, down, 0, 0))
    pixels = image.load()
    for ty in range(down):
        for tx in range(across):
            data += struct.pack("<I", 1)
            for y in range(ty * TILE, ty * TILE + TILE):
                for x in range(tx * TILE, tx * TILE + TILE):
                    data.append(pixels[x, y] if x < width and y < height else 0)
    return bytes(data + b"MASK")


def array(name, data):
    rows = [", ".join(f"0x{byte:02X}" for byte in data[i:i + 16]) for i in range(0, len(data), 16)]
    return f"constexpr uint8_t {name}[{len(data)}] = {{\n    " + ",\n    ".join(rows) + "};\n"


def main(output):
    masks = {"kKeyMask": key(), "kEnterMask": enter(), "kBackspaceMask": backspace(),
             "kShapeWordMask": vertical_word("Shape"), "kHarmonicsWordMask": vertical_word("Harmonics")}
    Path(output).write_text("".join(array(name, mask_file(image)) for name, image in masks.items()))


if __name__ == "__main__":
    main(sys.argv[1])
