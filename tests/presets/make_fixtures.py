"""Preset files packed here, by zlib and hexadecimal digits, as the plug-in's own files are."""

import sys
import zlib
from pathlib import Path

PRESET = """<?xml version="1.0" encoding="utf-8"?><preset name="Fr\u00f6m Python" Value="python state" \
ExchangeIndex="4"><Band Index="1">python state</Band><Band Index="2"/></preset>"""

PYTHON_NAME = "Fr\u00f6m Python"

PLAIN = '<?xml version="1.0" encoding="utf-8"?><preset name="Plain bytes" Value="not deflated"/>'


def packed(document, name, deflate=True):
    data = document.encode("utf-8")
    if deflate:
        data = zlib.compress(data, 9)
    return f'<preset name="{name}" compressed="1">{data.hex().upper()}</preset>'


FILE = f"""<?xml version="1.0" encoding="utf-8"?>
<PresetTestpresets>
\t<Directory Name="Python">
\t\t{packed(PRESET, PYTHON_NAME)}
\t\t{packed(PLAIN, "Plain bytes", deflate=False)}
\t</Directory>
</PresetTestpresets>
"""

out = Path(sys.argv[1])
(out / "python_presets.xml").write_bytes(FILE.encode("utf-8"))
