/*
 * Builds and tears down the format-independent plug-in, sends MIDI to the host and keeps the
 * preset document. The constructor creates the helpers first and then fills the document from the
 * built-in resource; LoadPresetList may replace it later. The preset list points into that
 * document, so it depends on the document staying unchanged.
 */
#include "plugin/audio_plugin.h"

#include "core/exception.h"
#include "core/thread_checks.h"
#include "io/file_stream.h"
#include "io/resource_pack.h"
#include "io/xml_item.h"
#include "plugin/automation/parameter_lookup.h"
#include "plugin/automation/parameter_table.h"
#include "plugin/automation/update_request_thread.h"
#include "plugin/effect/store_request.h"
#include "plugin/plugin_shell.h"
#include "plugin/processing/audio_path.h"

namespace {

// The upper four bits of a MIDI status byte give the kind of message, the lower four the channel.
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr double kMaxVelocity = 127.0;

/// A stream that holds no document leaves it empty.
void LoadPresetDocument(RXmlItem& document, RStream& stream) {
    try {
        if (document.LoadFromStream(stream)) return;
    } catch (const RException&) {
        // A plug-in works without presets.
    }
    // Reached after a refusal as well as an exception, so a partly read document does not remain.
    document.Clear();
}

}  // namespace

RAudioPlugin::RAudioPlugin()
    : Audio(std::make_unique<AudioPath>()),
      Parameters(std::make_unique<RParameterTable>()),
      Lookup(std::make_unique<RParameterLookup>(*this)),
      AutomationUpdateThread(std::make_unique<AutomationUpdateRequestThread>()),
      PluginPresetDocument(std::make_unique<RXmlItem>()) {
    // All surround channels start enabled; a loaded state may switch single ones off.
    for (std::atomic<bool>& enabled : SurroundChannelsEnable) enabled = true;
    LoadBuiltInPresets();
}

RAudioPlugin::~RAudioPlugin() {
    DestroyEditor();
}

RString RAudioPlugin::GetCompactName() const {
    RString compact;
    for (const char16_t character : Name) {
        // Drops every character up to the blank, so "My EQ 2" becomes "MyEQ2". A no-break space is
        // above it and stays.
        if (character > u' ') compact += character;
    }
    return compact;
}

void RAudioPlugin::Store(const RStoreRequest& request) {
    if (!request.IsSaving()) RepaintEditor();
}

// Part of the documented interface of `RAudioPlugin`; the product does not call it.
void RAudioPlugin::SendNote(int32_t offset, uint8_t channel, uint8_t note, double velocity, bool on) {
    // A note-on for channel 2 gives 0x92. The channel must lie within 0 to 15, or it would alter
    // the kind of message.
    const auto status = static_cast<uint8_t>((on ? kNoteOn : kNoteOff) | channel);
    // Velocity runs from 0 to 1 and is cut to a whole number: 0.5 gives 63.
    SendMIDIEvent(offset, {status, note, static_cast<uint8_t>(velocity * kMaxVelocity), 1});
}

void RAudioPlugin::SendMIDIEvent(int32_t offset, const RMIDIMessage& message) {
    // Without a host adapter the message is dropped.
    if (HostAdapter) HostAdapter->GenerateMIDIEvent(offset, message);
}

void RAudioPlugin::LoadBuiltInPresets() {
    const RModule* module = RModule::Get();
    const RResource* presets = module ? module->GetResources().FindResource("rpresets") : nullptr;
    // Without a module or the resource, the document stays empty.
    if (presets) LoadPresetDocument(*PluginPresetDocument, *presets->Open());
}

void RAudioPlugin::LoadPresetList(const RString& path) {
    R_ASSERT_NOT_AUDIO_THREAD();
    try {
        // A file that cannot be opened throws before the document is touched. One that opens but
        // holds no document empties it.
        RStdFileStream file(path, RFileMode::Read);
        LoadPresetDocument(*PluginPresetDocument, file);
    } catch (const RException&) {
        // There is no file to replace the present document.
    }
}

std::vector<const RXmlItem*> RAudioPlugin::GetPluginPresetList() const {
    std::vector<const RXmlItem*> presets;
    for (const RXmlItem& item : PluginPresetDocument->SubItems()) {
        // Only direct sub-items are looked at, in any letter case. The pointers last until the
        // document is loaded again.
        if (item.GetName().EqualsNoCase("preset")) presets.push_back(&item);
    }
    return presets;
}
