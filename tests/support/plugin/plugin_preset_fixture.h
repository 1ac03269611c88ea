#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/plugin/test_plugin.h"
#include "support/presets/preset_fixture.h"
#include "support/scratch_folder.h"

/// A test plug-in whose presets lie in a file of their own, named after the test and removed before and after it, with
/// a shell that names the presets that the user adds.
class PluginPresetTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Stores the plug-in's present settings as a new preset, as the user does with "Add".
    void AddPreset(const RString& name);
    /// A plug-in of the same kind, whose presets are the same file.
    std::unique_ptr<RKorvaneAudioEffectPlugin> MakeSibling() const;
    /// One block of silence.
    void Block();

    /// Mounts the drive of the native build, on which the user's data folder lies.
    ScratchFolder Scratch;
    ScriptedPresetShell Shell;
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    /// Of the plug-in's presets.
    RString KindWord;

private:
    void RemoveFile();
};
