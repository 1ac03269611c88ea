/*
 * Checks how settings survive in two configuration files: the one behind the static calls of
 * RPluginConfiguration, and a global one that holds the default size, the editor mode and the
 * default settings. A fixture test starts with a new plug-in and both files deleted, plants a
 * value through a setter or straight into the XML, and reads it back through the getters. Odd
 * texts, damaged settings and a folder standing in a file's place are tried too. The last test
 * stays outside the fixture because it needs a process in which no plug-in has been made yet.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "support/core/printers.h"
#include "support/plugin/test_plugin.h"
#include "support/scratch_folder.h"

namespace {

/// Natively only: the files lie on a drive of this process alone, where other tests cannot see them.
class ConfigurationTest : public testing::Test {
protected:
    // ScratchRoot is called for its effect alone, before anything here asks for a configuration
    // path. The files go last, so that each test begins without them whatever came before.
    void SetUp() override {
        ScratchRoot();
        Plugin = MakeTestPlugin();
        RemoveFiles();
    }
    void TearDown() override { RemoveFiles(); }

    static void RemoveFiles() {
        for (const RString& path : {RPluginConfiguration::GetConfigurationFileName(),
                                    RPluginConfiguration::GetGlobalConfigurationFileName()}) {
            // An empty name is passed over, so a path that cannot be told deletes nothing.
            if (!path.IsEmpty() && RFile::Exists(path)) RFile::Delete(path);
        }
    }

    // Loads, changes and saves, so that the file's other entries stay. The text goes in as it is,
    // past the plug-in's setters, which lets a test plant values that no setter would write.
    static void SetGlobal(const RString& key, const RString& value) {
        RXmlItem configuration;
        RPluginConfiguration::LoadGlobalConfiguration(configuration);
        configuration.SetAttribute(key, value);
        RPluginConfiguration::SaveGlobalConfiguration(configuration);
    }

    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
};

TEST_F(ConfigurationTest, WithoutFilesEverythingHasItsDefault) {
    EXPECT_FALSE(RPluginConfiguration::GetSurround());
    EXPECT_TRUE(RPluginConfiguration::GetConfirmationEnabled());
    EXPECT_FALSE(RPluginConfiguration::GetTabletMode());
    // The result is an optional, so this asks for no stored answer at all, which is not the same
    // as the stored false that later tests compare with std::optional(false).
    EXPECT_FALSE(RPluginConfiguration::GetOnlinePresetExchange());
    EXPECT_EQ(Plugin->GetDefaultSize(), RSize());
    EXPECT_EQ(Plugin->GetEditorMode(), REditorMode::Knobs);
    EXPECT_FALSE(Plugin->LoadDefaultSettings());
}

TEST_F(ConfigurationTest, TheDefaultSizeReadsBothSeparatorsAndRefusesAnOverlongHeight) {
    Plugin->SetDefaultSize({800, 600});
    EXPECT_EQ(Plugin->GetDefaultSize(), (RSize{800, 600}));
    // A refused text gives the same empty size as a missing entry, and it is refused as a whole:
    // "800,40000" does not keep its valid width of 800.
    for (const auto& [text, size] :
         {std::pair{"800;600", RSize{800, 600}}, {"nothing", RSize{}}, {"800,40000", RSize{}}, {"800,0", RSize{}}}) {
        SetGlobal("DefaultSizeTestEffect", text);
        EXPECT_EQ(Plugin->GetDefaultSize(), size) << text;
    }
    Plugin->ResetDefaultSize();
    EXPECT_EQ(Plugin->GetDefaultSize(), RSize());
}

TEST_F(ConfigurationTest, SettersKeepWhatTheyDoNotKnow) {
    // The root's name does not survive: it reads back as Configuration, while the unknown
    // attribute and the child stay, even after SetSurround has rewritten the file.
    RXmlItem configuration("Other");
    configuration.SetAttribute("Unknown", "7");
    configuration.AddSubItem("Kept").SetAttribute("a", "b");
    RPluginConfiguration::SaveConfiguration(configuration);
    RPluginConfiguration::SetSurround(true);

    RXmlItem read;
    RPluginConfiguration::LoadConfiguration(read);
    EXPECT_EQ(read.GetName(), "Configuration");
    EXPECT_EQ(read.GetAttribute("Unknown"), "7");
    EXPECT_EQ(read.GetAttribute("Surround"), "1");
    ASSERT_TRUE(read.FindSubItem("Kept"));
    EXPECT_TRUE(RPluginConfiguration::GetSurround());

    // Only the low byte counts, and for -1 that is 255, which is not zero and so means on.
    read.SetAttribute("Surround", "-1");
    RPluginConfiguration::SaveConfiguration(read);
    EXPECT_TRUE(RPluginConfiguration::GetSurround());

    // Only the number's low byte counts, and the number ends at the first other character.
    for (const auto& [text, on] : {std::pair{"1a", true}, {"256", false}, {"x", false}}) {
        // "1a" gives 1 and is on; 256 is 0x100, whose low byte is 0, so it is off; "x" has no
        // digits and counts as 0.
        read.SetAttribute("Surround", text);
        RPluginConfiguration::SaveConfiguration(read);
        EXPECT_EQ(RPluginConfiguration::GetSurround(), on) << text;
    }

    RPluginConfiguration::SetOnlinePresetExchange(false);
    EXPECT_EQ(RPluginConfiguration::GetOnlinePresetExchange(), std::optional(false));
    RPluginConfiguration::LoadConfiguration(read);
    EXPECT_EQ(read.GetAttribute("OnlinePresetExchange"), "0");
    EXPECT_EQ(read.GetAttribute("Unknown"), "7");
}

TEST_F(ConfigurationTest, TheEditorModeIsReadByName) {
    Plugin->SetEditorMode(REditorMode::Buttons);
    EXPECT_EQ(Plugin->GetEditorMode(), REditorMode::Buttons);
    // The name is matched whatever its case. An unknown name gives Sliders, whereas a missing one
    // gives Knobs, as the first test shows.
    SetGlobal("EditorMode", "knobs");
    EXPECT_EQ(Plugin->GetEditorMode(), REditorMode::Knobs);
    SetGlobal("EditorMode", "Dials");
    EXPECT_EQ(Plugin->GetEditorMode(), REditorMode::Sliders);
}

TEST_F(ConfigurationTest, DefaultSettingsReachTheNextPlugin) {
    Plugin->SetParameter(TestEffect::kOffset, 1.0);
    Plugin->ChannelModeSetting = RChannelMode::Right;
    Plugin->SetDefaultSettingsToCurrent();

    // The new plug-in picks the stored defaults up while it is being made; nothing here calls
    // LoadDefaultSettings.
    auto next = MakeTestPlugin();
    EXPECT_EQ(next->GetParameter(TestEffect::kOffset), 1.0);
    EXPECT_EQ(next->ChannelModeSetting, RChannelMode::Right);
}

TEST_F(ConfigurationTest, AFileThatCannotBeWrittenReachesTheMenu) {
    const RString path = RPluginConfiguration::GetGlobalConfigurationFileName();
    // A folder at the file's own path makes writing fail. It is removed at the end, since TearDown
    // has no call that removes folders.
    RFile::CreateFolder(path);
    EXPECT_THROW(Plugin->SetDefaultSettingsToCurrent(), RException);
    EXPECT_THROW(Plugin->SetEditorMode(REditorMode::Buttons), RException);
    RFile::RemoveFolder(path);
}

TEST_F(ConfigurationTest, AFolderInPlaceOfTheMakersFileReadsAsDefaultsAndStays) {
    const RString path = RPluginConfiguration::GetConfigurationFileName();
    RFile::CreatePath(path);
    EXPECT_TRUE(RPluginConfiguration::GetConfirmationEnabled());
    EXPECT_FALSE(RPluginConfiguration::EnsureOnlinePresetExchange()) << "what the editor asks does not throw";
    EXPECT_TRUE(RFile::IsDirectory(path));
    EXPECT_THROW(RPluginConfiguration::SetOnlinePresetExchange(true), RException) << "what the user asks says why";
    RFile::RemoveFolder(path);

    // With the path free again, the same call can store its default, so the getter now finds false
    // instead of nothing.
    EXPECT_FALSE(RPluginConfiguration::EnsureOnlinePresetExchange());
    EXPECT_EQ(RPluginConfiguration::GetOnlinePresetExchange(), std::optional(false)) << "a file is told the default";
}

TEST_F(ConfigurationTest, DamagedDefaultSettingsLoadNothing) {
    RXmlItem configuration;
    RPluginConfiguration::LoadGlobalConfiguration(configuration);
    // The element exists this time, so the refusal comes from its content and not from its
    // absence, as it does in the first test.
    configuration.GetOrCreateSubItem("DefaultSettings").SetText("0AFFFF");
    RPluginConfiguration::SaveGlobalConfiguration(configuration);
    EXPECT_FALSE(Plugin->LoadDefaultSettings());
}

}  // namespace

namespace {

TEST(ConfigurationBeforeAnyPluginTest, SurroundCanBeChosenBeforeTheMakersFolderExists) {
    ScratchRoot();
    // Both preconditions are asserted, because a plug-in made earlier in the same process would
    // leave nothing to prove. SetSurround then has to manage without the folder, and a plug-in
    // made afterwards groups its channels by kGroupStride.
    ASSERT_EQ(RModule::Get(), nullptr);
    ASSERT_FALSE(RFile::Exists(RFileName::GetDirectory(RPluginConfiguration::GetConfigurationFileName())));
    RPluginConfiguration::SetSurround(true);
    EXPECT_TRUE(RPluginConfiguration::GetSurround());
    EXPECT_EQ(MakeTestPlugin()->ChannelsPerGroup, kGroupStride);
}

}  // namespace
