"""Signal generator settings written here, independently of the generator's own writer: blocks of little-endian
floats deflated and in upper-case hexadecimal, in each form the reader knows. They start the fuzzer too."""

import math
import struct
import sys
import zlib
from pathlib import Path

out = Path(sys.argv[1])


def block(values):
    return zlib.compress(struct.pack(f"<{len(values)}f", *values), 9).hex().upper()


def write(name, body):
    (out / name).write_text('<?xml version="1.0" encoding="utf-8"?>\n' + body + "\n", encoding="utf-8")


CUSTOM = [math.sin(2 * math.pi * i / 8192) ** 3 for i in range(8192)]

write("normal.xml", f"""<Generator Mode="Normal" value="12.5" Smoothness="0.1" EnvelopeDepth="0.5" CurrentPresetIndex="3">
<Envelope DrawingMode="1"><Point x="0" y="0" Flags="15"/><Point x="0.5" y="0.75" Type="Sines" c="0.5"/>\
<Point x="1" Flags="15"/></Envelope>
<Step StepItemCount="3" StepDepth="0.25" StepBaseLowest="0" Item0="0.500000" Item1="-0.250000" Item2="1.000000" \
Types1="12"/>
<CustomSample Depth="0.5">{block(CUSTOM)}</CustomSample>
<Operations Phase="0.125" Skew="0.5" FullSkew="-0.25" Halve="0.1" Harmonic3="0.5" HarmonicPhase3="0.25" \
TransformEnable="1" AmplitudeTransformEnable="1">
<Transform><Point Flags="13"/><Point Flags="13" x="1" y="1"/></Transform>
<AmplitudeTransform><Point Flags="13" x="-1" y="-1"/><Point x="0" y="0.5" Type="Mode 1" c="0.3"/>\
<Point Flags="13" x="1" y="1"/></AmplitudeTransform>
</Operations>
</Generator>""")

MAGNITUDES = [1 / (k + 1) for k in range(8)]
PHASES = [k / 16 for k in range(8)]
write("harmonics.xml", f"""<Generator Mode="Harmonics" CurrentPresetIndex="1">
<Harmonics Count="8" Harmonicity="0.25" Slope="-0.75" Fullness="0.5" FundamentalMinimum="0.5" \
Seed="18446744073709551615" SampleRatio="0.5" SamplePosition="0.3" SampleFilePath="C:\\Samples\\voice.wav" \
PostProcess.Sharpen="0.5" PostProcess.Harmonize="0.25">
<Magnitudes>{block(MAGNITUDES)}</Magnitudes>
<Phases>{block(PHASES)}</Phases>
</Harmonics>
</Generator>""")

write("older_harmonics.xml", """<Generator Mode="harmonics"><Harmonics Count="3" X0="1" Y0="0.25" X2="0.5">\
<Y2 value="0.75"/></Harmonics></Generator>""")
