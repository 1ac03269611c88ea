#!/usr/bin/python3
"""Writes the shipped styles into the fixture folder given, and a definition with one picture missing."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

import make_styles  # noqa: E402

folder = Path(sys.argv[1])
make_styles.main([str(folder)])
