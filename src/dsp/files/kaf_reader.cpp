// KAF, the system's own format: a 60-byte little-endian header, then each channel's 32-bit samples in turn, scaled by
// the header's full-scale amplitude.

#include <algorithm>
#include <bit>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "dsp/files/audio_file.h"
#include "dsp/files/stream_reading.h"

namespace {

constexpr int32_t kHeaderSize = 60;
constexpr int32_t kChunkFrames = 16384;

}  // namespace

void RAudioFile::LoadKAF(RStream& stream) {
    using namespace RAudioStreams;
    ReleaseChannels();
    uint8_t header[kHeaderSize];
    if (stream.Read(header, kHeaderSize) < kHeaderSize) RThrowInvalidFileContents("No KAF header found.");
    // Values from 2^31 up turn negative in the casts, and the tests for less than 1 refuse them.
    const auto rate = static_cast<int32_t>(ReadU32LE(header + 36));
    const auto channels = static_cast<int32_t>(ReadU32LE(header + 40));
    const auto frames = static_cast<int32_t>(ReadU32LE(header + 44));
    if (!IsTag(header, "KAF1") || channels < 1 || channels > kMaxChannels || frames < 1 || rate < 1) {
        RThrowInvalidFileContents("Invalid KAF header.");
    }
    // Two channels of 600,000,000 frames need 4,800,000,000 bytes, more than 32 bits can hold. The
    // check comes before Create, so a frame count beyond the stream's size allocates nothing; the
    // 2 leaves room for the guard samples.
    const int64_t sampleBytes = int64_t{channels} * frames * 4;
    if (sampleBytes > stream.GetBytesLeft() || frames > INT32_MAX - 2) {
        RThrowInvalidFileContents("Could not load samples.");
    }
    SampleRate = rate;
    FullScale = std::bit_cast<float>(ReadU32LE(header + 48));
    Bits = 32;
    // With a full scale of 1.0 the sample 1073741824 becomes about 0.5. The product is formed in
    // double and rounded to float once.
    const double scale = double{FullScale} / 2147483647.0;
    Create(channels, frames);

    std::vector<uint8_t> block(static_cast<size_t>(std::min(frames, kChunkFrames)) * 4);
    for (int32_t c = 0; c < channels; ++c) {
        for (int32_t start = 0; start < frames; start += kChunkFrames) {
            const int32_t count = std::min(kChunkFrames, frames - start);
            // The division drops the bytes of an incomplete last sample. Samples that arrived are
            // stored before a short read throws.
            const int32_t got = stream.Read(block.data(), count * 4) / 4;
            for (int32_t i = 0; i < got; ++i) {
                const auto s = static_cast<int32_t>(ReadU32LE(block.data() + i * 4));
                Data[c][start + i] = static_cast<float>(s * scale);
            }
            if (got < count) RThrowInvalidFileContents("Could not load samples.");
        }
    }
}
