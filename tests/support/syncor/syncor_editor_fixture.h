#pragma once

#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "plugin/effect/plugin.h"
#include "support/gui_core/gui_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

/// Syncor's controls in a plain window, as the editor frame hands the effect its container.
class SyncorEditorFixture : public RGuiTest {
protected:
    void Open(SyncorAudioEffectPlugin& effect, RSize size) {
        Effect = &effect;
        Window = MakeWindow<RTestWindow>("Editor", size);
        Context.Container = &Window->AddLayout<RLayoutClient>(0).Add<RContainer>("userArea");
        Effect->CreateEditor(Context);
        // As an editor frame does: the controls are measured at the first showing.
        Window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        Window->Show();
        System.ProcessMessages();
    }

    /// Forgets the controls first, then deletes them, as the frame does.
    void Close() {
        Effect->EditorClosed(Context);
        Window.reset();
    }

    SyncorAudioEffectPlugin* Effect = nullptr;
    RWindowPtr<RTestWindow> Window;
    RPluginEditorContext Context;
};
