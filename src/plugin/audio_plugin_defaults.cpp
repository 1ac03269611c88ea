/*
 * Keeps a plug-in's defaults (editor size, editor mode and initial settings) in the global
 * configuration. Nothing is cached here: a read loads the whole configuration and picks out one
 * entry, and a change loads it, alters one entry and saves it all again, so the other entries
 * survive. The settings travel through `Store`, which fills an item or applies one depending on
 * the request.
 */
#include <algorithm>

#include "core/entry_guard.h"
#include "core/thread_checks.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "plugin/effect/store_request.h"
#include "plugin/plugin_shell.h"
#include "values/enum_names.h"

namespace {

constexpr const char* kEditorModeKey = "EditorMode";
constexpr const char* kDefaultSettingsTag = "DefaultSettings";
// The writer and the reader of the default settings must pass the same value.
constexpr bool kCompressed = true;

/// The room that the editor leaves for the frame of the host's window.
constexpr int32_t kHostFrameWidth = 31;
constexpr int32_t kMaxEditorHeight = 32767;

// The compact name is part of the key, so plug-ins that share a configuration keep separate sizes.
RString DefaultSizeKey(const RAudioPlugin& plugin) {
    return "DefaultSize" + plugin.GetCompactName();
}

// Returns a copy, because the attribute found belongs to the local `configuration`. An absent
// attribute gives nullopt, which differs from an attribute with empty text.
std::optional<RString> ReadGlobalAttribute(const RString& key) {
    RXmlItem configuration;
    RAudioPlugin::LoadGlobalConfiguration(configuration);
    const RString* text = configuration.FindAttribute(key);
    return text ? std::optional(*text) : std::nullopt;
}

// If `change` throws, the save is not reached and the stored configuration stays as it was.
template <typename Change>
void ChangeGlobalConfiguration(Change change) {
    RXmlItem configuration;
    RAudioPlugin::LoadGlobalConfiguration(configuration);
    change(configuration);
    RAudioPlugin::SaveGlobalConfiguration(configuration);
}

}  // namespace

RSize RAudioPlugin::GetDefaultSize() const {
    RPoint size = RPoint::FromText(ReadGlobalAttribute(DefaultSizeKey(*this)).value_or(RString()));
    // A height outside 1 to 32767 counts as no stored default and gives an empty size.
    if (size.Y < 1 || size.Y > kMaxEditorHeight) return {};
    if (const RPluginShell* shell = GetRunningPluginShell()) {
        // Only the width is limited. With a work area 1920 wide, a stored 2400 x 900 becomes 1889
        // x 900.
        size.X = std::min(size.X, shell->GetWorkArea().GetWidth() - kHostFrameWidth);
    }
    return {size.X, size.Y};
}

void RAudioPlugin::SetDefaultSize(RSize size) {
    R_ASSERT_NOT_AUDIO_THREAD();
    const RString text = RPoint{size.Width, size.Height}.ToText();
    ChangeGlobalConfiguration(
        [&](RXmlItem& configuration) { configuration.SetAttribute(DefaultSizeKey(*this), text); });
}

void RAudioPlugin::SetDefaultSizeToCurrent() {
    R_ASSERT_NOT_AUDIO_THREAD();
    if (const RPluginEditor* editor = GetEditor()) SetDefaultSize(editor->GetSize());
}

void RAudioPlugin::ResetDefaultSize() {
    R_ASSERT_NOT_AUDIO_THREAD();
    ChangeGlobalConfiguration([&](RXmlItem& configuration) { configuration.RemoveAttribute(DefaultSizeKey(*this)); });
}

REditorMode RAudioPlugin::GetEditorMode() const {
    const std::optional<RString> name = ReadGlobalAttribute(kEditorModeKey);
    return name ? REnum<REditorMode>::FromName(*name) : DefaultEditorMode;
}

void RAudioPlugin::SetEditorMode(REditorMode mode) {
    R_ASSERT_NOT_AUDIO_THREAD();
    const RString name = REnum<REditorMode>::GetName(mode);
    ChangeGlobalConfiguration([&](RXmlItem& configuration) { configuration.SetAttribute(kEditorModeKey, name); });
}

void RAudioPlugin::SetDefaultSettingsToCurrent() {
    R_ASSERT_NOT_AUDIO_THREAD();
    RXmlItem settings("Settings");
    // The snapshot is complete before the configuration is loaded, so a failing `Store` changes
    // nothing there.
    Store(RStoreRequest::Save(settings));
    ChangeGlobalConfiguration([&](RXmlItem& configuration) {
        configuration.GetOrCreateSubItem(kDefaultSettingsTag).SetBinaryDataFromItem(settings, kCompressed);
    });
}

bool RAudioPlugin::LoadDefaultSettings() {
    return RGuardEntry("RAudioPlugin::LoadDefaultSettings", [&] {
        RXmlItem configuration;
        LoadGlobalConfiguration(configuration);
        const RXmlItem* stored = configuration.FindSubItem(kDefaultSettingsTag);
        RXmlItem settings;
        // Only complete data is applied, so a damaged entry cannot leave the plug-in with half of
        // its settings.
        if (!stored || !stored->GetXmlData(settings, kCompressed).IsComplete) return false;
        Store(RStoreRequest::Load(settings));
        return true;
    });
}
