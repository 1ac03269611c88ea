/*
 * Times one step to another preset against libxml2 parsing the same file. WriteFile must run
 * first, since both sides work from the file at the manager's path. The baseline copies the file
 * into memory before it parses, so its time includes the reading too.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include "bench/bench.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "support/presets/preset_fixture.h"

namespace {

constexpr int32_t kPresets = 1000;

class PresetStepBench : public PresetTest {
protected:
    /// 1,000 presets in folders of 50, packed as the preset window stores them.
    void WriteFile() {
        RXmlItem root(Manager.GetDocumentTag());
        for (int32_t i = 0; i < kPresets; ++i) {
            if (i % 50 == 0) root.AddSubItem("Directory"_s).SetAttribute("Name"_s, "Folder "_s + RString::Number(i));
            RXmlItem& preset = root.GetSubItem(i / 50).AddSubItem("preset"_s);
            preset.SetAttribute("name"_s, "Drums & bass "_s + RString::Number(i));
            // Starting from i + 1 keeps the first preset's values off zero: it gets 0.4, 0.16 and
            // so on, each 2.5 times smaller than the one before.
            double number = i + 1;
            for (const char* key : {"Algorithm", "Bypass", "ChannelMode", "Delay", "Group", "Invert", "IsMain",
                                    "MaxDelay", "NoiseFloor", "RequestedDelay", "SurroundChannelsEnable", "Version"}) {
                preset.SetAttribute(RString(key), number /= 2.5);
            }
        }
        RPresetManagerBase::CompressPresetItems(root);
        const RString path = Manager.GetPresetsFilePath();
        // The directory has to exist before the file can be created in it.
        RFile::CreatePath(RFileName::GetDirectory(path));
        root.SaveToFile(path);
    }
};

}  // namespace

// Every arrow click reads and parses the whole file again, so that presets stored elsewhere are seen at once.
TEST_F(PresetStepBench, StepInAThousandPresets) {
    WriteFile();
    const RString path = Manager.GetPresetsFilePath();
    const auto step = [&] { ASSERT_TRUE(Manager.SwitchPreset(nullptr, 1)); };
    const auto parse = [&] {
        RMemoryStream bytes;
        RFile::CopyToStream(path, bytes);
        // This is a view into the stream's memory, so the stream must outlive the parse.
        const std::span<const uint8_t> text = bytes.GetBytes();
        xmlFreeDoc(xmlReadMemory(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size()), nullptr,
                                 nullptr, 0));
    };
    bench::Report("preset_step_1000", bench::Ratio(step, parse), 3.0);
    // Shows that the steps reached the owner and did not merely return true.
    EXPECT_FALSE(Owner.Loaded.empty());
}
