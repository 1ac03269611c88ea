#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "gui_controls/controls/check_box.h"
#include "gui_core/window.h"
#include "plugin/channel_mode.h"

class RButton;
class RCustomEditor;
class RKorvaneAudioEffectPlugin;
class RLayout;

/// The "Settings" window of the plug-in: what is no parameter of the effect. The online preset exchange, confirmations,
/// tablet mode and surround are the user's for every instance and go to the configuration file at once; the channel
/// mode and the automation protection belong to this instance and are saved with the host's project. Every control
/// applies its change at once, so the window has no Ok or Cancel; it is closed through its frame.
///
/// The boxes show the values of when the window was built: a change made elsewhere meanwhile does not show. GUI thread
/// only.
class RSettingsWindow : public RWindow {
public:
    static constexpr const char* kId = "Settings";

    /// A level of the automation protection: how many samples the plug-in processes in one piece at most while
    /// parameters ramp.
    struct ProtectionLevel {
        const char* Name;
        const char* Description;
        int32_t BlockSize;
    };
    static constexpr int32_t kProtectionLevelCount = 5;
    static const std::array<ProtectionLevel, kProtectionLevelCount> kProtectionLevels;

    /// Builds the whole window, hidden. The editor must outlive it.
    explicit RSettingsWindow(RCustomEditor& editor);
    ~RSettingsWindow() override;

    /// What the main menu's "Settings" command does: builds a new window for the editor's plug-in, deletes the one
    /// opened before, has the channel-mode button follow the mode whenever the new one closes, and shows it modeless
    /// over the editor. The editor keeps the window until the next opening, or until it goes itself.
    static void Open(RCustomEditor& editor);

    // The handlers. Each applies the state that its box has after the click.

    /// Stores whether presets are exchanged online, and switches the plug-in's exchange on or off.
    void OnOnlinePresetExchange();
    /// Runs an exchange at once, also while it is off, and tells how many presets came.
    void OnExchangeNow();
    void OnShowConfirmations();
    /// The framework's flag follows the box at once, for the whole process; the configuration keeps it.
    void OnTabletMode();
    /// Only stored: it takes effect when the host loads the plug-in again, which a notice tells the user.
    void OnSurroundActivated();
    /// The surround channels, in a modal window over this one.
    void OnSurroundSettings();
    void OnChannelMode();
    void OnAutomationProtection();

    // The controls, for whoever needs to look at them.

    RCheckBox& GetOnlineExchangeBox() const { return *OnlineExchangeBox; }
    RCheckBox& GetConfirmationsBox() const { return *ConfirmationsBox; }
    RCheckBox& GetTabletModeBox() const { return *TabletModeBox; }
    RCheckBox& GetSurroundBox() const { return *SurroundBox; }
    RCheckBox& GetChannelModeBox(RChannelMode mode) const;
    RCheckBox& GetProtectionBox(int32_t level) const { return *ProtectionGroup.Members.at(level); }
    /// Null while surround is not activated.
    RButton* GetSurroundSettingsButton() const { return SurroundSettingsButton; }

private:
    void BuildGeneralPanel();
    void BuildChannelPanel();
    void BuildProtectionPanel();
    /// Stores the box's new state with `store`. When that throws, the box returns to its old state and the error is
    /// shown; false then.
    bool StoreSwitch(RCheckBox& box, const std::function<void(bool)>& store);

    RCustomEditor& Editor;
    /// The column of the three panels, inside the window's scroller.
    RLayout* Panels = nullptr;
    RKorvaneAudioEffectPlugin& Plugin;
    // Children of the window, which deletes them.
    RCheckBox* OnlineExchangeBox = nullptr;
    RCheckBox* ConfirmationsBox = nullptr;
    RCheckBox* TabletModeBox = nullptr;
    RCheckBox* SurroundBox = nullptr;
    RButton* SurroundSettingsButton = nullptr;
    RCheckBoxGroup ChannelModeGroup;
    RCheckBoxGroup ProtectionGroup;
};
