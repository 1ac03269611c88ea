#pragma once

#include <optional>

#include "core/event.h"
#include "core/weak_ptr.h"
#include "gui_core/window.h"
#include "values/enumerations.h"

class RButton;
class RCaptionButton;
class RContainer;
class RCustomEditor;
class RKorvaneAudioEffectPlugin;
class RMenu;
class RSelector;

/// The frame that every editor of the maker's plug-ins has around the effect's controls: the title, the channel-mode
/// and "Settings" buttons in the caption bar, and along the lower edge the automatic gain switch, the settings slots
/// A to H with their A/B switch, morphing, and copying and pasting the settings. It lives as long as the editor's
/// contents, and its handlers are its members. GUI thread only.
class RHeaderBar : public REventTarget {
public:
    /// Names the product in the title.
    static constexpr const char* kProductName = "Syncor";
    static constexpr const char* kProductVersion = "7.10";

    explicit RHeaderBar(RCustomEditor& editor);
    ~RHeaderBar() override;

    /// Builds everything into the editor, around the default contents that are there already.
    void Build();

    // The controls, or null before `Build` and for those that the plug-in does not have.

    RCaptionButton* GetChannelModeButton() const { return ChannelModeButton; }
    RCaptionButton* GetSettingsButton() const { return SettingsButton; }
    RContainer* GetBar() const { return Bar.Get(); }
    RButton* GetAGCButton() const { return AGCButton.Get(); }
    RSelector* GetSlotSelector() const { return SlotSelector.Get(); }

    // The handlers

    /// Switches between the current and the previous settings slot, or to B when there was none.
    void OnABButton();
    /// The switch changed the plug-in's automatic gain flag; processing is prepared anew with it.
    void OnAGCChange();
    /// Computes the output gain that makes the output as loud as the input.
    void OnSetAGC();
    /// The user picked a slot on the selector.
    void OnSlotSelected();
    /// Morphs between the slots A to D.
    void OnPresetMorph();
    void OnCopySettings();
    void OnPasteSettings();
    /// Offers the channel modes in a menu at the mouse pointer, in place of the one offered before.
    void ShowChannelModeMenu();
    /// The menu closed: the chosen mode, if any, becomes the plug-in's.
    void OnChannelModeMenu();
    /// The menu opened last, open or closed, or null.
    RMenu* GetChannelModeMenu() const { return ChannelModeMenu.get(); }
    /// Opens the main menu of the editor.
    void ShowMainMenu();
    /// Puts the short name of the plug-in's channel mode on its button.
    void UpdateChannelModeButton();
    /// Lets the user configure the style of every editor, keeps the choice in "Style.cfg" and has the host's frame
    /// follow the editor's new size.
    void OnEditStyle();

    /// Brings the switches and the selector up to the plug-in's state, which may have changed behind their back.
    void SyncWithPlugin();

private:
    void BuildTitle();
    void BuildCaptionButtons();
    void BuildBar();
    void ApplyOnlinePresetExchange();
    RButton& AddIconButton(const RString& id, RStdIcon icon, const RString& help, void (RHeaderBar::*handler)());
    void OnSlotChanged();

    RCustomEditor& Editor;
    RKorvaneAudioEffectPlugin& Plugin;
    // The caption buttons are owned by the editor, which deletes them only after this object.
    RCaptionButton* ChannelModeButton = nullptr;
    RCaptionButton* SettingsButton = nullptr;
    RWeakPtr<RContainer> Bar;
    RWeakPtr<RButton> AGCButton;
    RWeakPtr<RSelector> SlotSelector;
    RWindowPtr<RMenu> ChannelModeMenu;
    /// The mode whose short name the channel-mode button shows, or none before the first update.
    std::optional<RChannelMode> ShownChannelMode;
};
