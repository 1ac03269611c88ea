/*
 * Fills the frame around the effect's controls and turns its clicks into calls on the plug-in.
 * Build lays out the title, the caption buttons and the lower bar, and then subscribes to the
 * plug-in's slot changes. The plug-in owns the state, and the controls only mirror it: handlers
 * change the plug-in, while OnSlotChanged and SyncWithPlugin carry its state back to the controls.
 * Controls in the bar are held by weak pointers and checked before use. Commands that open a
 * window must expect that the editor is gone when the window closes.
 */
#include "shell/header_bar.h"

#include <optional>
#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/selector.h"
#include "gui_core/caption_button.h"
#include "gui_core/gui_services.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/style.h"
#include "plugin/adapter/korvane_plugin.h"
#include "shell/channel_mode_menu.h"
#include "shell/custom_editor.h"
#include "shell/documentation.h"
#include "shell/main_menu.h"
#include "shell/style_configuration.h"

namespace {

constexpr const char* kSetAGCHelp =
    "<name>Set button</name> uses AGC (automatic gain compensation) processor to calculate ideal output gain to make "
    "the output audio loudness equal to the input level. If AGC is turned on, you can turn it off afterwards. If AGC "
    "is turned off, clicking this button will temporarily enable it. To ensure correct results, you should feed the "
    "plugin some \"universal\" signal, white noise in most cases. Note however that the resulting output gain will "
    "probably not fix all cases, and in many cases (e.g. tremolo) this is even not desired.";
constexpr const char* kABHelp =
    "<name>A/B button</name> switches between this and previous preset. You can do the same thing by clicking on "
    "particular preset, but this makes it easier letting you close your eyes and listen, hence avoiding prejudice.";
constexpr const char* kCopyHelp =
    "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other presets and upsampling "
    "settings are not copied.";
constexpr const char* kPasteHelp =
    "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current preset.";

/// The channel-mode button keeps this width in the caption bar, so that it does not jump between modes.
constexpr RSize kChannelModeButtonSize{36, 0};

}  // namespace

RHeaderBar::RHeaderBar(RCustomEditor& editor) : Editor(editor), Plugin(editor.GetPlugin()) {}

RHeaderBar::~RHeaderBar() = default;

void RHeaderBar::Build() {
    ApplyOnlinePresetExchange();
    BuildTitle();
    BuildCaptionButtons();
    BuildBar();
    // Connected last, when the selector that OnSlotChanged updates has been built and shows the
    // current slot.
    Plugin.OnSettingsSlotChanged.Connect(this, &RHeaderBar::OnSlotChanged);
}

void RHeaderBar::ApplyOnlinePresetExchange() {
    // The endpoint is set only when the configuration allows the exchange; otherwise the preset
    // manager keeps the URL it has.
    if (RPluginConfiguration::EnsureOnlinePresetExchange()) {
        Plugin.PresetManager.ExchangeURL = RPresetManagerBase::GetExchangeEndpoint();
    }
}

void RHeaderBar::BuildTitle() {
    const RString product(kProductName);
    // The text is parsed as markup, so the product name and version must not contain characters
    // that STML would read as tags.
    Editor.SetCaptionContent(
        RContentData::CreateFromSTML("<p singleline=1>" + product + " <normal>(" + RString(kProductVersion) + ")"));
    Editor.SetHelp(LoadDocumentation(product));
}

void RHeaderBar::BuildCaptionButtons() {
    // "AAA" is only a filler. UpdateChannelModeButton, called below, replaces it before this
    // method returns, because no mode counts as shown yet.
    auto channelMode = std::make_unique<RCaptionButton>("ChannelMode", RContentData::CreateFromText("AAA"));
    channelMode->MinimalClientSize = kChannelModeButtonSize;
    channelMode->SetHelp(LoadDocumentation("FChannelMode"));
    ChannelModeButton = &Editor.AddCaptionButton(std::move(channelMode));
    ChannelModeButton->OnClick.Connect(this, &RHeaderBar::ShowChannelModeMenu);
    UpdateChannelModeButton();

    auto settings = std::make_unique<RCaptionButton>("settings", RContentData::CreateFromText(RTranslate("Settings")));
    settings->SetHelp(LoadDocumentation("FPluginSettings"));
    settings->Separated = true;
    SettingsButton = &Editor.AddCaptionButton(std::move(settings));
    SettingsButton->OnClick.Connect(this, &RHeaderBar::ShowMainMenu);
}

// Controls join the row in the order of the calls below, so moving a block moves its control in
// the bar. The row must stay the bar's last layout until the end, since AddIconButton finds it
// that way.
void RHeaderBar::BuildBar() {
    // Below the caption everything lies in the editor's body, which scrolls where the screen is too small.
    RControl& body = Editor.GetBody() ? Editor.GetBody()->GetContainer() : static_cast<RControl&>(Editor);
    auto& bar = body.Add<RContainer>("container");
    Bar = &bar;
    body.AddLayout<RLayoutBottom>().AddControl(bar);
    // The bar takes the lower strip before the default contents share the rest.
    body.MoveLastLayoutTo(0);
    auto& row = bar.AddLayout<RLayoutTop>();

    auto& agc = bar.Add<RButton>("AGC", RContentData::CreateFromText("AGC"));
    AGCButton = &agc;
    agc.Placement.Ratio.X = 0;
    row.AddControl(agc);
    agc.SetSwitchable(true);
    // The switch shows the plug-in's state, which no window state may overwrite; so does the selector.
    agc.ClearFlag(RControlFlag::EnableSaveState);
    // Taken from the plug-in at build time, so an editor opened while automatic gain is on starts
    // with the switch on.
    agc.SetSwitched(Plugin.AutoGainEnabled);
    auto switched = RContentData::CreateFromText("AGC");
    switched.MakeUnique().TextColor = RStdColor::Green;
    agc.SetSwitchedContent(std::move(switched));
    agc.OnClick.Connect(this, &RHeaderBar::OnAGCChange);
    agc.SetHelp(LoadDocumentation("FAGC"));

    // With the factor 1 this only tells whether the effect has an output gain.
    if (Plugin.ApplyOutputGain(1.0)) {
        auto& set = bar.Add<RButton>("SetAGC", RContentData::CreateFromText(RTranslate("Set")));
        set.SetHelp(RTranslate(kSetAGCHelp));
        set.OnClick.Connect(this, &RHeaderBar::OnSetAGC);
        set.Placement.Ratio.X = 0;
        row.AddControl(set);
    }

    auto& selector = bar.Add<RSelector>("presets");
    SlotSelector = &selector;
    // An item's position is its slot number: the selector's value goes to SwitchSettingsSlot
    // unchanged, so the items must follow kSettingsSlotNames without gaps or extra entries.
    for (const char* name : RKorvaneAudioEffectPlugin::kSettingsSlotNames)
        selector.AddItem(RContentData::CreateFromText(name));
    selector.ClearFlag(RControlFlag::EnableSaveState);
    // The false keeps this from counting as a choice by the user; the slot is already current and
    // must not be switched to again.
    selector.AttachValue(Plugin.GetCurrentSettingsSlot(), false);
    selector.SetFont(RStdFont::Bold);
    selector.SetHelp(LoadDocumentation("FAHPresets"));
    selector.OnNotify.Connect(this, &RHeaderBar::OnSlotSelected);
    row.AddControl(selector);

    auto& ab = bar.Add<RButton>("AH", RContentData::CreateFromText("A/B"));
    ab.Placement.Ratio.X = 0;
    ab.OnClick.Connect(this, &RHeaderBar::OnABButton);
    ab.SetHelp(RTranslate(kABHelp));
    row.AddControl(ab);

    AddIconButton("Morph", RStdIcon::Arrow, LoadDocumentation("FAHMorphing"), &RHeaderBar::OnPresetMorph);
    AddIconButton("copy", RStdIcon::ClipboardCopy, RTranslate(kCopyHelp), &RHeaderBar::OnCopySettings);
    AddIconButton("paste", RStdIcon::ClipboardPaste, RTranslate(kPasteHelp), &RHeaderBar::OnPasteSettings);
}

// Serves the buttons that differ only in icon, help and handler. It needs Bar to be set and the
// bar's last layout to be the row, so it can be called only after BuildBar has made both.
RButton& RHeaderBar::AddIconButton(const RString& id, RStdIcon icon, const RString& help,
                                   void (RHeaderBar::*handler)()) {
    auto& button = Bar->Add<RButton>(id, RContentData::CreateFromIcon(icon));
    button.Placement.Ratio.X = 0;
    button.OnClick.Connect(this, handler);
    button.SetHelp(help);
    Bar->GetLastLayout()->AddControl(button);
    return button;
}

// Moves the selector rather than the plug-in: the true asks for a notification, and OnSlotSelected
// then does the switching. A negative previous slot means that there was none, and 1 stands for B.
// So -1 selects slot 1, while 3 selects slot 3, which is D.
void RHeaderBar::OnABButton() {
    const int32_t previous = Plugin.GetPreviousSettingsSlot();
    if (RSelector* selector = SlotSelector.Get()) selector->AttachValue(previous < 0 ? 1 : previous, true);
}

// Both a pick by the user and the A/B button end here, so this is the bar's one place that
// switches slots.
void RHeaderBar::OnSlotSelected() {
    if (RSelector* selector = SlotSelector.Get()) Plugin.SwitchSettingsSlot(selector->GetSelected());
}

// The plug-in has already switched, whoever asked for it. Attaching with false updates the display
// only; a notification would send the same slot back to the plug-in through OnSlotSelected.
void RHeaderBar::OnSlotChanged() {
    if (RSelector* selector = SlotSelector.Get()) selector->AttachValue(Plugin.GetCurrentSettingsSlot(), false);
}

void RHeaderBar::OnAGCChange() {
    // Each click toggles the flag itself, whatever a refresh that was still on its way left on the switch.
    const bool enabled = !Plugin.AutoGainEnabled;
    // The flag must be stored before InitProcessing runs, or processing would be prepared with the
    // old setting.
    Plugin.AutoGainEnabled = enabled;
    if (RButton* agc = AGCButton.Get()) agc->SetSwitched(enabled);
    Plugin.InitProcessing();
}

void RHeaderBar::OnCopySettings() {
    RGuardEntry("RSpecialEventTarget::OnCopySettings", [&] { Plugin.CopySettings(); });
}

void RHeaderBar::OnPasteSettings() {
    RGuardEntry("RSpecialEventTarget::OnPasteSettings", [&] {
        // The repaint is needed only when PasteSettings reports that it took something over;
        // otherwise the plug-in's state and the picture stay as they are.
        if (Plugin.PasteSettings()) Editor.Repaint();
    });
}

void RHeaderBar::ShowChannelModeMenu() {
    RGuardEntry("RKorvaneAudioEffectPlugin::ShowChannelModeMenu", [&] {
        // The menu is shown modeless, so this method returns before the user has chosen. The
        // member keeps the menu alive until then and for OnChannelModeMenu, which reads the result
        // from it. Assigning it also releases the menu of the previous click.
        ChannelModeMenu = CreateChannelModeMenu(&Editor);
        // Connected before the menu is shown, so that no closing can go unheard.
        ChannelModeMenu->OnClose.Connect(this, &RHeaderBar::OnChannelModeMenu);
        ChannelModeMenu->ShowModeless(&Editor);
    });
}

void RHeaderBar::OnChannelModeMenu() {
    RGuardEntry("RKorvaneAudioEffectPlugin::OnChannelModeMenu", [&] {
        const int64_t chosen = ChannelModeMenu ? ChannelModeMenu->GetResult() : RMenu::kNoResult;
        // The range is checked before the cast, so that a menu closed without a choice, or any
        // number outside 0 to kChannelModeCount - 1, leaves the mode alone.
        if (chosen < 0 || chosen >= kChannelModeCount) return;
        ApplyChannelMode(Editor, static_cast<RChannelMode>(chosen));
    });
}

void RHeaderBar::ShowMainMenu() {
    RMainMenu::Show(Editor);
}

void RHeaderBar::UpdateChannelModeButton() {
    if (!ChannelModeButton) return;
    // Called on every refresh tick: the caption is built only when the mode has changed since it was shown.
    const RChannelMode mode = Plugin.ChannelModeSetting;
    // An empty optional equals no mode, so the first call gets past this line whatever the
    // plug-in's mode is. Later calls return here until the mode differs from the one shown.
    if (ShownChannelMode == mode) return;
    ShownChannelMode = mode;
    ChannelModeButton->Content = RContentData::CreateFromText(GetChannelModeInfo(mode).ShortName);
    // The qualified name calls RControl's own Repaint without virtual dispatch, even if the
    // editor's class overrides it.
    Editor.RControl::Repaint();
}

void RHeaderBar::OnEditStyle() {
    RGuardEntry("RSpecialEventTarget::OnEditStyle", [&] {
        // The window's loop may see the editor, or the whole plug-in, deleted; the style serves every editor and may
        // outlive both, with what the user chose in it.
        const RWeakPtr<RHeaderBar> self(this);
        // The style is watched separately from the bar because their lifetimes differ: the choice
        // is still written when the bar has gone, and nothing is written when the style itself has
        // gone.
        const RWeakPtr<RStyle> style(&Editor.GetStyle());
        style->ShowConfiguration(&Editor);
        if (!style) return;
        // A failed write is only remembered here. Showing it needs the editor, whose survival is
        // checked first, and the resizing below must happen in either case.
        std::optional<RString> failure;
        try {
            RStyleConfiguration::Write(*style);
        } catch (const RException& error) {
            failure = error.Message;
        }
        if (!self) return;
        // The editor fits the screen at the new size factors, and the host's frame follows them even when they could
        // not be kept.
        Editor.FitToScreen();
        // The host is told after FitToScreen, so that it receives the final size. Without an
        // adapter there is no frame to change.
        if (RAudioPluginAdapter* host = Plugin.HostAdapter) host->ChangeEditorSize(Editor.RControl::GetSize());
        if (failure) {
            if (RMessageService* messages = RMessageService::Find()) {
                messages->Error(RContentData::CreateFromText(*failure, RTextFlags{}), &Editor, RTranslate("Error"));
            }
        }
    });
}

void RHeaderBar::SyncWithPlugin() {
    // SetSwitched alone does not toggle the plug-in's flag; that happens in OnAGCChange, which is
    // connected to the click.
    if (RButton* agc = AGCButton.Get()) agc->SetSwitched(Plugin.AutoGainEnabled);
    UpdateChannelModeButton();
}
