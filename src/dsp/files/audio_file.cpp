/*
 * Keeps audio as one float buffer per channel and fills these from interleaved little-endian
 * samples. A buffer has one extra element before the first frame and one after the last, and
 * `Data` points at element 1, so frames start at index 0. `Create` and `Adopt` both set up this
 * layout, and whatever builds or moves buffers has to keep it. `ConvertSamples` works out the
 * frame count, lets `Create` make room and then has `Deinterleave` write channel by channel.
 */
#include "dsp/files/audio_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "core/exception.h"
#include "dsp/vector/vector.h"

namespace {

/// One little-endian sample of `bytes` bytes as a float of full scale ±1.0.
template <int32_t kBytes, bool kIsFloat>
float ReadSample(const uint8_t* p) {
    if constexpr (kBytes == 1) {
        return static_cast<float>(int32_t{p[0]} - 127) * RAudioFile::kScale8;
    } else if constexpr (kBytes == 2) {
        // The cast to 16 bits brings in the sign: FF FF becomes -1.
        return static_cast<float>(static_cast<int16_t>(p[0] | p[1] << 8)) * RAudioFile::kScale16;
    } else if constexpr (kBytes == 3) {
        // The sample is placed in the upper 24 bits and shifted back down, which copies the sign
        // bit: FF FF FF becomes -1.
        const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
        return static_cast<float>(s) * RAudioFile::kScale24;
    } else {
        // The top byte is widened to unsigned first, as shifting it as an int could reach the sign
        // bit.
        const uint32_t u = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        // The bits are taken as they are, so values beyond full scale stay as stored.
        if constexpr (kIsFloat) return std::bit_cast<float>(u);
        return static_cast<float>(static_cast<int32_t>(u) * RAudioFile::kScale32);
    }
}

template <int32_t kBytes, bool kIsFloat>
void Deinterleave(const uint8_t* bytes, int32_t frames, int32_t channels, const std::array<float*, 8>& data) {
    for (int32_t c = 0; c < channels; ++c) {
        float* out = data[c];
        // With two channels of 16 bits, channel 1 starts at byte 2 and moves on by 4.
        const uint8_t* p = bytes + c * kBytes;
        const int32_t step = channels * kBytes;
        for (int32_t f = 0; f < frames; ++f, p += step) out[f] = ReadSample<kBytes, kIsFloat>(p);
    }
}

}  // namespace

RAudioFile& RAudioFile::operator=(const RAudioFile& other) {
    // Releasing the channels would otherwise destroy the source itself.
    if (this == &other) return *this;
    ReleaseChannels();
    Tag = 1;
    SampleRate = other.SampleRate;
    FullScale = other.FullScale;
    Bits = other.Bits;
    IsFloat = other.IsFloat;
    Create(other.ChannelCount, other.Length);
    // Stops at the first channel without a buffer, as in a source that has been released.
    for (int32_t c = 0; c < ChannelCount && other.Data[c]; ++c) RVector::Copy(Data[c], other.Data[c], Length);
    return *this;
}

void RAudioFile::ReleaseChannels() {
    // Swapping with an empty block gives the memory back, where clearing could keep it reserved.
    for (auto& allocation : Allocations) ChannelBlock().swap(allocation);
    Data.fill(nullptr);
    // `ChannelCount` stays, so the length of 0 is what makes a later `Create` for real frames
    // allocate again.
    Length = 0;
    FilledLength = 0;
    Borrowed = false;
}

void RAudioFile::Create(int32_t channels, int32_t length) {
    // An equal layout returns at once and keeps the old samples; callers that need silence must
    // clear them.
    if (channels == ChannelCount && length == Length) return;
    if (channels > kMaxChannels || length < 0 || length > INT32_MAX - 2) {
        RThrow(RErrorCode::InvalidArgument, "An audio file holds 1 to 8 channels of at most 2147483645 frames.");
    }
    ReleaseChannels();
    Length = length;
    ChannelCount = channels;
    try {
        for (int32_t c = 0; c < channels; ++c) {
            // Two more than the frames for the extra elements, which is why the length limit is
            // INT32_MAX - 2.
            Allocations[c].resize(static_cast<size_t>(length) + 2);
            Data[c] = Allocations[c].data() + 1;
        }
    } catch (const std::bad_alloc&) {
        ReleaseChannels();
        RThrow(RErrorCode::InvalidData, "Not enough memory for an audio file of {0} frames.", length);
    }
    FilledLength = length;
}

void RAudioFile::Adopt(int32_t channels, std::array<ChannelBlock, kMaxChannels>& blocks) {
    ReleaseChannels();
    // The blocks arrive with the leading extra element already in place, so 101 elements mean 100
    // frames. The length comes from the first block alone, and the others must match it.
    const auto length = std::max(static_cast<int32_t>(blocks[0].size()) - 1, 0);
    try {
        for (int32_t c = 0; c < channels; ++c) {
            if (blocks[c].empty()) blocks[c].push_back(0);
            // Adds the trailing element. This may move the block in memory, so `Data` is set only
            // afterwards.
            blocks[c].push_back(0);
        }
    } catch (const std::bad_alloc&) {
        RThrow(RErrorCode::InvalidData, "Not enough memory for an audio file of {0} frames.", length);
    }
    // The fields change only after the additions that can fail; until then the file is simply
    // empty.
    ChannelCount = channels;
    Length = FilledLength = length;
    for (int32_t c = 0; c < channels; ++c) {
        // Takes over the caller's memory without copying the samples.
        Allocations[c] = std::move(blocks[c]);
        Data[c] = Allocations[c].data() + 1;
    }
}

void RAudioFile::Prepare(int32_t channels, double sampleRate, int32_t length) {
    if (channels == ChannelCount && std::abs(sampleRate - SampleRate) < 1e-50 && length == Length) return;
    // Released first so that a new rate alone also brings new buffers; `Create` would otherwise
    // see the same layout and return.
    ReleaseChannels();
    SampleRate = sampleRate;
    Create(channels, length);
}

void RAudioFile::ConvertSamples(const uint8_t* bytes, int32_t byteCount, int32_t bits, int32_t channels, bool isFloat) {
    // Must come before the division below: it guarantees a sample size of 1 to 4 bytes.
    CheckSampleBits(bits);
    const int32_t sampleBytes = bits / 8;
    // In 64 bits: a channel count beyond the limit, which `Create` refuses, must not overflow the frame size first.
    const auto frames =
        static_cast<int32_t>(channels < 1 ? 0 : std::max(byteCount, 0) / (int64_t{channels} * sampleBytes));
    // Left-over bytes are ignored: 10 bytes of 16-bit stereo make 2 frames.
    Create(channels, frames);
    if (frames == 0) return;
    switch (bits) {
        case 8: Deinterleave<1, false>(bytes, frames, channels, Data); break;
        case 16: Deinterleave<2, false>(bytes, frames, channels, Data); break;
        case 24: Deinterleave<3, false>(bytes, frames, channels, Data); break;
        // Only 32 bits are left here after the check above, and only they can be float.
        default:
            if (isFloat) {
                Deinterleave<4, true>(bytes, frames, channels, Data);
            } else {
                Deinterleave<4, false>(bytes, frames, channels, Data);
            }
    }
}

void RAudioFile::CheckSampleBits(int32_t bits) {
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) throw RException(u"Invalid source bitrate.");
}

void RAudioFile::SwapByteOrder(uint8_t* bytes, int32_t byteCount, int32_t bytesPerSample) {
    if (bytesPerSample < 2 || bytesPerSample > 4) return;
    // An incomplete sample at the end stays untouched: of 7 bytes in 16-bit samples the first 6
    // are swapped.
    const int32_t end = byteCount - byteCount % bytesPerSample;
    for (int32_t i = 0; i < end; i += bytesPerSample) std::reverse(bytes + i, bytes + i + bytesPerSample);
}
