"""A folder link that the operating system made itself, for the Windows tests, whose own calls can make none under
Wine: tree/link leads to kept, which holds a file that no walk of tree may touch."""

import shutil
import sys
from pathlib import Path

out = Path(sys.argv[1])
for name in ("tree", "kept"):
    shutil.rmtree(out / name, ignore_errors=True)
(out / "tree").mkdir(parents=True)
(out / "kept").mkdir()
(out / "kept" / "precious").write_bytes(b"precious")
(out / "tree" / "link").symlink_to((out / "kept").resolve(), target_is_directory=True)
