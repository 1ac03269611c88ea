#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "presets/preset_shell.h"
#include "support/io/scratch.h"

/// Answers the name prompts from a script; `std::nullopt` stands for Cancel.
class ScriptedPresetShell : public RPresetShell {
public:
    std::deque<std::optional<RString>> Answers;
    /// The text that each prompt began with.
    std::vector<RString> Offered;
    int32_t Repaints = 0;

    bool AskText(const RString& prompt, RString& text, RControl* parent) override;
    void Repaint(RControl& control) override;
};

/// An owner whose whole state is one text, kept in the attribute "Value" and in a sub-item "Band".
class TextPresetOwner : public RObject, public RPresetOwner {
public:
    RString Value = "initial"_s;
    /// The "Value" of every preset taken, in order.
    std::vector<RString> Loaded;
    /// The tag and attribute names of the last preset taken.
    RString LastTag;
    std::vector<RString> LastAttributes;
    bool Refuse = false;

    bool GetPresetName(const RXmlItem& preset, RString& name) override;
    bool SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) override;
    bool LoadPreset(RXmlItem& preset, RControl* parent) override;
};

/// A manager of a kind of its own, "PresetTest" and the test's name, with its owner and shell, in a scratch drive. Its
/// files are removed before and after each test, also where the user data folder is not scratch.
class PresetTest : public ScratchTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes the preset file, creating its folder.
    void WritePresets(std::string_view document);
    /// The preset file as it stands.
    std::unique_ptr<RXmlItem> ReadPresets();
    std::string ReadPresetBytes();
    bool PresetsExist();

    static std::vector<RXmlItem*> PresetsOf(RXmlItem& root);
    /// The "name" of each preset of the file, in the manager's order.
    std::vector<std::string> PresetNames();

    ScriptedPresetShell Shell;
    TextPresetOwner Owner;
    RPresetManagerT<TextPresetOwner> Manager;

private:
    void RemoveFiles();
};

/// `RXmlItem::LoadFromStream` of the text.
std::unique_ptr<RXmlItem> ParseXml(std::string_view document);
