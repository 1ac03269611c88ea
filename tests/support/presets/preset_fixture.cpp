/*
 * Supplies a preset manager with a scripted shell and a plain owner, so that tests can drive it
 * without windows. The manager asks the shell for names and the owner to save or load, and both
 * record what they were given. The fixture clears the preset files around each test and offers
 * ways to write and read them past the manager.
 */
#include "support/presets/preset_fixture.h"

#include "io/file.h"
#include "io/file_name.h"
#include "support/io/bytes.h"

bool ScriptedPresetShell::AskText(const RString&, RString& text, RControl*) {
    // Recorded before the answer is looked up, so cancelled prompts count too.
    Offered.push_back(text);
    // A script that has run out acts like Cancel and leaves `text` as it was.
    if (Answers.empty()) return false;
    const std::optional<RString> answer = Answers.front();
    Answers.pop_front();
    if (!answer) return false;
    text = *answer;
    return true;
}

void ScriptedPresetShell::Repaint(RControl&) {
    ++Repaints;
}

bool TextPresetOwner::GetPresetName(const RXmlItem& preset, RString& name) {
    return RPresetManagerBase::GetPresetName(preset, name);
}

bool TextPresetOwner::SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
    // The name comes first: when the prompt is cancelled, nothing of the value is written into the
    // preset.
    if (!RPresetManagerBase::AskNewPresetName(preset, index, parent, keepName)) return false;
    preset.SetAttribute("Value"_s, Value);
    preset.AddSubItem("Band"_s).SetText(Value);
    return true;
}

bool TextPresetOwner::LoadPreset(RXmlItem& preset, RControl*) {
    // A refusal leaves the record of the last preset taken untouched.
    if (Refuse) return false;
    Loaded.push_back(preset.GetAttribute("Value"_s));
    LastTag = preset.GetName();
    LastAttributes.clear();
    for (const RAttribute& attribute : preset.GetAttributes()) LastAttributes.push_back(attribute.Name);
    return true;
}

void PresetTest::SetUp() {
    ScratchTest::SetUp();
    Manager.Owner = &Owner;
    // Under Wine the user data folder is shared by tests that run side by side.
    Manager.KindWord = "PresetTest"_s + RString(testing::UnitTest::GetInstance()->current_test_info()->name());
    RPresetShell::Install(&Shell);
    // The file names derive from `KindWord`, so this has to follow its assignment.
    RemoveFiles();
}

void PresetTest::TearDown() {
    // The files go while the shell and the scratch drive are still in place, in the reverse order
    // of `SetUp`.
    RemoveFiles();
    RPresetShell::Install(nullptr);
    ScratchTest::TearDown();
}

void PresetTest::RemoveFiles() {
    const RString root = RFile::GetSystemPath(RSystemPath::UserData);
    const RString name = Manager.GetPresetsFileName();
    // Covers three places: the user data folder, the folder above it, and an ".old" copy in that
    // upper folder.
    for (const RString& path : {RFileName::Combine(root, name), RFileName::Combine(RFileName::GetDirectory(root), name),
                                RFileName::Combine(RFileName::GetDirectory(root), name + ".old"_s)}) {
        if (RFile::Exists(path)) RFile::Delete(path);
    }
}

void PresetTest::WritePresets(std::string_view document) {
    const RString path = Manager.GetPresetsFilePath();
    RFile::CreatePath(RFileName::GetDirectory(path));
    WriteFile(path, document);
}

std::unique_ptr<RXmlItem> PresetTest::ReadPresets() {
    auto root = std::make_unique<RXmlItem>();
    root->LoadFromFile(Manager.GetPresetsFilePath());
    return root;
}

std::string PresetTest::ReadPresetBytes() {
    return ReadFile(Manager.GetPresetsFilePath());
}

bool PresetTest::PresetsExist() {
    return RFile::Exists(Manager.GetPresetsFilePath());
}

std::vector<RXmlItem*> PresetTest::PresetsOf(RXmlItem& root) {
    std::vector<RXmlItem*> presets;
    // The pointers lead into `root`'s tree, so `root` must outlive the result.
    RPresetManagerBase::CollectPresets(root, presets);
    return presets;
}

std::vector<std::string> PresetTest::PresetNames() {
    // Kept in a local until the loop ends, because the collected presets belong to this tree.
    const std::unique_ptr<RXmlItem> root = ReadPresets();
    std::vector<std::string> names;
    for (const RXmlItem* preset : PresetsOf(*root)) names.push_back(preset->GetAttribute("name"_s).ToUtf8());
    return names;
}

std::unique_ptr<RXmlItem> ParseXml(std::string_view document) {
    auto root = std::make_unique<RXmlItem>();
    RMemoryStream stream = StreamOf(document);
    root->LoadFromStream(stream);
    return root;
}
