/*
 * Holds the effect that start-up names and builds plug-in objects around it.
 */
#include "hosts/plugin_object.h"

#include <atomic>

#include "core/entry_guard.h"
#include "io/web_form.h"
#include "plugin/adapter/korvane_plugin.h"

namespace {

// Null until an effect is named, and no object can be created before that.
std::atomic<RPluginEntry> ProductEffect = nullptr;

/// The smallest client area of the editor.
constexpr RSize kMinimalEditorSize{450, 0};

}  // namespace

std::string RProduct::GetVendorUrl() {
    return "https://" + RWebForm::GetHost().ToUtf8();
}

std::string RProduct::GetVendorEmail() {
    return "mailto:" + RWebForm::GetSupportAddress().ToUtf8();
}

void RSetProductEffect(RPluginEntry effect) {
    ProductEffect = effect;
}

std::unique_ptr<RAudioPlugin> RCreatePluginObject() {
    // Read once, so the test and the use below see the same entry.
    const RPluginEntry effect = ProductEffect;
    if (!effect) return nullptr;
    auto plugin = std::make_unique<RKorvaneAudioEffectPlugin>();
    try {
        plugin->Initialize(RProduct::kName, RProduct::kVendor, effect, kMinimalEditorSize);
    } catch (...) {
        // The half-initialised object is destroyed on return, and the caller sees only null.
        RReportCaughtException("RCreatePluginObject");
        return nullptr;
    }
    return plugin;
}
