#include <cstdlib>

#include "plugin/state_chunk.h"
#include "support/plugin/test_plugin.h"

/// A chunk that does not load leaves the state as it was; one that loads saves a chunk that loads to the same state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<RKorvaneAudioEffectPlugin> plugin = MakeTestPlugin();
    const std::vector<uint8_t> before = SaveStateChunk(*plugin);
    if (!LoadStateChunk(*plugin, {data, size})) {
        if (SaveStateChunk(*plugin) != before) std::abort();
        return 0;
    }
    const std::vector<uint8_t> loaded = SaveStateChunk(*plugin);
    if (!LoadStateChunk(*plugin, loaded) || SaveStateChunk(*plugin) != loaded) std::abort();
    return 0;
}
