/*
 * Checks which presets a plug-in lists after LoadPresetList has read a file. The tests write small
 * XML documents into a scratch folder, load them and look at the resulting list. A file that can
 * be read replaces the list, a missing one leaves it alone, and one without any element empties
 * it.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "io/file_stream.h"
#include "io/xml_item.h"
#include "support/plugin/test_plugin.h"
#include "support/scratch_folder.h"

namespace {

std::vector<RString> NamesOf(const std::vector<const RXmlItem*>& presets) {
    std::vector<RString> names;
    for (const RXmlItem* preset : presets) names.push_back(preset->GetAttribute("name"));
    return names;
}

// Only the presets at the top of the document are listed; those in folders are not.
TEST(PresetListTest, ListsTheTopLevelPresetsOfTheFileAndKeepsThemWhenTheFileIsMissing) {
    ScratchFolder folder;
    auto plugin = MakeTestPlugin();
    EXPECT_TRUE(plugin->GetPluginPresetList().empty());

    RXmlItem document("presets");
    document.AddSubItem("preset").SetAttribute("name", "First");
    document.AddSubItem("folder").AddSubItem("preset").SetAttribute("name", "Nested");
    // Tag names are matched whatever their case, so this one is listed, in document order.
    document.AddSubItem("PRESET").SetAttribute("name", "Second");
    const RString path = folder / "presets.xml";
    document.SaveToFile(path);

    plugin->LoadPresetList(path);
    const std::vector<RString> listed = {"First", "Second"};
    EXPECT_EQ(NamesOf(plugin->GetPluginPresetList()), listed);

    plugin->LoadPresetList(folder / "missing.xml");
    EXPECT_EQ(NamesOf(plugin->GetPluginPresetList()), listed);

    // This file does load but has no preset at its top, so the old list goes, unlike after the
    // missing file.
    RXmlItem folders("presets");
    folders.AddSubItem("folder").AddSubItem("preset").SetAttribute("name", "Nested");
    folders.SaveToFile(path);
    plugin->LoadPresetList(path);
    EXPECT_TRUE(plugin->GetPluginPresetList().empty());
}

TEST(PresetListTest, AFileWithoutAnElementEmptiesTheList) {
    ScratchFolder folder;
    auto plugin = MakeTestPlugin();
    RXmlItem document("presets");
    document.AddSubItem("preset").SetAttribute("name", "First");
    const RString path = folder / "presets.xml";
    document.SaveToFile(path);
    plugin->LoadPresetList(path);
    // The list must hold something first, or finding it empty at the end would prove nothing.
    ASSERT_EQ(plugin->GetPluginPresetList().size(), 1u);

    {
        // The stream lives only in this block, so it is destroyed before the plug-in opens the
        // same path.
        RStdFileStream file(path, RFileMode::Create);
        constexpr std::string_view kNoElement = "<?xml version=\"1.0\"?>";
        file.Write(kNoElement.data(), static_cast<int32_t>(kNoElement.size()));
    }
    plugin->LoadPresetList(path);
    EXPECT_TRUE(plugin->GetPluginPresetList().empty());
}

}  // namespace
