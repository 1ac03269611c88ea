/*
 * Carries the editor calls of a VST 2 host to the plug-in's hosted window. Idle calls also run the
 * plug-in's updates and the queued events. Size changes go the other way: the host is asked first,
 * and its window frames are resized directly if it declines.
 */
#include <limits>

#include "core/entry_guard.h"
#include "core/event_base.h"
#include "core/thread_checks.h"
#include "gui_core/control.h"
#include "gui_core/window_system.h"
#include "gui_core/windows.h"
#include "hosts/host_frames.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst_keys.h"
#include "plugin/audio_plugin.h"

namespace Vst2 {
namespace {

int16_t ToShort(int32_t value) {
    // The fields of `ERect` have 16 bits, so 40000 becomes 32767 instead of wrapping to -25536.
    return static_cast<int16_t>(std::min<int32_t>(value, std::numeric_limits<int16_t>::max()));
}

/// Hosts hand over a character as a byte, which some extend by its sign.
char16_t ToCharacter(int32_t character) {
    // A sign-extended 0xE9 arrives as -23, and the mask restores 0xE9; a plain cast would give
    // 0xFFE9.
    return static_cast<char16_t>(character < 0 ? character & 0xFF : character);
}

}  // namespace

bool RAudioPluginVSTAdapter::REditor::GetRect(ERect** rect) {
    if (!rect) return false;
    const std::optional<RSize> size = Hosted.GetSize();
    if (!size) return false;
    // The order is top, left, bottom, right, hence height before width.
    Rect = {0, 0, ToShort(size->Height), ToShort(size->Width)};
    *rect = &Rect;
    return true;
}

bool RAudioPluginVSTAdapter::REditor::Open(void* parent) {
    return Hosted.Open(parent);
}

void RAudioPluginVSTAdapter::REditor::Idle() {
    Adapter.GetPlugin().ProcessUpdate();
    RExecuteQueuedEvents();
}

bool RAudioPluginVSTAdapter::REditor::OnKey(int32_t character, int32_t virtualKey, bool down) {
    return RVstKeys::ProcessKey(ToCharacter(character), virtualKey, GetWindow(), down);
}

bool RAudioPluginVSTAdapter::ChangeEditorSize(RSize size) {
    R_ASSERT_GUI_THREAD();
    return RGuardEntry("RAudioPluginVSTAdapter::ChangeEditorSize", [&] {
        RControl* window = Editor->GetWindow();
        if (!window || !Plugin->IsEditorOpen()) return false;
        // Width travels as `index`, height as `value`.
        if (CallHost(audioMasterSizeWindow, size.Width, size.Height) != 0) return true;
        RWindows* windows = RWindows::Find();
        if (!windows || !window->HasNativeWindow()) return false;
        return RResizeHostFrames(windows->GetWindowSystem(), *window, size);
    });
}

}  // namespace Vst2
