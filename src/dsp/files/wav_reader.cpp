// RIFF WAVE files of integer PCM or IEEE float samples. The walk stops at the data chunk; what follows is never read.

#include <algorithm>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "dsp/files/audio_file.h"
#include "dsp/files/stream_reading.h"

namespace {

using namespace RAudioStreams;

// The values are the format tags as stored in the file, so a tag that was read can be cast and
// compared directly.
enum class RWaveFormat : uint16_t { Pcm = 1, Float = 3 };

/// The format and the place of the samples of one WAVE stream, found by `Read`.
struct RWaveHeader {
    /// Walks the chunks up to the first sample byte.
    void Read(RStream& stream);
    /// Reads the samples that fit the file's buffers.
    void LoadSamples(RAudioFile& file);

    // Bytes of one frame across the channels, such as 24 / 8 * 2 = 6 for 24-bit stereo. `LoadWAV`
    // divides by it, so its checks of the format must come first to rule out zero.
    int32_t GetFrameSize() const { return BitsPerSample / 8 * Channels; }

    RStream* Source = nullptr;
    int32_t Channels = 0;
    int32_t BitsPerSample = 0;
    int32_t DataSize = 0;
    int32_t Remaining = 0;
    int32_t SampleRate = 0;
    bool IsFloat = false;
    bool HasFormat = false;
};

/// The signed size that follows a chunk identifier. A negative one would walk backwards: the caller refuses it.
int32_t ReadChunkSize(RStream& stream, const char* missing) {
    uint8_t bytes[4];
    if (stream.Read(bytes, 4) < 4) RThrowInvalidFileContents(missing);
    return static_cast<int32_t>(ReadU32LE(bytes));
}

// Takes the 12-byte RIFF header, then one chunk per turn, and leaves the stream on the first
// sample byte. A file without a data chunk ends in an exception once no further identifier can be
// read.
void RWaveHeader::Read(RStream& stream) {
    Source = nullptr;
    uint8_t header[12];
    if (stream.Read(header, 12) < 12) RThrowInvalidFileContents("No WAVe header found.");
    if (!IsTag(header, "RIFF")) RThrowInvalidFileContents("The stream is not a RIFF standard file.");
    if (!IsTag(header + 8, "WAVE")) RThrowInvalidFileContents("Note a WAVe file.");
    for (;;) {
        uint8_t id[4];
        if (stream.Read(id, 4) < 4) RThrowInvalidFileContents("No chunk identifier found.");
        if (IsTag(id, "fmt ")) {
            // Holds the 4-byte chunk size and the 16 bytes of fields behind it, so offsets here
            // are 4 higher than within the chunk.
            uint8_t format[20];
            if (stream.Read(format, 20) < 20) RThrowInvalidFileContents("No format chunk found.");
            const auto size = static_cast<int32_t>(ReadU32LE(format));
            if (size < 16) RThrowInvalidFileContents("Invalid chunk size.");
            const auto tag = static_cast<RWaveFormat>(ReadU16LE(format + 4));
            if (tag != RWaveFormat::Pcm && tag != RWaveFormat::Float) {
                RThrowInvalidFileContents("Invalid WAVe file format tag contents.");
            }
            IsFloat = tag == RWaveFormat::Float;
            // Read as signed: a stored 0xFFFF becomes -1, which `LoadWAV` refuses.
            Channels = static_cast<int16_t>(ReadU16LE(format + 6));
            SampleRate = static_cast<int32_t>(ReadU32LE(format + 8));
            BitsPerSample = static_cast<int16_t>(ReadU16LE(format + 18));
            HasFormat = true;
            // The 16 bytes of fields are consumed already, so a chunk of 18 bytes leaves 2 to
            // skip.
            SkipForward(stream, int64_t{size} - 16);
        } else if (IsTag(id, "data")) {
            // A data chunk ahead of the format ends the walk too; `LoadWAV` then finds `HasFormat`
            // unset and refuses the file.
            DataSize = ReadChunkSize(stream, "No data chunk length found.");
            if (DataSize <= 0) RThrowInvalidFileContents("Invalid data chunk length.");
            Remaining = DataSize;
            Source = &stream;
            return;
        } else {
            const int32_t size = ReadChunkSize(stream, "No unknown chunk length found.");
            if (size < 0) RThrowInvalidFileContents("Invalid chunk size.");
            // Chunks are padded to an even length: a size of 5 skips 6 bytes. The sum needs 64
            // bits because the largest 32-bit size plus 1 would overflow.
            SkipForward(stream, (int64_t{size} + 1) / 2 * 2);
        }
    }
}

void RWaveHeader::LoadSamples(RAudioFile& file) {
    if (Remaining == 0) {
        file.ReleaseChannels();
        return;
    }
    const int32_t frameSize = GetFrameSize();
    // Leaves out an incomplete last frame: 10 bytes of data at 4 bytes a frame, with a `Length` of
    // 2, give 8. The product is taken in 64 bits so that it cannot overflow before the minimum is
    // chosen.
    const int32_t count = std::min<int64_t>(Remaining, int64_t{file.Length} * frameSize);
    const auto fail = [] { RThrowInvalidFileContents("Could not load WAV samples."); };
    if (IsFloat && BitsPerSample == 32 && Channels == 1) {
        if (Source->Read(file.Data[0], count) < count) fail();
    } else if (IsFloat && BitsPerSample == 32 && Channels == 2) {
        // Separates the interleaved pairs through a 4 KiB block on the stack, so no buffer for the
        // whole file is needed. A stereo frame is 2 * 4 = 8 bytes.
        constexpr int32_t kBlockFrames = 512;
        float block[kBlockFrames * 2];
        for (int32_t start = 0; start < file.Length; start += kBlockFrames) {
            const int32_t frames = std::min(kBlockFrames, file.Length - start);
            if (Source->Read(block, frames * 8) < frames * 8) fail();
            for (int32_t f = 0; f < frames; ++f) {
                file.Data[0][start + f] = block[2 * f];
                file.Data[1][start + f] = block[2 * f + 1];
            }
        }
    } else {
        std::vector<uint8_t> buffer(count);
        if (Source->Read(buffer.data(), count) < count) fail();
        file.ConvertSamples(buffer.data(), count, BitsPerSample, Channels, IsFloat);
    }
    Remaining -= count;
}

}  // namespace

void RAudioFile::LoadWAV(RStream& stream) {
    ReleaseChannels();
    RWaveHeader header;
    header.Read(stream);
    // Both counts are signed in the file: two negative ones would still make a frame size.
    if (!header.HasFormat || header.Channels < 1 || header.Channels > kMaxChannels || header.BitsPerSample < 8 ||
        header.SampleRate < 1) {
        RThrowInvalidFileContents("Invalid WAVe format chunk.");
    }
    const int32_t frames = header.DataSize / header.GetFrameSize();
    // Comes before `Prepare`, so a header that claims more samples than the stream still holds is
    // refused before the file is set up for them.
    if (int64_t{frames} * header.GetFrameSize() > stream.GetBytesLeft()) {
        RThrowInvalidFileContents("Could not load WAV samples.");
    }
    Bits = header.BitsPerSample;
    IsFloat = header.IsFloat;
    Prepare(header.Channels, header.SampleRate, frames);
    header.LoadSamples(*this);
}
