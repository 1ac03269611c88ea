// AIFF 1.3: big-endian chunks in a "FORM" of type "AIFF". The compressed form "AIFC" is not read.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "dsp/files/audio_file.h"
#include "dsp/files/stream_reading.h"

namespace {

using namespace RAudioStreams;

// Two bytes of channels, four of frame count, two of bits and ten of sample rate. The frame count
// is not used; the size of the sound data gives the length.
constexpr int32_t kCommonSize = 18;

/// An 80-bit IEEE 754 extended number, most significant byte first.
double ReadExtended(const uint8_t* e) {
    // The mask takes the sign bit off; it is applied at the end.
    const int32_t exponent = (e[0] & 0x7F) << 8 | e[1];
    const uint32_t high = ReadU32BE(e + 2);
    const uint32_t low = ReadU32BE(e + 6);
    double value = 0;
    if (exponent == 0x7FFF) {
        // Infinity stands in for NaN too; `LoadAIFF` refuses either through its finite test.
        value = HUGE_VAL;
    } else if (exponent != 0 || high != 0 || low != 0) {
        // The exponent bias is 16383, and the mantissa halves lie 31 and 63 bits below its top
        // bit. For 44100 the exponent is 16398 and `high` is 0xAC440000, so the shift by -16 gives
        // 0xAC44 = 44100.
        value = std::ldexp(static_cast<double>(high), exponent - 16414) +
                std::ldexp(static_cast<double>(low), exponent - 16446);
    }
    return e[0] & 0x80 ? -value : value;
}

/// Halves go up.
double RoundRate(double value) {
    const double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

/// Signed 8-bit samples, which the unsigned conversion of the WAV data would distort.
void ConvertSigned8(RAudioFile& file, const uint8_t* bytes, int32_t byteCount, int32_t channels) {
    // Bytes of an incomplete last frame are dropped.
    const int32_t frames = byteCount / channels;
    file.Create(channels, frames);
    for (int32_t c = 0; c < channels; ++c) {
        for (int32_t f = 0; f < frames; ++f) {
            file.Data[c][f] = static_cast<float>(static_cast<int8_t>(bytes[f * channels + c])) * RAudioFile::kScale8;
        }
    }
}

}  // namespace

void RAudioFile::LoadAIFF(RStream& stream) {
    // Done before anything is read, so a load that fails does not leave the earlier samples
    // behind.
    ReleaseChannels();
    uint8_t header[12];
    stream.ReadRequired(header, 4);
    if (!IsTag(header, "FORM")) RThrowInvalidFileContents("The stream is not an AIFF standard file.");
    stream.ReadRequired(header + 4, 4);
    stream.ReadRequired(header + 8, 4);
    if (!IsTag(header + 8, "AIFF")) RThrowInvalidFileContents("The stream is not an AIFF standard file.");
    bool hasCommon = false;
    // Left only by the return after the sound data or by an exception.
    for (;;) {
        uint8_t chunk[8];
        stream.ReadRequired(chunk, 8);
        // A size of 2 GiB or more turns negative here and is refused below.
        const auto size = static_cast<int32_t>(ReadU32BE(chunk + 4));
        if (size < 0) RThrowInvalidFileContents("Invalid chunk size.");
        if (IsTag(chunk, "COMM")) {
            if (size < kCommonSize) RThrowInvalidFileContents("Invalid chunk size.");
            uint8_t common[kCommonSize];
            stream.ReadRequired(common, kCommonSize);
            const int32_t channels = static_cast<int16_t>(ReadU16BE(common));
            const int32_t bits = static_cast<int16_t>(ReadU16BE(common + 6));
            const double rate = ReadExtended(common + 8);
            if (channels < 1 || channels > kMaxChannels || !std::isfinite(rate) || rate <= 0) {
                RThrowInvalidFileContents("Invalid AIFF common chunk.");
            }
            ChannelCount = channels;
            // The bit depth is checked only when the samples are reached.
            Bits = bits;
            IsFloat = false;
            SampleRate = RoundRate(rate);
            hasCommon = true;
            SkipForward(stream, int64_t{size} - kCommonSize);
        } else if (IsTag(chunk, "SSND")) {
            // The channel count and bit depth must be known before the bytes can be split into
            // samples.
            if (!hasCommon) RThrowInvalidFileContents("No common chunk before the sound data.");
            uint8_t place[8];
            stream.ReadRequired(place, 8);
            const auto offset = static_cast<int32_t>(ReadU32BE(place));
            if (offset < 0) RThrowInvalidFileContents("Invalid chunk size.");
            SkipForward(stream, offset);
            // An offset beyond the chunk leaves no samples.
            const int64_t declared = std::max<int64_t>(int64_t{size} - offset - 8, 0);
            // Compared before the buffer is allocated, so a false size in the header cannot ask
            // for memory the stream could never fill.
            if (declared > stream.GetBytesLeft()) RThrowInvalidFileContents("Could not load AIFF samples.");
            const auto count = static_cast<int32_t>(declared);
            CheckSampleBits(Bits);
            std::vector<uint8_t> samples(count);
            if (stream.Read(samples.data(), count) < count) RThrowInvalidFileContents("Could not load AIFF samples.");
            if (Bits == 8) {
                ConvertSigned8(*this, samples.data(), count, ChannelCount);
            } else {
                // `ConvertSamples` reads little-endian samples, so the bytes are turned round in
                // place first: 12 34 becomes 34 12.
                SwapByteOrder(samples.data(), count, Bits / 8);
                ConvertSamples(samples.data(), count, Bits, ChannelCount, false);
            }
            return;
        } else {
            // Chunks are padded to an even length, so a size of 5 skips 6 bytes. The sum is made
            // in 64 bits because the largest size plus 1 would overflow.
            SkipForward(stream, (int64_t{size} + 1) / 2 * 2);
        }
    }
}
