#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/owned.h"
#include "io/xml_item.h"
#include "plugin/adapter/effect_adapter.h"

/// The class of every plug-in that a host gets. It adds what all of the maker's products share: eight settings slots,
/// copying and pasting of settings, the automatic gain's switch in the state, and the editor.
class RKorvaneAudioEffectPlugin : public RAudioEffectPluginToAudioPluginAdapter {
public:
    static constexpr int32_t kSettingsSlotCount = 8;
    /// What the user calls each slot.
    static constexpr std::array<const char*, kSettingsSlotCount> kSettingsSlotNames = {"A", "B", "C", "D",
                                                                                       "E", "F", "G", "H"};

    RKorvaneAudioEffectPlugin();
    ~RKorvaneAudioEffectPlugin() override;

    /// Every slot starts with the initial settings.
    void Initialize(const RString& name, const RString& vendor, RPluginEntry effectInterface,
                    RSize minimalEditorSize) override;

    // The settings slots. The live settings belong to the current one. Only the two getters may be called under the
    // editor or the parameter lock.

    int32_t GetCurrentSettingsSlot() const { return CurrentSlot; }
    /// Negative until the first switch.
    int32_t GetPreviousSettingsSlot() const { return PreviousSlot; }

    /// Keeps the live settings in the current slot, loads those of `slot` and tells the host. Never throws.
    void SwitchSettingsSlot(int32_t slot);
    /// Keeps the live settings in the current slot.
    void SaveCurrentSettingsSlot();
    /// Makes `slot` current without a switch: the live settings become its own, and what it kept is given up. The
    /// previous slot stays as it was.
    void AdoptSettingsSlot(int32_t slot);
    /// Copies what was last kept in `slot`.
    void ReadSettingsSlot(int32_t slot, RXmlItem& settings);

    /// Posted after a switch or a load. The editor's slot selector listens to it.
    REvent<> OnSettingsSlotChanged;

    /// Has the GUI thread switch to the slot `program` modulo 8, provided that there is a slot selector. Audio thread.
    void ProcessProgramChange(int32_t offset, double time, uint8_t channel, uint8_t program) override;

    /// Both work between instances, also of different processes. GUI thread.
    void CopySettings();
    /// Loads the settings into the current slot and reports every value to the host. False, and nothing changes,
    /// when the clipboard holds no whole settings.
    bool PasteSettings();

    /// Keeps the user's choice for every instance, and starts or stops the exchange of this plug-in's presets. Throws
    /// when the configuration cannot be written; the exchange then stays as it was.
    void SetOnlinePresetExchange(bool enabled);

    /// The editor's main menu, with what runs its commands. A new one replaces it; it goes with the plug-in, after the
    /// editor. The plug-in rather than the editor keeps it, since a command may fill the editor anew. GUI thread.
    ROwnedSlot MainMenu;

protected:
    void StorePluginKeys(const RStoreRequest& request) override;
    std::unique_ptr<RPluginEditor> NewEditor() override;

private:
    void SaveSlots(RXmlItem& item);
    void LoadSlots(const RXmlItem& item);
    void AnnounceSlot();

    /// Guarded by the processing lock, under which the two numbers change too.
    std::array<RXmlItem, kSettingsSlotCount> Slots;
    std::atomic<int32_t> CurrentSlot = 0;
    std::atomic<int32_t> PreviousSlot = -1;
    REvent<ROnItemParams<int32_t>> OnProgramChange;
};
