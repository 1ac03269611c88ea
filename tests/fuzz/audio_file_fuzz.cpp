// Seeds: fixtures/dsp/files

#include <cstdint>

#include "core/exception.h"
#include "dsp/files/audio_file.h"
#include "io/memory_stream.h"

// Every reader gets every input: each loads it or throws, and whatever loaded can be read to its guards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Reader = void (RAudioFile::*)(RStream&);
    constexpr Reader kReaders[] = {&RAudioFile::LoadWAV, &RAudioFile::LoadAIFF, &RAudioFile::LoadKAF,
                                   &RAudioFile::LoadFLAC, &RAudioFile::LoadMPEG};
    float sum = 0;
    for (const Reader reader : kReaders) {
        RAudioFile file;
        try {
            RMemoryStream input({data, size});
            (file.*reader)(input);
        } catch (const RException&) {
            continue;
        }
        if (file.ChannelCount > RAudioFile::kMaxChannels) __builtin_trap();
        for (int32_t c = 0; c < file.ChannelCount; ++c) {
            if (file.Length > 0 && !file.Data[c]) __builtin_trap();
            for (int32_t f = -1; f <= file.Length && file.Data[c]; ++f) sum += file.Data[c][f];
        }
    }
    return sum == 1.5f ? 1 : 0;
}
