// The entries through which hosts and loading modules reach the library. The export list names them, which pulls them
// into the library.

#include "hosts/start_up.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_factory.h"
#include "io/module.h"

extern "C" {

/// The VST 2.4 entry, also exported as "main". Host thread, once per instance.
Vst2::AEffect* VSTPluginMain(Vst2::AudioMasterCallback host) {
    RStartUp();
    return RCreateVSTPluginMain(host);
}

/// The VST 3 entry: the class factory, with a reference for the caller. Any thread.
Vst3::IPluginFactory* GetPluginFactory() {
    RStartUp();
    return RVST3Factory::Get();
}

/// For another module built on the framework that has loaded this library, right after loading it and before it
/// uses anything else of it: this library takes over its memory services and framework-wide lock. Returns this
/// library's module, created when there is none yet, or null on failure. Never throws.
RModule* RLibraryDLLInitialize(const RLibraryInitRecord* record) {
    RStartUp();
    return RModule::InitializeForLoader(record);
}

}  // extern "C"
