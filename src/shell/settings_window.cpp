/*
 * Builds the settings window, a scrolling column of panels for general switches, the channel mode
 * and automation protection. The constructor reads the present values into the boxes; after that
 * each box's handler applies its change at once, with no step to confirm them all. The general
 * switches go through StoreSwitch, which turns the box back when storing fails. In the two groups
 * a box's position stands for its value, so the boxes must join in the order of the channel modes
 * and of kProtectionLevels.
 */
#include "shell/settings_window.h"

#include "core/exception.h"
#include "core/formatter.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/scroller.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "plugin/adapter/korvane_plugin.h"
#include "preset_windows/preset_exchange_progress.h"
#include "shell/channel_mode_menu.h"
#include "shell/custom_editor.h"
#include "shell/surround_settings_window.h"

// Runs from weakest to strongest, with the block size for MaxLFOBlockSize last.
// BuildProtectionPanel makes one box per entry in this order, and OnAutomationProtection uses the
// box's position to find the entry again.
const std::array<RSettingsWindow::ProtectionLevel, RSettingsWindow::kProtectionLevelCount>
    RSettingsWindow::kProtectionLevels{{
        {"Minimal protection", "Minimal quality, minimal CPU hit.", 2048},
        {"Normal protection", "Normal quality, average CPU hit, usually good enough.", 256},
        {"High protection", "High quality, higher CPU hit.", 32},
        {"Very high protection", "Very high quality, very high CPU hit, artifacts very rare.", 8},
        {"Extreme protection", "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations.",
         1},
    }};

namespace {

/// Keeps the boxes and their longest explanations off the window's frame.
constexpr int32_t kSideBorder = 4;

/// A title and an explanation, left-aligned beside the box.
RShared<RContentData> RichCaption(const RString& markup) {
    RShared<RContentData> content = RContentData::CreateFromSTML(markup);
    // The content is shared, so it is made this caption's own before its alignment changes.
    content.MakeUnique().Alignment = RAlignment::Left;
    return content;
}

int8_t BoxState(bool on) {
    return on ? 1 : 0;
}

bool IsOn(const RCheckBox& box) {
    return box.GetState() == RCheckBoxState::On;
}

/// The position of the group's current member, or -1.
int32_t CurrentPosition(const RCheckBoxGroup& group) {
    // Members are kept in the order in which they joined, so the position can stand for a channel
    // mode or a protection level. On -1 the handlers leave the setting alone.
    for (size_t i = 0; i < group.Members.size(); ++i) {
        if (group.Members[i] == group.Current) return static_cast<int32_t>(i);
    }
    return -1;
}

/// A panel of one column under the window's others, each control in a strip of its own.
RPanel& AddPanel(RLayout& column, const RString& id, const RString& caption) {
    auto& panel = column.Add<RPanel>(id);
    panel.SetText(caption, RCaptionType::Normal);
    return panel;
}

}  // namespace

RSettingsWindow::RSettingsWindow(RCustomEditor& editor)
    : RWindow(kId, &editor, RTranslate("Settings")), Editor(editor), Plugin(editor.GetPlugin()) {
    const auto lock = LockExclusive();
    // The boxes always show the values of now, never those of a saved state.
    ClearFlag(RControlFlag::SaveSubControlState);
    // Taller than a small screen, the panels scroll.
    auto& scroller = Add<RScroller>("scroller"_s, RScroller::HorizontalBar | RScroller::VerticalBar);
    SetClientLayoutControl(&scroller);
    Panels = &scroller.GetContainer().AddLayout<RLayoutGrid>(1);
    // The panels stand in the order in which they are built. The scroller is fitted last, once its
    // contents are complete.
    BuildGeneralPanel();
    BuildChannelPanel();
    BuildProtectionPanel();
    scroller.FitBarsToWorkArea();
}

RSettingsWindow::~RSettingsWindow() = default;

void RSettingsWindow::Open(RCustomEditor& editor) {
    editor.ShowSettingsWindow(MakeWindow<RSettingsWindow>(editor));
}

// Relies on the boxes having joined in the order of the mode numbers; a mode without a box makes
// at() throw.
RCheckBox& RSettingsWindow::GetChannelModeBox(RChannelMode mode) const {
    return *ChannelModeGroup.Members.at(static_cast<size_t>(mode));
}

// Building

void RSettingsWindow::BuildGeneralPanel() {
    RPanel& panel = AddPanel(*Panels, "general"_s, RTranslate("General settings"));
    // Adds a strip with one box. The state is given on creation and the handler connected last, so
    // building the panel stores nothing. The returned pointer does not own the box; the handlers
    // use it to read the state later.
    const auto addBox = [&](const RString& id, const char* caption, bool on, void (RSettingsWindow::*handler)()) {
        RLayout& strip = panel.AddLayout<RLayoutTop>();
        auto& box = strip.Add<RCheckBox>(id, RichCaption(RTranslate(caption)), BoxState(on));
        box.Placement.Border.X = kSideBorder;
        box.OnNotify.Connect(this, handler);
        return &box;
    };

    // The exchange has no flag of its own here: it counts as on when its address is set.
    OnlineExchangeBox =
        addBox("enableonlinepresetexchange"_s,
               "<p><b>Enable online preset exchange</b><p>This feature shares your presets and receives "
               "presets from other users.",
               !Plugin.PresetManager.ExchangeURL.IsEmpty(), &RSettingsWindow::OnOnlinePresetExchange);
    // Goes into the strip of the box just added, so it must come before the next box starts a new
    // strip.
    auto& now = panel.GetLastLayout()->Add<RButton>("onlinepresetexchangenow"_s,
                                                    RContentData::CreateFromText("Exchange now!"_s));
    now.Placement.Ratio.X = 0;
    now.Placement.Border.X = kSideBorder;
    now.OnClick.Connect(this, &RSettingsWindow::OnExchangeNow);

    ConfirmationsBox = addBox("showconfirmations"_s,
                              "<p><b>Show confirmations for destructive actions</b><p>Should a confirmation window be "
                              "shown when reseting settings etc.?",
                              RPluginConfiguration::GetConfirmationEnabled(), &RSettingsWindow::OnShowConfirmations);
    TabletModeBox = addBox("TabletMode"_s,
                           "<p><b>Tablet mode</b><p>Enables better support for tablets at the expense of worse support "
                           "for mouse.",
                           RWindows::TabletMode, &RSettingsWindow::OnTabletMode);
    SurroundBox = addBox("SurroundActivated"_s,
                         "<p><b>Activate surround</b><p>You may disable surround for some older hosts, which do not "
                         "support surround compliant plugins.",
                         RPluginConfiguration::GetSurround(), &RSettingsWindow::OnSurroundActivated);
}

void RSettingsWindow::BuildChannelPanel() {
    RPanel& panel = AddPanel(*Panels, "Channel"_s, RTranslate("Channel mode"));
    const RChannelMode current = Plugin.ChannelModeSetting;
    // The boxes join in the order of the mode numbers from 0, since OnChannelMode turns a position
    // straight back into a mode.
    for (int32_t number = 0; number < kChannelModeCount; ++number) {
        const auto mode = static_cast<RChannelMode>(number);
        RLayout& strip = panel.AddLayout<RLayoutTop>();
        auto& box =
            strip.Add<RCheckBox>(RString(), RichCaption(GetChannelModeCaption(mode)), BoxState(mode == current));
        box.Placement.Border.X = kSideBorder;
        ChannelModeGroup.Join(box);
        box.OnNotify.Connect(this, &RSettingsWindow::OnChannelMode);
    }
    // Without surround the box is disabled but stays in the group, so that positions still match
    // the modes. The button for the surround settings is then not made.
    if (!RPluginConfiguration::GetSurround()) {
        GetChannelModeBox(RChannelMode::Surround).SetEnabled(false);
        return;
    }
    RLayout& strip = panel.AddLayout<RLayoutTop>();
    SurroundSettingsButton =
        &strip.Add<RButton>("SurroundSettings"_s, RContentData::CreateFromText("Surround settings"_s));
    SurroundSettingsButton->Placement.Border.X = kSideBorder;
    SurroundSettingsButton->OnClick.Connect(this, &RSettingsWindow::OnSurroundSettings);
}

void RSettingsWindow::BuildProtectionPanel() {
    RPanel& panel = AddPanel(*Panels, "Modulator"_s, RTranslate("Automation protection"));
    // If the plug-in's block size is not in the table, say 64, no box starts as on.
    const int32_t blockSize = Plugin.MaxLFOBlockSize;
    for (const ProtectionLevel& level : kProtectionLevels) {
        RLayout& strip = panel.AddLayout<RLayoutTop>();
        const RString caption = RFormat("<p><b>{0}</b><p>{1}", RString(level.Name), RString(level.Description));
        auto& box = strip.Add<RCheckBox>(RString(), RichCaption(caption), BoxState(level.BlockSize == blockSize));
        box.Placement.Border.X = kSideBorder;
        ProtectionGroup.Join(box);
        box.OnNotify.Connect(this, &RSettingsWindow::OnAutomationProtection);
    }
}

// Handlers

bool RSettingsWindow::StoreSwitch(RCheckBox& box, const std::function<void(bool)>& store) {
    // The box has already changed when its handler runs, so `on` is the wanted value and `!on` the
    // one to go back to. If a box is switched on and the store throws, it is set back to 0, the
    // error is shown and the caller gets false.
    const bool on = IsOn(box);
    try {
        store(on);
        return true;
    } catch (const RException& error) {
        // The box must not claim what the file does not keep.
        box.AttachValue(BoxState(!on));
        RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), this);
        return false;
    }
}

void RSettingsWindow::OnOnlinePresetExchange() {
    StoreSwitch(*OnlineExchangeBox, [this](bool on) { Plugin.SetOnlinePresetExchange(on); });
}

void RSettingsWindow::OnExchangeNow() {
    // The window may go while the exchange shows its progress.
    const RWeakPtr<RControl> self(this);
    int32_t added = 0;
    try {
        // Leaving the try block destroys this window, so it is gone before the result or an error
        // is shown.
        RPresetExchangeProgressWindow progress(this);
        // From here on only `self` is used, not the members; if the window has gone, the messages
        // get no owner.
        added = Plugin.PresetManager.PerformOnlineExchange(RPresetManagerBase::GetExchangeEndpoint(), &progress);
    } catch (const RException& error) {
        RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), self.Get());
        return;
    }
    if (added > 0) {
        RMessageDialogWindow::Information(
            RContentData::CreateFromText(RFormat(RTranslate("{0} presets have been added."), added)), self.Get());
    } else {
        RMessageDialogWindow::Information(
            RContentData::CreateFromText(
                RTranslate("There are no new presets available. Note that presets are managed by our administrators "
                           "and this is done usually once a week.")),
            self.Get());
    }
}

void RSettingsWindow::OnShowConfirmations() {
    StoreSwitch(*ConfirmationsBox, &RPluginConfiguration::SetConfirmationEnabled);
}

void RSettingsWindow::OnTabletMode() {
    // The flag follows the box at once, and returns with it when the file cannot keep it.
    RWindows::TabletMode = IsOn(*TabletModeBox);
    // The result can be ignored, because the box is read again below. Switched on with a failing
    // save, the flag goes to true, StoreSwitch turns the box back, and the flag returns to false.
    StoreSwitch(*TabletModeBox, &RPluginConfiguration::SaveTabletMode);
    RWindows::TabletMode = IsOn(*TabletModeBox);
}

void RSettingsWindow::OnSurroundActivated() {
    // After a failed store nothing has changed, and a request to restart the host would mislead.
    if (!StoreSwitch(*SurroundBox, &RPluginConfiguration::SetSurround)) return;
    // Owned by this window, which therefore cannot be closed, nor replaced by a new one, under this handler.
    RMessageDialogWindow::Information(
        RContentData::CreateFromText(RTranslate("Please restart your host for the settings to take effect. You may "
                                                "also need to make your host rescan the plugins.")),
        this);
}

void RSettingsWindow::OnSurroundSettings() {
    // ShowModal returns when the window is closed, and the local pointer then lets it go.
    const RWindowPtr<RSurroundSettingsWindow> window = MakeWindow<RSurroundSettingsWindow>(Plugin);
    window->ShowModal(this);
}

void RSettingsWindow::OnChannelMode() {
    const int32_t mode = CurrentPosition(ChannelModeGroup);
    if (mode >= 0) ApplyChannelMode(Editor, static_cast<RChannelMode>(mode));
}

void RSettingsWindow::OnAutomationProtection() {
    // The third box has position 2 and sets a block size of 32. Without a current box the old
    // value stays.
    const int32_t level = CurrentPosition(ProtectionGroup);
    if (level >= 0) Plugin.MaxLFOBlockSize = kProtectionLevels[level].BlockSize;
}
