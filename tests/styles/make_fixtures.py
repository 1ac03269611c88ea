#!/usr/bin/python3
"""Writes the shipped styles into the fixture folder given, after checking that the packer refuses a definition that
names a picture it does not draw, or lacks an icon or a cursor."""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

import make_styles  # noqa: E402


def refused(change):
    _, _, palette = next(make_styles.palettes())
    root, contents = make_styles.build_style(palette, "Probe")
    change(root, contents)
    try:
        make_styles.check(root, contents)
    except SystemExit as error:
        return "not drawn" in str(error)
    return False


def misspell(root, contents):
    ElementTree.SubElement(root.find("button/image/normal"), "image", id="checkboxonn")


assert refused(misspell), "a misspelt picture id was packed"
assert refused(lambda root, contents: contents.pop("iconhelp")), "a style without its help icon was packed"
assert refused(lambda root, contents: contents.pop("cursorhollow")), "a style without its hollow cursor was packed"
assert refused(lambda root, contents: contents.pop("bitmapnotice")), "a style without its notice bitmap was packed"

make_styles.main([sys.argv[1]])
