/*
 * Turns the channel modes into a menu and puts a chosen one into effect. A mode's number links the
 * two: the menu stores it as the item's value, so a caller can cast the picked value back to the
 * mode.
 */
#include "shell/channel_mode_menu.h"

#include <memory>

#include "core/thread_checks.h"
#include "core/translation.h"
#include "gui_controls/lists/menu_item.h"
#include "plugin/adapter/korvane_plugin.h"
#include "shell/custom_editor.h"
#include "shell/header_bar.h"

RString GetChannelModeCaption(RChannelMode mode) {
    const RChannelModeInfo& info = GetChannelModeInfo(mode);
    return "<p><b>"_s + RString(info.Name) + "</b><p>"_s + RTranslate(info.Description);
}

RWindowPtr<RMenu> CreateChannelModeMenu(RControl* owner) {
    auto menu = MakeWindow<RMenu>(owner, "ChannelModeMenu"_s);
    for (int32_t number = 0; number < kChannelModeCount; ++number) {
        const auto mode = static_cast<RChannelMode>(number);
        auto item = std::make_unique<RMenuItem>(RContentData::CreateFromSTML(GetChannelModeCaption(mode)), number);
        // The item is only disabled, not left out, so the list always shows every mode.
        if (mode == RChannelMode::Surround && !RPluginConfiguration::GetSurround()) item->SetEnabled(false);
        menu->AddItem(std::move(item));
    }
    return menu;
}

void ApplyChannelMode(RCustomEditor& editor, RChannelMode mode) {
    R_ASSERT_GUI_THREAD();
    RKorvaneAudioEffectPlugin& plugin = editor.GetPlugin();
    plugin.ChannelModeSetting = mode;
    plugin.InitProcessing();
    // The editor has no header bar while its window is empty; the mode is set all the same.
    if (RHeaderBar* header = editor.GetHeaderBar()) header->UpdateChannelModeButton();
}
