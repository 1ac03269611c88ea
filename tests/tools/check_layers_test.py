import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parents[2] / "tools"))
import check_layers

LAYERS = "syncor_layer(low low)\nsyncor_layer(high high)\n"

# A file, its one line, and whether that breaks a rule.
CASES = [
    ("high/a.cpp", '#include "low/b.h"', False),
    ("high/windows/a.cpp", '#include "low/windows/b.h"', False),
    ("low/win32/a.cpp", "#include <windows.h>", False),
    ("low/a.cpp", '#include "high/b.h"', True),
    ("low/windows/a.cpp", '#include "high/b.h"', True),
    ("low/a.cpp", '#include "low.h"', True),
    ("low/a.cpp", '#include "low/../high/b.h"', True),
    ("low/a.h", "#include <windows.h>", True),
    ("low/a.h", '#include "low/win32/b.h"', True),
    ("low/a.cpp", "#include <unistd.h>", True),
    ("low/a.cpp", "#ifdef _WIN32", True),
    ("elsewhere/a.cpp", "", True),
]


class CheckLayers(unittest.TestCase):
    def test_rules(self):
        for name, line, broken in CASES:
            with self.subTest(name=name, line=line), tempfile.TemporaryDirectory() as folder:
                source = pathlib.Path(folder)
                (source / "CMakeLists.txt").write_text(LAYERS)
                (source / name).parent.mkdir(parents=True)
                (source / name).write_text(line)
                self.assertEqual(bool(list(check_layers.faults(source))), broken)


if __name__ == "__main__":
    unittest.main()
