// The preset file: where it lies, how its presets are numbered, and how a second tree is merged into it.

#include <set>

#include "core/exception.h"
#include "core/thread_checks.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/xml_item.h"
#include "io/xml_iterators.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_names.h"

namespace {

using NameSet = std::set<RString, RLessNoCase>;

/// A name for the old file that nothing has taken, or the empty text when every one is taken.
RString FreeNameForOldFile(const RString& old) {
    constexpr int32_t kAttempts = 100;
    for (int32_t attempt = 1; attempt <= kAttempts; ++attempt) {
        const RString suffix = attempt == 1 ? ".old"_s : ".old"_s + RString::Number(attempt);
        RString name = old + suffix;
        if (!RFile::Exists(name)) return name;
    }
    return {};
}

int32_t CountPresets(const RXmlItem& folder) {
    int32_t count = 0;
    for (const RXmlItem& child : folder.SubItems()) {
        if (child.GetName().EqualsNoCase(kPresetTag)) ++count;
        if (child.GetName().EqualsNoCase(kDirectoryTag)) count += CountPresets(child);
    }
    return count;
}

/// A file that breaks off is refused: merged and written back, or deleted as taken over, it would lose the rest.
void LoadWholeFile(RXmlItem& item, const RString& path) {
    if (!item.LoadFromFile(path).IsComplete) RThrowInvalidFileContents(RFileName::ToWindowsForm(path));
}

}  // namespace

RString RPresetManagerBase::GetPresetsFileName() const {
    return KindWord + "presets.xml"_s;
}

RString RPresetManagerBase::GetPresetsFilePath() const {
    const RString root = RFile::GetSystemPath(RSystemPath::UserData);
    RString path = RFileName::Combine(root, GetPresetsFileName());
    const RString old = RFileName::Combine(RFileName::GetDirectory(root), GetPresetsFileName());
    try {
        if (RFile::Exists(old)) {
            int32_t skipped = 0;
            MergePresetsFiles(path, old, 0, &skipped);
            // Presets whose names were taken live on only in the old file, so it stays, under another name.
            if (skipped == 0) {
                RFile::Delete(old);
            } else if (const RString aside = FreeNameForOldFile(old); !aside.IsEmpty()) {
                RFile::Rename(old, aside);
            }
        }
    } catch (...) {
        // Most often there is no new file yet. Both stay as they are, and the next call tries again.
    }
    return path;
}

void RPresetManagerBase::CollectPresets(RXmlItem& folder, std::vector<RXmlItem*>& presets) {
    for (RXmlItem& child : folder.SubItems()) {
        if (child.GetName().EqualsNoCase(kPresetTag)) presets.push_back(&child);
    }
    for (RXmlItem& child : folder.SubItems()) {
        if (child.GetName().EqualsNoCase(kDirectoryTag)) CollectPresets(child, presets);
    }
}

int32_t RPresetManagerBase::SetExchangeIndex(RXmlItem& folder, bool all, const RString& value) {
    int32_t count = 0;
    for (RXmlItem& child : folder.SubItems()) {
        if (child.GetName().EqualsNoCase(kPresetTag) && (all || !child.FindAttribute(kExchangeIndexAttribute))) {
            child.SetAttribute(kExchangeIndexAttribute, value);
            ++count;
        }
    }
    for (RXmlItem& child : folder.SubItems()) {
        if (child.GetName().EqualsNoCase(kDirectoryTag)) count += SetExchangeIndex(child, all, value);
    }
    return count;
}

int32_t RPresetManagerBase::MergePresetTree(RXmlItem& target, const RXmlItem& source, int32_t exchangeIndex) {
    const RString stamp = RString::Number(exchangeIndex);
    // Taken before anything is added, so that two presets of one name in the source both come in.
    NameSet taken;
    std::vector<std::pair<RString, RXmlItem*>> folders;
    for (RXmlItem& child : target.SubItems()) {
        if (child.GetName().EqualsNoCase(kPresetTag)) taken.insert(child.GetRequiredAttribute(kNameAttribute));
        if (child.GetName().EqualsNoCase(kDirectoryTag)) {
            folders.emplace_back(child.GetRequiredAttribute(kFolderNameAttribute), &child);
        }
    }
    const auto findFolder = [&](const RString& name) -> RXmlItem* {
        for (const auto& [folderName, folder] : folders) {
            if (folderName.EqualsNoCase(name)) return folder;
        }
        return nullptr;
    };

    int32_t count = 0;
    const int32_t sourceCount = source.GetSubItemCount();
    for (int32_t index = 0; index < sourceCount; ++index) {
        const RXmlItem& child = source.GetSubItem(index);
        if (!child.GetName().EqualsNoCase(kPresetTag)) continue;
        if (taken.contains(child.GetRequiredAttribute(kNameAttribute))) continue;
        RXmlItem& added = target.AddSubItem(child.GetName());
        added.Assign(child);
        added.SetAttribute(kExchangeIndexAttribute, stamp);
        ++count;
    }
    for (int32_t index = 0; index < sourceCount; ++index) {
        const RXmlItem& child = source.GetSubItem(index);
        if (!child.GetName().EqualsNoCase(kDirectoryTag)) continue;
        if (RXmlItem* folder = findFolder(child.GetRequiredAttribute(kFolderNameAttribute))) {
            count += MergePresetTree(*folder, child, exchangeIndex);
            continue;
        }
        RXmlItem& added = target.AddSubItem(child.GetName());
        added.Assign(child);
        count += SetExchangeIndex(added, true, stamp);
    }
    return count;
}

int32_t RPresetManagerBase::MergePresetsFiles(const RString& targetPath, const RString& sourcePath,
                                              int32_t exchangeIndex, int32_t* skipped) {
    R_ASSERT_NOT_AUDIO_THREAD();
    RXmlItem target;
    RXmlItem source;
    LoadWholeFile(target, targetPath);
    LoadWholeFile(source, sourcePath);
    const int32_t added = MergePresetTree(target, source, exchangeIndex);
    if (skipped) *skipped = CountPresets(source) - added;
    if (added > 0) target.SaveToFile(targetPath, false, "utf-8"_s);
    return added;
}
