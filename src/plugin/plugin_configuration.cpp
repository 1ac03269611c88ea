#include "plugin/plugin_configuration.h"

#include "core/exception.h"
#include "io/file.h"
#include "io/module.h"
#include "io/xml_item.h"

namespace {

constexpr const char* kRootTag = "Configuration";

/// Without a folder there is no path either, rather than one relative to the host's working folder.
RString PathIn(const RString& folder, const RString& name) {
    return folder.IsEmpty() ? RString() : RFileName::Combine(folder, name);
}

/// A file that cannot even be named reads as empty too.
void Load(RString (*path)(), RXmlItem& item) {
    try {
        if (item.LoadFromFile(path())) return;
    } catch (const RException&) {
        // Preferences are not worth an error; the defaults serve.
    }
    item.Clear();
    item.SetName(kRootTag);
}

/// Creates the folder when it is missing: nothing else may have made the maker's folder yet, for instance while no
/// module exists.
void Save(const RString& path, RXmlItem& item) {
    item.SetName(kRootTag);
    if (!path.IsEmpty()) RFile::CreatePath(RFileName::GetDirectory(path));
    item.SaveToFile(path);
}

/// Only the low byte of the number counts.
std::optional<bool> ReadSwitch(const RString& key) {
    RXmlItem configuration;
    RPluginConfiguration::LoadConfiguration(configuration);
    const RString* text = configuration.FindAttribute(key);
    if (!text) return std::nullopt;
    return static_cast<int8_t>(text->ToInteger()) != 0;
}

void WriteSwitch(const RString& key, bool on) {
    RXmlItem configuration;
    RPluginConfiguration::LoadConfiguration(configuration);
    configuration.SetAttribute(key, on);
    RPluginConfiguration::SaveConfiguration(configuration);
}

}  // namespace

RString RPluginConfiguration::GetConfigurationFileName() {
    return PathIn(RFile::GetSystemPath(RSystemPath::UserData), "RPluginConfiguration.xml");
}

void RPluginConfiguration::LoadConfiguration(RXmlItem& item) {
    Load(&GetConfigurationFileName, item);
}

void RPluginConfiguration::SaveConfiguration(RXmlItem& item) {
    Save(GetConfigurationFileName(), item);
}

bool RPluginConfiguration::GetSurround() {
    return ReadSwitch("Surround").value_or(false);
}

void RPluginConfiguration::SetSurround(bool surround) {
    WriteSwitch("Surround", surround);
}

bool RPluginConfiguration::GetConfirmationEnabled() {
    return ReadSwitch("ConfirmationEnabled").value_or(true);
}

void RPluginConfiguration::SetConfirmationEnabled(bool enabled) {
    WriteSwitch("ConfirmationEnabled", enabled);
}

std::optional<bool> RPluginConfiguration::GetTabletMode() {
    return ReadSwitch("TabletMode");
}

void RPluginConfiguration::SaveTabletMode(bool tablet) {
    WriteSwitch("TabletMode", tablet);
}

std::optional<bool> RPluginConfiguration::GetOnlinePresetExchange() {
    return ReadSwitch("OnlinePresetExchange");
}

void RPluginConfiguration::SetOnlinePresetExchange(bool enabled) {
    WriteSwitch("OnlinePresetExchange", enabled);
}

bool RPluginConfiguration::EnsureOnlinePresetExchange() {
    if (const std::optional<bool> enabled = GetOnlinePresetExchange()) return *enabled;
    try {
        SetOnlinePresetExchange(false);
    } catch (const RException&) {
        // The preference is not worth an error, and a failed write must not cost the editor its frame.
    }
    return false;
}

RString RPluginConfiguration::GetGlobalConfigurationFileName() {
    const RModule* module = RModule::Get();
    return PathIn(module ? module->GetDataPath() : RString(), "GlobalConfiguration.xml");
}

void RPluginConfiguration::LoadGlobalConfiguration(RXmlItem& item) {
    Load(&GetGlobalConfigurationFileName, item);
}

void RPluginConfiguration::SaveGlobalConfiguration(RXmlItem& item) {
    Save(GetGlobalConfigurationFileName(), item);
}
