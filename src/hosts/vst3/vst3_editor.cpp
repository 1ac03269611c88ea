#include <cstring>

#include "core/entry_guard.h"
#include "core/scope_exit.h"
#include "core/thread_checks.h"
#include "hosts/vst3/vst3_adapter.h"
#include "hosts/vst_keys.h"
#include "plugin/audio_plugin.h"

using namespace Vst3;

namespace {

constexpr const char* kViewEntry = "RAudioPluginVST3Adapter::REditor::REditor";

}  // namespace

IPlugView* RAudioPluginVST3Adapter::createView(FIDString name) {
    return RGuardEntry("RAudioPluginVST3Adapter::createView", [&]() -> IPlugView* {
        if (!name || std::strcmp(name, "editor") != 0) return nullptr;
        View = new REditor(*this);
        return View;
    });
}

bool RAudioPluginVST3Adapter::ChangeEditorSize(RSize size) {
    R_ASSERT_GUI_THREAD();
    return RGuardEntry("RAudioPluginVST3Adapter::ChangeEditorSize", [&] {
        if (Resizing) return true;
        if (!Plugin->GetEditor() || !PlugFrame) return false;
        ViewRect rect{0, 0, size.Width, size.Height};
        Resizing = true;
        const RScopeExit done([&] { Resizing = false; });
        PlugFrame->resizeView(View, &rect);
        return true;
    });
}

RAudioPluginVST3Adapter::REditor::REditor(RAudioPluginVST3Adapter& adapter)
    : Adapter(adapter), Hosted(adapter.GetPlugin()) {
    Adapter.addRef();
}

RAudioPluginVST3Adapter::REditor::~REditor() {
    RGuardEntry(kViewEntry, [&] {
        // A host that forgot `removed` must not leave the editor in its window.
        Hosted.Close();
        if (Adapter.View == this) {
            Adapter.View = nullptr;
            Adapter.PlugFrame = nullptr;
        }
    });
    Adapter.release();
}

TResult RAudioPluginVST3Adapter::REditor::queryInterface(const TUID iid, void** object) {
    if (!object) return kInvalidArgument;
    if (!SameID(iid, FUnknown::kIID) && !SameID(iid, IPlugView::kIID)) {
        *object = nullptr;
        return kNoInterface;
    }
    *object = static_cast<IPlugView*>(this);
    addRef();
    return kResultOk;
}

uint32_t RAudioPluginVST3Adapter::REditor::addRef() {
    return ++References;
}

uint32_t RAudioPluginVST3Adapter::REditor::release() {
    const uint32_t left = --References;
    if (left == 0) delete this;
    return left;
}

TResult RAudioPluginVST3Adapter::REditor::isPlatformTypeSupported(FIDString type) {
    return RGuardEntry(
        "RAudioPluginVST3Adapter::REditor::isPlatformTypeSupported", TResult(kResultFalse),
        [&]() -> TResult { return type && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kResultFalse; });
}

TResult RAudioPluginVST3Adapter::REditor::attached(void* parent, FIDString) {
    return RGuardEntry("RAudioPluginVST3Adapter::REditor::attached", TResult(kResultFalse),
                       [&]() -> TResult { return Hosted.Open(parent) ? kResultOk : kResultFalse; });
}

TResult RAudioPluginVST3Adapter::REditor::removed() {
    RGuardEntry("RAudioPluginVST3Adapter::REditor::removed", [&] { Hosted.Close(); });
    return kResultFalse;
}

TResult RAudioPluginVST3Adapter::REditor::OnKey(char16_t key, int16_t keyCode, bool down, const char* entry) {
    return RGuardEntry(entry, TResult(kResultFalse), [&]() -> TResult {
        return RVstKeys::ProcessKey(key, keyCode, Hosted.GetWindow(), down) ? kResultTrue : kResultFalse;
    });
}

TResult RAudioPluginVST3Adapter::REditor::onKeyDown(char16_t key, int16_t keyCode, int16_t) {
    return OnKey(key, keyCode, true, "RAudioPluginVST3Adapter::REditor::onKeyDown");
}

TResult RAudioPluginVST3Adapter::REditor::onKeyUp(char16_t key, int16_t keyCode, int16_t) {
    return OnKey(key, keyCode, false, "RAudioPluginVST3Adapter::REditor::onKeyUp");
}

TResult RAudioPluginVST3Adapter::REditor::getSize(ViewRect* size) {
    return RGuardEntry(kViewEntry, TResult(kResultFalse), [&]() -> TResult {
        if (!size) return kInvalidArgument;
        const std::optional<RSize> editor = Hosted.GetSize();
        if (!editor) return kResultFalse;
        *size = {0, 0, editor->Width, editor->Height};
        return kResultOk;
    });
}

TResult RAudioPluginVST3Adapter::REditor::onSize(ViewRect* newSize) {
    RGuardEntry(kViewEntry, [&] {
        if (newSize) Hosted.Resize({newSize->right - newSize->left, newSize->bottom - newSize->top});
    });
    return kResultFalse;
}

TResult RAudioPluginVST3Adapter::REditor::setFrame(IPlugFrame* frame) {
    if (frame) {
        Adapter.View = this;
        Adapter.PlugFrame = frame;
    } else if (Adapter.View == this) {
        // Only the view that holds the frame lets it go: an older view's farewell must not cut off the newer one.
        Adapter.PlugFrame = nullptr;
    }
    return kResultFalse;
}

TResult RAudioPluginVST3Adapter::REditor::checkSizeConstraint(ViewRect* rect) {
    return RGuardEntry(kViewEntry, TResult(kResultFalse), [&]() -> TResult {
        const std::optional<RSize> minimal = Hosted.GetMinimalSize();
        if (!rect || !minimal) return kResultFalse;
        rect->right = std::max(rect->right, rect->left + minimal->Width);
        rect->bottom = std::max(rect->bottom, rect->top + minimal->Height);
        return kResultTrue;
    });
}
