#include "shell/parameter_selector.h"

#include <algorithm>

#include "core/thread_checks.h"
#include "core/translation.h"
#include "gui_controls/lists/string_list_box_with_tree.h"
#include "plugin/audio_plugin.h"

int32_t SelectParameter(RControl& owner, RAudioPlugin& plugin, int32_t current) {
    R_ASSERT_GUI_THREAD();
    RStringListBoxWithTreeWindow selector("ParameterSelector"_s, RTranslate("Select parameter"), RTranslate("Global"));
    const int32_t count = plugin.GetParameterCount();
    for (int32_t index = 0; index < count; ++index) {
        RStringList path = plugin.GetParameterID(index).Split(" - "_s);
        selector.AddItem(path, index);
    }
    const auto& entries = selector.GetEntries();
    if (std::any_of(entries.begin(), entries.end(), [current](const auto& entry) { return entry.Value == current; })) {
        selector.SelectItemByValue(current);
    }
    if (selector.ShowModal(&owner) != RModalValue::Ok) return -1;
    const int32_t chosen = selector.GetCurrentEntryIndex();
    return chosen < 0 ? 0 : static_cast<int32_t>(entries[chosen].Value);
}
