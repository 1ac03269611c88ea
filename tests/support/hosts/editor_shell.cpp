#include "support/hosts/editor_shell.h"

#include "gui_core/windows.h"

RKeyRecorder::RKeyRecorder(RControl* parent, RRect rect) : RControl(parent, "Keys") {
    StorePosition(rect.GetTopLeft());
    StoreSize(rect.GetSize());
    SetFlag(RControlFlag::TabStop);
}

bool RKeyRecorder::ProcessEvent(const RSystemEvent& event) {
    if (!event.IsKeyboard()) return RControl::ProcessEvent(event);
    const int32_t code = event.Kind == RSystemEvent::Character ? event.CodeUnit : static_cast<int32_t>(event.Key);
    Keys.push_back({event.Kind, code});
    const bool digit = code >= '0' && code <= '9';
    const bool letter =
        (code >= 'A' && code <= 'Z') || (event.Kind == RSystemEvent::Character && code >= 'a' && code <= 'z');
    return digit || letter;
}

RTestPluginEditor::RTestPluginEditor(RSize defaultSize)
    : DefaultSize(defaultSize), Window(MakeWindow<RTestWindow>("Editor", RSize{1, 1})) {}

void RTestPluginEditor::CreateContents() {
    Recorder = &Window->Add<RKeyRecorder>(RRect{10, 10, 109, 49});
}

void RTestPluginEditor::DestroyContents() {
    Recorder = nullptr;
    Window->DeleteChildren();
}

void RTestPluginEditor::Prepare(RSize, RSize defaultSize) {
    const RSize size = defaultSize.Width > 0 ? defaultSize : DefaultSize;
    Window->StoreMinimalSize({200, 100});
    Window->SetSize(size);
}

bool RTestPluginShell::HasWindowSystem() const {
    return RWindows::Find() != nullptr;
}

std::unique_ptr<RPluginEditor> RTestPluginShell::NewEditor(RKorvaneAudioEffectPlugin&) {
    ++EditorsMade;
    auto editor = std::make_unique<RTestPluginEditor>(EditorSize);
    LastEditor = editor.get();
    return editor;
}
