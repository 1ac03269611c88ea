"""Writes the STML documents that the tests draw and the fuzz target starts from."""

import sys
from pathlib import Path

out = Path(sys.argv[1])

# The log row of the effect's editor, with the values of one analysis.
LOG_ROW = ("<tr><td width=25%><center><l3>{0}</l3> samples</td><td width=25%><l3>{1}</l3> ms</td>"
           "<td width=25%><l3>{2}</l3> cm</td><td width=25%><l3>{3}</l3> inch</td></tr>")
(out / "log_row.stml").write_text(LOG_ROW.format("-137", "3.11", "106.8", "42.0"))

HELP = """<l1>Syncor</l1>
<p>Syncor aligns the tracks of a group in <b>time</b> and <i>polarity</i>. Insert one instance on each track,
set all of them to the same group and press <cblue>Analyze</cblue> while the transport plays.</p>
<hline/>
<l2>Parameters</l2>
<tr><td width=30%><b>Group</b></td><td>The letter A to Z that joins instances.</td></tr>
<tr><td width=30%><b>Main track</b></td><td>The track that the others follow. <cred>Only one per group.</cred></td></tr>
<tr><td width=30%><b>Maximum delay</b></td><td>Bounds the search, in milliseconds.</td></tr>
<p>A long word: Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenversicherungsanstalt ends here.</p>
<li>First point of a list</li><li>Second point, which is long enough to wrap onto a second line of the page</li>
<justify><p>Justified text fills the width of the page except in its last line, so that its right edge is straight.
<ci>Inverted</ci> and <cgreen>green</cgreen> words show the colour tags.</p></justify><left>
"""
(out / "help.stml").write_text(HELP)

HOSTILE = ("<tagset name=a><a><b>x</b></tagset><a>" + "<tr><td>" * 200 + "deep" + "</ci>" * 5 + "<ci>inverted</ci>"
           + "<img number=-1><img><indicator min=3 max=3 value=2>")
(out / "hostile.stml").write_text(HOSTILE)
