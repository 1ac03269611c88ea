#include "shell/surround_settings_window.h"

#include "core/translation.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_grid.h"
#include "gui_core/panel.h"
#include "plugin/adapter/korvane_plugin.h"

namespace {

constexpr int32_t kColumns = 5;
/// Keeps the cells apart, and the outer ones off the window's frame.
constexpr int32_t kCellBorder = 4;

/// The channel names of the three layouts, channel 1 first; null where a layout has no such channel.
struct LayoutNames {
    /// Heads the column, as its id and its text.
    const char* Title;
    /// Of the names' ids.
    const char* Prefix;
    std::array<const char*, kGroupStride> Names;
};

constexpr std::array<LayoutNames, 3> kLayouts{{
    {"5.1", "51", {"L", "R", "C", "LFe", "L surr", "R surr", nullptr, nullptr}},
    {"6.1", "61", {"L", "R", "C", "LFe", "L surr", "R surr", "C surround", nullptr}},
    {"7.1", "71", {"L", "R", "C", "LFe", "L surr", "R surr", "L center", "R center"}},
}};

void AddStatic(RLayoutGrid& grid, const RString& id, const RString& text) {
    grid.Add<RStatic>(id, RContentData::CreateFromText(text)).Placement.Border.X = kCellBorder;
}

}  // namespace

RSurroundSettingsWindow::RSurroundSettingsWindow(RKorvaneAudioEffectPlugin& plugin)
    : RWindow(kId, nullptr, RTranslate("Surround settings")), Plugin(plugin) {
    const auto lock = LockExclusive();
    // The boxes always show the plug-in's flags, never a saved state.
    ClearFlag(RControlFlag::SaveSubControlState);
    auto& panel = AddLayout<RLayoutGrid>().Add<RPanel>("EnabledChannels"_s);
    auto& grid = panel.AddLayout<RLayoutGrid>(kColumns);

    grid.SkipCell();
    AddStatic(grid, "Number"_s, "Channel"_s);
    for (const LayoutNames& layout : kLayouts) AddStatic(grid, layout.Title, layout.Title);
    for (int32_t channel = 0; channel < kGroupStride; ++channel) {
        const RString number = RString::Number(channel + 1);
        const int8_t enabled = Plugin.SurroundChannelsEnable[channel] ? 1 : 0;
        auto& box = grid.Add<RCheckBox>("check"_s + number, RContentData::CreateFromText({}), enabled);
        box.Placement.Border.X = kCellBorder;
        box.OnNotify.Connect(this, [this, channel] { OnChannelEnabled(channel); });
        ChannelBoxes[channel] = &box;
        AddStatic(grid, "index"_s + number, number);
        for (const LayoutNames& layout : kLayouts) {
            if (const char* name = layout.Names[channel]) {
                AddStatic(grid, RString(layout.Prefix) + number, name);
            } else {
                grid.SkipCell();
            }
        }
    }
}

RSurroundSettingsWindow::~RSurroundSettingsWindow() = default;

void RSurroundSettingsWindow::OnChannelEnabled(int32_t channel) {
    // Only the box's own channel: the others may have come from a state that the host loaded meanwhile.
    Plugin.SurroundChannelsEnable.at(channel) = GetChannelBox(channel).GetState() == RCheckBoxState::On;
    Plugin.InitProcessing();
}
