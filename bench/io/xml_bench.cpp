/*
 * Compares the program's XML loading and its zlib stream with plain libxml2 and zlib working on
 * the same input. PresetFile builds that input in memory, and LoadRatio times parsing it, once
 * with the settings as attributes and once with them packed. The stream test runs both directions
 * on one text, with zlib's one-shot calls as the yardstick.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <zlib.h>

#include "bench/bench.h"
#include "support/io/bytes.h"

namespace {

/// 1,000 presets in 20 folders. Each holds its settings as attributes, or else as compressed data.
std::string PresetFile(bool compressedSettings) {
    RXmlItem root("presets");
    for (int32_t i = 0; i < 1000; ++i) {
        // A folder is added just before its first preset, so that GetSubItem(i / 50) finds it:
        // preset 50 opens the second folder, index 1.
        if (i % 50 == 0) root.AddSubItem("Directory").SetAttribute("Name", "Folder " + RString::Number(i));
        RXmlItem& preset = root.GetSubItem(i / 50).AddSubItem("Preset");
        preset.SetAttribute("Name", "Drums & bass " + RString::Number(i));

        auto settings = std::make_unique<RXmlItem>("settings");
        double number = i;
        for (const char* key : {"Algorithm", "Bypass", "ChannelMode", "Delay", "Group", "Invert", "IsMain", "MaxDelay",
                                "NoiseFloor", "RequestedDelay", "Upsampling", "Version"}) {
            // Each value is the previous one divided by 2.5: preset 1 gets 0.4, 0.16, 0.064 and so
            // on, while preset 0 gets 0 throughout.
            settings->SetAttribute(key, number /= 2.5);
        }
        if (compressedSettings) {
            preset.SetBinaryDataFromItem(*settings, true);
        } else {
            preset.InsertSubItem(0, std::move(settings));
        }
    }
    RMemoryStream file;
    root.Save(file);
    return ContentOf(file);
}

double LoadRatio(const std::string& file) {
    return bench::Ratio(
        [&] {
            RXmlItem root;
            ASSERT_TRUE(LoadXmlText(root, file).IsComplete);
        },
        [&] { xmlFreeDoc(xmlReadMemory(file.data(), static_cast<int>(file.size()), nullptr, nullptr, 0)); });
}

}  // namespace

TEST(XmlBench, LoadPresets) {
    bench::Report("xml_load_presets", LoadRatio(PresetFile(false)), 1.5);
    bench::Report("xml_load_compressed_presets", LoadRatio(PresetFile(true)), 1.5);
}

TEST(XmlBench, CompressedStream) {
    const std::string plain = PresetFile(false);
    const std::string packed = Deflated(plain);
    std::vector<uint8_t> output(plain.size());

    const auto deflateOurs = [&] { bench::Keep(Deflated(plain)); };
    const auto deflatePlain = [&] {
        // Holds the capacity on the way in and the packed length on the way out, so it must be set
        // anew for every call.
        uLongf size = output.size();
        ASSERT_EQ(compress2(output.data(), &size, AsBytes(plain).data(), plain.size(), 9), Z_OK);
    };
    bench::Report("zlib_stream_write", bench::Ratio(deflateOurs, deflatePlain), 1.1);

    const auto inflateOurs = [&] {
        RMemoryStream source(AsBytes(packed));
        RZLibStream(source, RZLibStream::Mode::Decompress).ReadRequired(output.data(), std::ssize(output));
    };
    const auto inflatePlain = [&] {
        uLongf size = output.size();
        ASSERT_EQ(uncompress(output.data(), &size, AsBytes(packed).data(), packed.size()), Z_OK);
    };
    bench::Report("zlib_stream_read", bench::Ratio(inflateOurs, inflatePlain), 1.1);
}
