// The entries through which hosts create instances. The export list names them, which pulls them into the library.

#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_factory.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// Before any instance: which effect the library's plug-ins host.
void InstallProduct() {
    RSetProductEffect(&SyncorAudioEffectPluginInterface);
}

}  // namespace

extern "C" {

/// The VST 2.4 entry, also exported as "main". Host thread, once per instance.
Vst2::AEffect* VSTPluginMain(Vst2::AudioMasterCallback host) {
    InstallProduct();
    return RCreateVSTPluginMain(host);
}

/// The VST 3 entry: the class factory, with a reference for the caller. Any thread.
Vst3::IPluginFactory* GetPluginFactory() {
    InstallProduct();
    return RVST3Factory::Get();
}

}  // extern "C"
