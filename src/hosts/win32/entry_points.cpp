// The entries through which hosts and loading modules reach the library. The export list names them, which pulls them
// into the library. Where another copy of the library serves the process, each entry hands the call on to that copy.

#include "hosts/start_up.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_factory.h"
#include "hosts/win32/serving_module.h"
#include "io/module.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// The same entry of the copy that serves the process, or null when this one serves.
template <typename Entry>
Entry Forwarded(Entry, const char* name) {
    return reinterpret_cast<Entry>(RServingModule::FindForwardedEntry(name));
}

}  // namespace

extern "C" {

/// The VST 2.4 entry, also exported as "main". Host thread, once per instance.
Vst2::AEffect* VSTPluginMain(Vst2::AudioMasterCallback host) {
    if (const auto serving = Forwarded(&VSTPluginMain, "VSTPluginMain")) return serving(host);
    RStartUp();
    return RCreateVSTPluginMain(host);
}

/// The VST 3 entry: the class factory, with a reference for the caller. Any thread.
Vst3::IPluginFactory* GetPluginFactory() {
    if (const auto serving = Forwarded(&GetPluginFactory, "GetPluginFactory")) return serving();
    RStartUp();
    return RVST3Factory::Get();
}

/// For another module built on the framework that has loaded this library, right after loading it and before it
/// uses anything else of it: this library takes over its memory services and framework-wide lock. Returns this
/// library's module, created when there is none yet, or null on failure. Never throws.
RModule* RLibraryDLLInitialize(const RLibraryInitRecord* record) {
    if (const auto serving = Forwarded(&RLibraryDLLInitialize, "RLibraryDLLInitialize")) return serving(record);
    RStartUp();
    return RModule::InitializeForLoader(record);
}

/// The effect interface as the library exports it: the effects that it creates join the instances of the process.
int64_t RExportedEffectInterface(void* object, uint64_t opcode, RPluginArgs* args) {
    if (const auto serving = Forwarded(&RExportedEffectInterface, "SyncorAudioEffectPluginInterface")) {
        return serving(object, opcode, args);
    }
    return SyncorAudioEffectPluginInterface(object, opcode, args);
}

}  // extern "C"
