#include <gtest/gtest.h>
#include <zlib.h>

#include "bench/bench.h"
#include "io/memory_stream.h"
#include "presets/preset_manager_base.h"
#include "support/io/bytes.h"

namespace {

constexpr int32_t kPresets = 200;

/// Presets as the plug-in writes them: its settings as attributes of the preset, in folders of 20.
std::unique_ptr<RXmlItem> PlainPresets() {
    auto root = std::make_unique<RXmlItem>("Syncorpresets"_s);
    for (int32_t i = 0; i < kPresets; ++i) {
        if (i % 20 == 0) root->AddSubItem("Directory"_s).SetAttribute("Name"_s, "Folder "_s + RString::Number(i));
        RXmlItem& preset = root->GetSubItem(i / 20).AddSubItem("preset"_s);
        preset.SetAttribute("name"_s, "Drums & bass "_s + RString::Number(i));
        double number = i + 1;
        for (const char* key : {"Algorithm", "Bypass", "ChannelMode", "Delay", "Group", "Invert", "IsMain", "MaxDelay",
                                "NoiseFloor", "RequestedDelay", "SurroundChannelsEnable", "Version"}) {
            preset.SetAttribute(RString(key), number /= 2.5);
        }
        preset.AddSubItem("MIDI"_s).SetAttribute("Enabled"_s, 1);
    }
    return root;
}

/// What packing must do at least: each preset written as a document, deflated at level 9 in one go and turned into
/// hexadecimal digits.
void PackWithZlib(const std::vector<RXmlItem*>& presets) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::string> texts;
    for (const RXmlItem* preset : presets) {
        RMemoryStream stream;
        preset->Save(stream, true);
        const std::string document = ContentOf(stream);
        uLongf size = compressBound(document.size());
        std::vector<Bytef> packed(size);
        compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(document.data()), document.size(), 9);
        std::string hex(size * 2, '0');
        for (uLongf i = 0; i < size; ++i) {
            hex[2 * i] = kDigits[packed[i] >> 4];
            hex[2 * i + 1] = kDigits[packed[i] & 15];
        }
        // Kept, as the packed presets keep their texts.
        texts.push_back(std::move(hex));
    }
    bench::Keep(texts);
}

}  // namespace

TEST(PresetBench, Packing) {
    std::vector<RXmlItem*> presets;
    const std::unique_ptr<RXmlItem> plain = PlainPresets();
    RPresetManagerBase::CollectPresets(*plain, presets);

    // Both sides set up and free a fresh zlib state for each preset, so the ratio measures the XML work around it.
    bench::Report("preset_pack",
                  bench::Ratio(
                      [] {
                          const std::unique_ptr<RXmlItem> root = PlainPresets();
                          ASSERT_EQ(RPresetManagerBase::CompressPresetItems(*root), kPresets);
                      },
                      [&] {
                          const std::unique_ptr<RXmlItem> root = PlainPresets();
                          PackWithZlib(presets);
                      }),
                  2.0);

    // Saving packs again; presets that are packed already cost no more than a look at their attributes.
    const std::unique_ptr<RXmlItem> packed = PlainPresets();
    RPresetManagerBase::CompressPresetItems(*packed);
    bench::Report("preset_repack",
                  bench::Ratio([&] { ASSERT_EQ(RPresetManagerBase::CompressPresetItems(*packed), 0); },
                               [&] { PackWithZlib({presets.front()}); }),
                  1.0);
}
