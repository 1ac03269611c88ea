#!/usr/bin/env python3
"""Writes the rows {letter, base letter} of the accent-fold table. Usage: make_fold_table.py OUTPUT

The table decides which stored names are equal, so it is tied to Unicode 3.2 and must not follow later versions.
"""
import sys
from pathlib import Path
from unicodedata import ucd_3_2_0 as ucd

ROW_COUNT = 988
HANGUL_SYLLABLES = range(0xAC00, 0xD7A4)
DIALYTIKA_TONOS = 0x0344  # Two accents and no letter.


def is_accented(code):
    parts = ucd.decomposition(chr(code)).split()
    canonical = len(parts) >= 2 and not parts[0].startswith("<")
    return canonical and code not in HANGUL_SYLLABLES and code != DIALYTIKA_TONOS


def main(output):
    rows = [(code, ord(ucd.normalize("NFD", chr(code))[0])) for code in range(0xC0, 0x10000) if is_accented(code)]
    if len(rows) != ROW_COUNT:
        sys.exit(f"The fold table has {len(rows)} rows instead of {ROW_COUNT}.")
    Path(output).write_text("".join(f"{{0x{letter:04X}, 0x{base:04X}}},\n" for letter, base in rows))


if __name__ == "__main__":
    main(sys.argv[1])
