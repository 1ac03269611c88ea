"""Collects the fonts that tests draw with."""

import shutil
import sys
from pathlib import Path

DEJAVU = Path("/usr/share/fonts/truetype/dejavu")

# A font without a family name whose one glyph has 1-bit rows of two bytes.
ONE_BIT_FONT = """\
STARTFONT 2.1
FONT pixels
SIZE 4 72 72
FONTBOUNDINGBOX 10 2 0 0
STARTPROPERTIES 5
PIXEL_SIZE 4
FONT_ASCENT 3
FONT_DESCENT 1
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 1
STARTCHAR A
ENCODING 65
SWIDTH 2750 0
DWIDTH 11 0
BBX 10 2 0 0
BITMAP
C040
0180
ENDCHAR
ENDFONT
"""

out = Path(sys.argv[1])
for name in ("DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono"):
    shutil.copyfile(DEJAVU / f"{name}.ttf", out / f"{name}.ttf")
(out / "pixels.bdf").write_text(ONE_BIT_FONT)
