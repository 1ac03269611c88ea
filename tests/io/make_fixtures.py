"""Documents and resource packs for the tests, which are also the seeds of the fuzz targets."""

import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from resource_pack import pack_files

DOCUMENT = b"""<?xml version="1.0" encoding="windows-1252"?>
<!DOCTYPE presets>
<presets version=2>
\t<!-- a comment -->
\t<Directory Name="Caf\xe9 &amp; bar">
\t\t<Preset Name="One" Flag0="1">78DA4B4C4A0600024D0127</Preset>
\t\t<![CDATA[ <raw> ]]>
\t</Directory>
</presets>
"""

INDEX = """<style title="It's &quot;&#233;&quot; &amp; more"><resources>
<resource id="Plain" filename="plain.bin" hotx="3"/>
<xresource id="Skipped" filename="missing.bin"/>
<resourceText id="Packed" filename="packed.bin" compressed="1"/>
</resources></style>"""

out = Path(sys.argv[1])


def write(name, content):
    (out / name).parent.mkdir(exist_ok=True)
    (out / name).write_bytes(content)


write("xml/presets.xml", DOCUMENT)
write("compressed/presets.z", zlib.compress(DOCUMENT))
write("compressed/stored.z", zlib.compress(DOCUMENT, 0))
write("pack_source/index.xml", INDEX.encode())
write("pack_source/plain.bin", b"plain bytes")
write("pack_source/packed.bin", b"ab" * 4096)
write("packs/style.rrf", pack_files(out / "pack_source/index.xml"))

plain_index = b'<p><resources><resource id="a" offset="1" size="2" compressed="0"/></resources></p>'
write("packs/plain.rrf", b"".join(n.to_bytes(4, "little") for n in (0, len(plain_index), 4)) + plain_index + b"data")
