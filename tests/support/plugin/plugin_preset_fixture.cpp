/*
 * Binds each test's plug-in to a preset kind made from the test's name, so that a plug-in from
 * `MakeSibling` opens the same file. The scripted shell is installed for the length of the test
 * and answers the name prompt that `AddPreset` brings up.
 */
#include "support/plugin/plugin_preset_fixture.h"

#include "io/file.h"

void PluginPresetTest::SetUp() {
    // Under Wine the user data folder is shared by tests that run side by side.
    KindWord = "PluginTest"_s + RString(testing::UnitTest::GetInstance()->current_test_info()->name());
    Plugin = MakeSibling();
    // The path comes from the plug-in's own manager, so the plug-in must exist by now.
    RemoveFile();
    RPresetShell::Install(&Shell);
}

void PluginPresetTest::TearDown() {
    RPresetShell::Install(nullptr);
    RemoveFile();
}

void PluginPresetTest::RemoveFile() {
    const RString path = Plugin->PresetManager.GetPresetsFilePath();
    if (RFile::Exists(path)) RFile::Delete(path);
}

std::unique_ptr<RKorvaneAudioEffectPlugin> PluginPresetTest::MakeSibling() const {
    std::unique_ptr<RKorvaneAudioEffectPlugin> plugin = MakeTestPlugin();
    plugin->BindPresetManager(KindWord);
    return plugin;
}

void PluginPresetTest::AddPreset(const RString& name) {
    Shell.Answers.emplace_back(name);
    // A fatal failure leaves only this helper; the calling test runs on.
    ASSERT_TRUE(Plugin->PresetManager.AddCurrentPreset());
}

void PluginPresetTest::Block() {
    TestChannels inputs(1, 2, 16), outputs(1, 2, 16);
    Plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 16, true);
}
