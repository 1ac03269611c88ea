/*
 * Loads a preset file, picks presets from it by position, and moves their data to or from the
 * owner through two virtual calls. Reading operations use `TryLoadFile`, where a failed load looks
 * like a file without presets. Changing operations start from `LoadFileForChange`, edit that tree
 * and hand it whole to `WriteFile`, so an exception before that last step leaves the file
 * untouched. Between calls only a position survives, `CurrentIndex`, which is checked against or
 * wrapped into the newly loaded list before use.
 */
#include "presets/preset_manager_base.h"

#include "core/exception.h"
#include "core/library.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/preset_names.h"
#include "presets/preset_shell.h"

RPresetManagerBase::~RPresetManagerBase() {
    // The window may still call into the manager, so it goes first.
    OpenWindow.Reset();
}

void RPresetManagerBase::SetOpenWindow(RObject* window) {
    OpenWindow.Reset();
    // `OwnsWindow` is read here, when the window is handed over: a `unique_ptr` gives the slot
    // ownership, a bare pointer does not.
    OpenWindow = OwnsWindow ? ROwnedSlot(std::unique_ptr<RObject>(window)) : ROwnedSlot(window);
}

// Names

bool RPresetManagerBase::GetPresetName(const RXmlItem& preset, RString& name) {
    const RString* found = preset.FindAttribute(kNameAttribute);
    if (!found) return false;
    name = found->IsEmpty() ? "Unnamed preset"_s : *found;
    return true;
}

bool RPresetManagerBase::AskNewPresetName(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
    R_ASSERT_NOT_AUDIO_THREAD();
    if (keepName) return true;
    RPresetShell* shell = RPresetShell::Get();
    if (!shell) return false;
    // Widened before adding, so that the largest index cannot overflow; index 0 offers "Preset 1".
    RString name = RTranslate("Preset ") + RString::Number(static_cast<int64_t>(index) + 1);
    // A preset is never left without a name: the prompt comes back, empty, until there is one or the user cancels.
    do {
        if (!shell->AskText(RTranslate("Enter name of the new preset"), name, parent)) return false;
    } while (name.IsEmpty());
    preset.SetAttribute(kNameAttribute, name);
    return true;
}

// Using the owner

bool RPresetManagerBase::ApplyPresetData(RXmlItem& preset, RControl* parent) {
    if (!preset.FindAttribute(kCompressedAttribute)) {
        if (!CallOwnerLoad(preset, parent)) return false;
    } else {
        // A packed preset is expanded into a temporary, so the owner never sees the packed text
        // and the element in the tree stays packed. A plain one is handed over directly.
        RXmlItem plain;
        ExpandPresetItem(preset, plain);
        if (!CallOwnerLoad(plain, parent)) return false;
    }
    NotifyApplied();
    return true;
}

void RPresetManagerBase::NotifyApplied() {
    OnChange.Post(ROnNotifyParams(GetOwnerObject()));
    if (RefreshControl) {
        if (RPresetShell* shell = RPresetShell::Get()) shell->Repaint(*RefreshControl);
    }
}

bool RPresetManagerBase::ApplyAt(std::vector<RXmlItem*>& presets, int64_t index, RControl* parent) {
    // Taking 64 bits lets the wrapped, random and caller's indices share this check; -1 and an
    // empty list both end here.
    if (index < 0 || index >= static_cast<int64_t>(presets.size())) return false;
    ApplyPresetData(*presets[static_cast<size_t>(index)], parent);
    // Reached only when applying did not throw, so a preset that fails with an exception leaves
    // the current index as it was.
    CurrentIndex = static_cast<int32_t>(index);
    return true;
}

bool RPresetManagerBase::SwitchPreset(RControl* parent, int32_t step) {
    FileContents file = TryLoadFile();
    const auto count = static_cast<int64_t>(file.Presets.size());
    if (count == 0) return false;
    // A current index from a stored state may be anything, so the sum is taken in 64 bits.
    int64_t index = static_cast<int64_t>(CurrentIndex.load()) + step;
    // The remainder of a negative number would be negative, so a multiple of the count is added
    // first. With 5 presets, index 0 and step -1 give -1, then 499, and 499 % 5 is 4, the last
    // preset.
    if (index < 0) index += count * 100;
    if (index < 0) index = 0;
    // A preset that cannot be applied is stepped past, in the step's direction, so that it never stops the stepping.
    const int64_t direction = step < 0 ? -1 : 1;
    index %= count;
    // Each preset gets at most one try, so a file in which every preset throws ends with false
    // instead of looping forever.
    for (int64_t tried = 0; tried < count; ++tried) {
        try {
            return ApplyAt(file.Presets, index, parent);
        } catch (const RException&) {
            // Adding the count keeps a backward step from 0 in range: with 5 presets, (0 - 1 + 5)
            // % 5 is 4.
            index = (index + direction + count) % count;
        }
    }
    return false;
}

bool RPresetManagerBase::LoadRandomPreset(RControl* parent) {
    FileContents file = TryLoadFile();
    // Also keeps the remainder below from dividing by zero.
    if (file.Presets.empty()) return false;
    return ApplyAt(file.Presets, RLibrary::NextRandom() % file.Presets.size(), parent);
}

int32_t RPresetManagerBase::GetPresetCount() const {
    return static_cast<int32_t>(TryLoadFile().Presets.size());
}

bool RPresetManagerBase::LoadPresetAt(RControl* parent, int32_t index) {
    FileContents file = TryLoadFile();
    return ApplyAt(file.Presets, index, parent);
}

bool RPresetManagerBase::StorePresetAt(RControl* parent) {
    R_ASSERT_NOT_AUDIO_THREAD();
    // What is written back is what was read, so a file that cannot be read whole must not be used.
    const std::unique_ptr<RXmlItem> root = LoadFileForChange(GetDocumentTag());
    std::vector<RXmlItem*> presets;
    CollectPresets(*root, presets);
    const int32_t index = CurrentIndex;
    if (index < 0 || index >= std::ssize(presets)) return false;
    RXmlItem& preset = *presets[static_cast<size_t>(index)];
    const std::unique_ptr<RXmlItem> replacement = MakeReplacement(preset);
    CallOwnerSave(*replacement, static_cast<int32_t>(presets.size()), parent, true);
    // `preset` is an element of `root`, so this assignment is what brings the new state into the
    // tree written next.
    preset.Assign(*replacement);
    WriteFile(*root, true);
    return true;
}

std::unique_ptr<RXmlItem> RPresetManagerBase::MakeReplacement(const RXmlItem& preset) {
    auto replacement = std::make_unique<RXmlItem>(kPresetTag);
    replacement->Assign(preset);
    replacement->RemoveAllSubItems();
    replacement->SetText({});
    // The copy has lost its packed text, so keeping this mark would make `ApplyPresetData` try to
    // expand a plain preset.
    replacement->RemoveAttribute(kCompressedAttribute);
    return replacement;
}

bool RPresetManagerBase::AddCurrentPreset() {
    R_ASSERT_NOT_AUDIO_THREAD();
    const std::unique_ptr<RXmlItem> root = LoadFileForChange(GetDocumentTag());
    RXmlItem& preset = root->AddSubItem(kPresetTag);
    // A cancelled name would leave a nameless preset, which stops packing and every exchange.
    if (!CallOwnerSave(preset, 0, nullptr, false)) return false;
    WriteFile(*root, true);
    return true;
}

// The file

namespace {

void SaveDocument(const RString& path, const RXmlItem& root) {
    const RString folder = RFileName::GetDirectory(path);
    if (!RFile::IsDirectory(folder)) RFile::CreatePath(folder);
    root.SaveToFile(path, false, "utf-8"_s);
}

}  // namespace

std::unique_ptr<RXmlItem> RPresetManagerBase::LoadFile() const {
    auto root = std::make_unique<RXmlItem>(GetDocumentTag());
    root->LoadFromFile(GetPresetsFilePath());
    return root;
}

RPresetManagerBase::FileContents RPresetManagerBase::TryLoadFile() const {
    // `Presets` points into the tree that `Root` owns, so the pointers are good only while this
    // object lives.
    FileContents file;
    try {
        file.Root = LoadFile();
    } catch (const RException&) {
        return file;
    }
    CollectPresets(*file.Root, file.Presets);
    return file;
}

std::unique_ptr<RXmlItem> RPresetManagerBase::LoadFileForChange(const RString& tag) const {
    return ReadFileForChange(GetPresetsFilePath(), tag);
}

std::unique_ptr<RXmlItem> RPresetManagerBase::ReadFileForChange(const RString& path, const RString& tag) {
    auto root = std::make_unique<RXmlItem>(tag);
    if (!RFile::Exists(path)) return root;
    RMemoryStream bytes;
    // The bytes are fetched before parsing so that a file of size zero can be told from a damaged
    // one: the first counts as empty, the second throws.
    RFile::CopyToStream(path, bytes);
    if (bytes.GetSize() == 0) return root;
    bytes.Seek(0);
    if (!root->LoadFromStream(bytes).IsComplete) RThrowInvalidFileContents(RFileName::ToWindowsForm(path));
    return root;
}

void RPresetManagerBase::WriteFile(RXmlItem& root, bool pack) const {
    const RString path = GetPresetsFilePath();
    // Packing changes the caller's tree itself, not a copy.
    if (pack) CompressPresetItems(root);
    SaveDocument(path, root);
}

void RPresetManagerBase::WritePresetFile(const RString& path, RXmlItem& root) {
    R_ASSERT_NOT_AUDIO_THREAD();
    CompressPresetItems(root);
    SaveDocument(path, root);
}
