/*
 * Keeps the settings slots and exchanges them with the live settings, the host's state and the
 * clipboard. The live settings belong to CurrentSlot, whose stored copy may be out of date until
 * SaveCurrentSettingsSlot renews it; a switch therefore saves before it loads. Slots and their
 * numbers change under the processing lock. Program changes arrive on the audio thread and are
 * posted, so the switch itself runs on the GUI thread.
 */
#include "plugin/adapter/korvane_plugin.h"

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/thread_checks.h"
#include "io/clipboard.h"
#include "plugin/effect/store_request.h"
#include "plugin/plugin_shell.h"

namespace {

/// Names both the clipboard format and the element in it.
constexpr const char* kClipboardName = "RAudioPluginSettings";

// Takes 64 bits so that a number from a file is checked before it is narrowed; 4294967296 would
// otherwise pass as slot 0.
bool IsSlot(int64_t slot) {
    return slot >= 0 && slot < RKorvaneAudioEffectPlugin::kSettingsSlotCount;
}

RString SlotTag(int32_t slot) {
    return "Preset" + RString::Number(slot);
}

}  // namespace

RKorvaneAudioEffectPlugin::RKorvaneAudioEffectPlugin() {
    DefaultEditorMode = REditorMode::Knobs;
    OnProgramChange.Connect(this, [this](const ROnItemParams<int32_t>& slot) { SwitchSettingsSlot(slot.Item); });
}

RKorvaneAudioEffectPlugin::~RKorvaneAudioEffectPlugin() {
    // The editor refers to this class, so it must go before this class's members do. The base
    // destructor would be too late.
    DestroyEditor();
}

void RKorvaneAudioEffectPlugin::Initialize(const RString& name, const RString& vendor, RPluginEntry effectInterface,
                                           RSize minimalEditorSize) {
    RAudioEffectPluginToAudioPluginAdapter::Initialize(name, vendor, effectInterface, minimalEditorSize);
    CurrentSlot = 0;
    // Slot 0 takes the live settings and slots 1 to 7 copy it, so a switch to an unused slot loads
    // the initial settings.
    SaveCurrentSettingsSlot();
    for (int32_t slot = 1; slot < kSettingsSlotCount; ++slot) Slots[slot].Assign(Slots[0]);
}

std::unique_ptr<RPluginEditor> RKorvaneAudioEffectPlugin::NewEditor() {
    return RPluginShell::Get()->NewEditor(*this);
}

void RKorvaneAudioEffectPlugin::SwitchSettingsSlot(int32_t slot) {
    RGuardEntry("OnChangePreset", [&] {
        // A slot out of range is ignored here, whereas AdoptSettingsSlot and ReadSettingsSlot
        // throw.
        if (!IsSlot(slot) || slot == CurrentSlot) return;
        {
            const ExclusiveLocker locks(*this);
            // Must precede the exchange, because it writes to whichever slot is current. Going
            // from 0 to 3 saves into slot 0, makes 0 the previous slot and loads slot 3; in the
            // other order slot 3 would be overwritten.
            SaveCurrentSettingsSlot();
            PreviousSlot = CurrentSlot.exchange(slot);
            AnnounceSlot();
            StoreSettingsLocked(RStoreRequest::Load(Slots[slot]));
        }
        // StoreSettingsLocked does not repaint, so that is done here, after the locks are
        // released.
        RepaintEditor();
        SendAllAutomation();
    });
}

void RKorvaneAudioEffectPlugin::SaveCurrentSettingsSlot() {
    const RSynchronizer::Locker lock(ProcessingLock);
    RXmlItem& settings = Slots[CurrentSlot];
    // Values at their default may be left out of a save, so old keys must go first or they would
    // come back at the next load.
    settings.Clear();
    StoreSettingsLocked(RStoreRequest::Save(settings));
}

void RKorvaneAudioEffectPlugin::AdoptSettingsSlot(int32_t slot) {
    if (!IsSlot(slot)) RThrow("Index out of range.");
    {
        // The lock keeps the number from changing while another thread saves into or switches the
        // current slot.
        const RSynchronizer::Locker lock(ProcessingLock);
        CurrentSlot = slot;
    }
    AnnounceSlot();
}

void RKorvaneAudioEffectPlugin::ReadSettingsSlot(int32_t slot, RXmlItem& settings) {
    if (!IsSlot(slot)) RThrow("Index out of range.");
    const RSynchronizer::Locker lock(ProcessingLock);
    // For the current slot this may lag behind the live settings; calling SaveCurrentSettingsSlot
    // first brings it up to date.
    settings.Assign(Slots[slot]);
}

void RKorvaneAudioEffectPlugin::AnnounceSlot() {
    // The listeners read the slot when they run, so one waiting announcement serves every later change: a thread that
    // loads states without pause must not flood the GUI thread.
    if (OnSettingsSlotChanged.HasPosted()) return;
    if (OnSettingsSlotChanged.Post({this})) WakeGuiThread();
}

void RKorvaneAudioEffectPlugin::ProcessProgramChange(int32_t offset, double time, uint8_t channel, uint8_t program) {
    RAudioEffectPluginToAudioPluginAdapter::ProcessProgramChange(offset, time, channel, program);
    if (!OnSettingsSlotChanged.HasHandlers()) return;
    // Program 10 selects slot 2. Posting keeps the settings load and its locks off the audio
    // thread.
    OnProgramChange.Post({this, program % kSettingsSlotCount});
    WakeGuiThread();
}

void RKorvaneAudioEffectPlugin::StorePluginKeys(const RStoreRequest& request) {
    RXmlItem& item = request.Item;
    if (request.IsSaving()) {
        item.SetAttribute("AGC", AutoGainEnabled.load());
        SaveSlots(item);
    } else {
        // A state without this key leaves the switch as it is.
        if (const RString* autoGain = item.FindAttribute("AGC")) AutoGainEnabled = autoGain->ToInteger() != 0;
        // Sets CurrentSlot before Store loads the item's own keys, so those live settings belong
        // to the slot that was current at the save.
        LoadSlots(item);
    }
    RAudioEffectPluginToAudioPluginAdapter::StorePluginKeys(request);
}

/// The current slot has no sub-item: its settings are the item's own keys.
void RKorvaneAudioEffectPlugin::SaveSlots(RXmlItem& item) {
    item.SetAttribute("PresetIndex", CurrentSlot.load());
    for (int32_t slot = 0; slot < kSettingsSlotCount; ++slot) {
        if (slot == CurrentSlot) continue;
        RXmlItem& stored = item.GetOrCreateSubItem(SlotTag(slot));
        stored.Assign(Slots[slot]);
        // Set after Assign so that the tag holds whatever name the slot's item had; LoadSlots
        // searches by it.
        stored.SetName(SlotTag(slot));
    }
}

void RKorvaneAudioEffectPlugin::LoadSlots(const RXmlItem& item) {
    const RString* index = item.FindAttribute("PresetIndex");
    // A missing or invalid index keeps the present slot.
    if (index && IsSlot(index->ToInteger())) CurrentSlot = static_cast<int32_t>(index->ToInteger());
    for (int32_t slot = 0; slot < kSettingsSlotCount; ++slot) {
        const RXmlItem* stored = item.FindSubItem(SlotTag(slot));
        // The current slot normally has no sub-item, so its copy stays old until the next save
        // into it. Leaving the slot makes that save.
        if (stored) Slots[slot].Assign(*stored);
    }
    AnnounceSlot();
}

void RKorvaneAudioEffectPlugin::SetOnlinePresetExchange(bool enabled) {
    // Comes first because it throws when the configuration cannot be written, which leaves the
    // address unchanged.
    RPluginConfiguration::SetOnlinePresetExchange(enabled);
    PresetManager.ExchangeURL = enabled ? RPresetManagerBase::GetExchangeEndpoint() : RString();
}

void RKorvaneAudioEffectPlugin::CopySettings() {
    R_ASSERT_GUI_THREAD();
    RXmlItem settings(kClipboardName);
    // Only the settings are copied; the other slots, the bypass and the automatic gain's switch
    // stay out.
    StoreSettings(RStoreRequest::Save(settings));
    settings.SaveToClipboard(RClipboard::RegisterFormat(kClipboardName));
}

bool RKorvaneAudioEffectPlugin::PasteSettings() {
    R_ASSERT_GUI_THREAD();
    RXmlItem settings;
    const bool whole = RGuardEntry("OnPasteSettings", [&] {
        return settings.LoadFromClipboard(RClipboard::RegisterFormat(kClipboardName)).IsComplete;
    });
    // Also reached when reading the clipboard failed. The data went into a local item, so the live
    // settings are untouched.
    if (!whole) return false;
    StoreSettings(RStoreRequest::Load(settings));
    // As after a slot switch: the host must learn the pasted values, or its lanes and its next save keep the old ones.
    SendAllAutomation();
    return true;
}
