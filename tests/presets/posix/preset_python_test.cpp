// Our packed presets as a program that we did not write reads them.

#include "support/core/printers.h"
#include "support/posix/command.h"
#include "support/presets/preset_fixture.h"

TEST_F(PresetTest, PythonUnpacksOurPresets) {
    // The accent, the ampersand and the angle brackets must survive both UTF-8 and XML escaping,
    // once in an attribute and once in the text of Band.
    Owner.Value = u"caf\u00E9 & <more>"_s;
    Shell.Answers = {u"\u00DCber"_s};
    ASSERT_TRUE(Manager.AddCurrentPreset());

    // An assert that fails raises before the last line writes, so the output cannot match. Exactly
    // two attributes may stay outside the packed data.
    const std::string script = R"(
import sys, zlib, xml.etree.ElementTree as tree
root = tree.fromstring(sys.stdin.buffer.read())
outer = root.find("preset")
assert sorted(outer.attrib) == ["compressed", "name"], outer.attrib
data = zlib.decompress(bytes.fromhex(outer.text))
assert data.startswith(b'<?xml version="1.0" encoding="utf-8"?>'), data
inner = tree.fromstring(data)
fields = [inner.tag, inner.get("name"), inner.get("Value"), inner.find("Band").text]
sys.stdout.buffer.write("|".join(fields).encode("utf-8"))
)";
    EXPECT_EQ(RString::FromUtf8(RunPython(script, ReadPresetBytes())),
              u"preset|\u00DCber|caf\u00E9 & <more>|caf\u00E9 & <more>");
}
