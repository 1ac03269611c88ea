/*
 * Saves and loads the plug-in's state as attributes of an XML item, with one function per group of
 * keys serving both directions. Store handles the whole state: plug-in keys first, then settings.
 * StoreSettings handles the settings alone, for presets and the clipboard. A load ends by
 * preparing processing anew, so the channel mode must have been read by then. Both entry points
 * take the locks, and StoreSettingsLocked relies on its caller for them.
 */
#include <algorithm>
#include <type_traits>
#include <utility>

#include "core/thread_checks.h"
#include "io/xml_item.h"
#include "plugin/adapter/effect_adapter.h"
#include "plugin/effect/audio_effect_plugin.h"
#include "values/enum_names.h"

namespace {

using EffectAdapter = RAudioEffectPluginToAudioPluginAdapter;

/// The last version whose state did not name its version.
constexpr int32_t kUnnamedVersion = 0x050300;

/// Surround is only offered to a plug-in with at least these channels in a group.
constexpr int32_t kLeastSurroundChannels = 3;

// These two overloads are only declared. They serve inside decltype to find the number type held
// by an atomic or a live value.
template <typename T>
T NumberTypeOf(const std::atomic<T>&);
template <typename T>
T NumberTypeOf(const RLiveValue<T>&);

/// A key that is written only when its value differs from `absent`, which is what a missing key loads as. `Shared` is
/// an atomic or a live value.
template <typename Shared, typename T = decltype(NumberTypeOf(std::declval<Shared&>()))>
void StoreUnlessAbsent(const RStoreRequest& request, const RString& key, Shared& value,
                       std::type_identity_t<T> absent = {}) {
    if (!request.IsSaving()) {
        // A missing key assigns too, so nothing of the earlier state survives a load.
        // MaxLFOBlockSize, for example, is not written at 256, and its missing key loads as 256.
        const RString* text = request.Item.FindAttribute(key);
        value = text ? static_cast<T>(text->ToInteger()) : absent;
    } else if (const T current = value; current != absent) {
        request.Item.SetAttribute(key, current);
    }
}

/// The same for a number that a damaged file may give outside `lowest` to `highest`: it loads within them.
void StoreWithin(const RStoreRequest& request, const RString& key, RLiveValue<int32_t>& value, int32_t lowest,
                 int32_t highest) {
    if (request.IsSaving()) {
        StoreUnlessAbsent(request, key, value);
        return;
    }
    const RString* text = request.Item.FindAttribute(key);
    // Clamping happens in 64 bits, before the narrowing. With a range of 0 to 15, 4294967297
    // becomes 15, where narrowing first would have turned it into 1.
    value = text ? static_cast<int32_t>(std::clamp<int64_t>(text->ToInteger(), lowest, highest)) : 0;
}

/// Holds the locks that a store needs: a save only keeps the blocks out, a load everything.
class StoreLocker {
public:
    // A null lock stands for one that is not taken, so a save leaves the editor and parameter
    // locks free for other threads.
    StoreLocker(RAudioPlugin& plugin, const RStoreRequest& request)
        : Processing(plugin.ProcessingLock),
          Editor(request.IsSaving() ? nullptr : &plugin.EditorLock),
          Parameter(request.IsSaving() ? nullptr : &plugin.ParameterLock) {}

private:
    // Members are initialised in the order of declaration, which gives the plug-in's lock order:
    // processing, editor, parameter. Another order could deadlock with a thread that holds
    // ExclusiveLocker.
    RSynchronizer::Locker Processing, Editor, Parameter;
};

}  // namespace

void EffectAdapter::Store(const RStoreRequest& request) {
    {
        const StoreLocker locks(*this, request);
        // The keys go first because loading the settings ends in InitProcessing, which puts the
        // channel mode read here into effect.
        StorePluginKeys(request);
        StoreSettingsLocked(request);
    }
    // Runs after the locks are released; on a load it has the editor repainted.
    RAudioPlugin::Store(request);
}

// Leaves out the version, channel mode, bypass and MIDI switches, so loading a preset does not
// change them.
void EffectAdapter::StoreSettings(const RStoreRequest& request) {
    {
        const StoreLocker locks(*this, request);
        StoreSettingsLocked(request);
    }
    RAudioPlugin::Store(request);
}

// The caller holds the processing lock for a save and all three locks for a load.
void EffectAdapter::StoreSettingsLocked(const RStoreRequest& request) {
    if (request.IsSaving()) {
        Effect->SaveSettings(request.Item);
    } else {
        Effect->LoadSettings(request.Item);
    }
    MIDIControl.StoreControllers(request, *this);
    StoreCurrentPresetIndex(request);
    // A save changes nothing in the plug-in, so it needs no new preparation, which would take
    // locks that a save does not hold.
    if (request.IsSaving()) return;
    // The loaded values apply at once in the next block instead of being ramped to.
    RequestSnap();
    InitProcessing();
}

void EffectAdapter::StoreCurrentPresetIndex(const RStoreRequest& request) {
    if (request.IsSaving()) {
        // A missing index on a load keeps the present one, unlike the keys that fall back to a
        // default.
        request.Item.SetAttribute("CurrentPresetIndex", PresetManager.CurrentIndex.load());
    } else if (const RString* index = request.Item.FindAttribute("CurrentPresetIndex")) {
        // Any number: the manager checks it against the file when it steps from there.
        PresetManager.CurrentIndex = static_cast<int32_t>(index->ToInteger());
    }
}

void EffectAdapter::StorePluginKeys(const RStoreRequest& request) {
    if (request.IsSaving()) {
        request.Item.SetAttribute("Version", Version);
    } else {
        const RString* text = request.Item.FindAttribute("Version");
        Version = text ? static_cast<int32_t>(text->ToInteger()) : kUnnamedVersion;
    }
    StoreChannelMode(request);
    StoreMIDIControl(request);
    StoreUnlessAbsent(request, "Bypass", BypassFlag);
    StoreUnlessAbsent(request, "MaxLFOBlockSize", MaxLFOBlockSize, kDefaultMaxLFOBlockSize);
}

void EffectAdapter::StoreChannelMode(const RStoreRequest& request) {
    RXmlItem& item = request.Item;
    if (request.IsSaving()) {
        item.SetAttribute("ChannelMode", REnum<RChannelMode>::GetName(ChannelModeSetting));
    } else if (const RString* name = item.FindAttribute("ChannelMode")) {
        ChannelModeSetting = REnum<RChannelMode>::FromName(*name);
    }
    // The channel list is stored only with the surround mode. In any other mode the switches keep
    // their values, and a save does not mention them.
    if (ChannelModeSetting == RChannelMode::Surround) StoreSurroundChannels(request);

    // Earlier versions had only this switch.
    if (const RString* surround = request.IsSaving() ? nullptr : item.FindAttribute("EnableSurroundProcessing")) {
        // When this key is present it overrides ChannelMode: 1 selects surround, 0 selects
        // LeftRight.
        ChannelModeSetting = surround->ToInteger() != 0 ? RChannelMode::Surround : RChannelMode::LeftRight;
    }
    // Checked last, so it covers the mode from either key. A surround state loaded into a plug-in
    // with 2 channels per group ends as LeftRight.
    if (ChannelModeSetting == RChannelMode::Surround && ChannelsPerGroup < kLeastSurroundChannels) {
        ChannelModeSetting = RChannelMode::LeftRight;
    }
}

void EffectAdapter::StoreSurroundChannels(const RStoreRequest& request) {
    const RString key = "SurroundChannelsEnable";
    if (request.IsSaving()) {
        RString digits;
        // One digit per channel, in channel order: "110..." means that channels 0 and 1 are on and
        // channel 2 is off.
        for (const std::atomic<bool>& enabled : SurroundChannelsEnable) digits += enabled ? u'1' : u'0';
        request.Item.SetAttribute(key, digits);
        return;
    }
    const RString digits = request.Item.GetAttribute(key);
    // Digits beyond the array are ignored, and channels beyond a short text keep their values:
    // "10" sets channels 0 and 1 only.
    for (int32_t channel = 0; channel < std::min(digits.GetLength(), kGroupStride); ++channel) {
        SurroundChannelsEnable[channel] = digits[channel] != u'0';
    }
}

void EffectAdapter::StoreMIDIControl(const RStoreRequest& request) {
    StoreUnlessAbsent(request, "ControllersEnabled", MIDIControl.ControllersEnabled);
    StoreUnlessAbsent(request, "NoteControllersEnabled", MIDIControl.NoteControllersEnabled);

    // On a load a missing sub-item is created without keys, so the controller loads as disabled,
    // with controller 0 and channel 0.
    const RStoreRequest trigger{request.Mode, request.Item.GetOrCreateSubItem("PreviousNextPresetController")};
    RMIDIControlSettings::PresetController& preset = MIDIControl.PreviousNextPreset;
    StoreUnlessAbsent(trigger, "Enabled", preset.Enabled);
    StoreWithin(trigger, "Controller", preset.Controller, 0, kLastController);
    StoreWithin(trigger, "Channel", preset.Channel, 0, RMIDIMapping::kLastChannel);
}

bool EffectAdapter::GetPresetName(const RXmlItem& preset, RString& name) {
    return RPresetManagerBase::GetPresetName(preset, name);
}

bool EffectAdapter::SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
    R_ASSERT_GUI_THREAD();
    // The name comes first, so a cancelled dialog returns before any settings are written into the
    // preset.
    if (!RPresetManagerBase::AskNewPresetName(preset, index, parent, keepName)) return false;
    StoreSettings(RStoreRequest::Save(preset));
    return true;
}

bool EffectAdapter::LoadPreset(RXmlItem& preset, RControl* /*parent*/) {
    StoreSettings(RStoreRequest::Load(preset));
    // The host is told once StoreSettings has released its locks, so that it learns the values the
    // preset brought.
    SendAllAutomation();
    return true;
}
