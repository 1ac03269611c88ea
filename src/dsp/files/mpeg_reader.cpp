// MPEG-1 and MPEG-2 audio, layers I to III, through libmpg123. The container is recognised here and only the audio
// bytes reach the decoder, which is fed from the stream in blocks.

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "dsp/files/audio_file.h"
#include "dsp/files/range_stream.h"
#include "dsp/files/stream_reading.h"

namespace {

using namespace RAudioStreams;

constexpr int32_t kFeedBlock = 65536;
/// The bytes scanned for a frame sync in a bare stream.
constexpr int32_t kSyncScan = 1024;

[[noreturn]] void ThrowContainerError() {
    RThrowInvalidFileContents("Invalid MPEG header in WAVe file.");
}

/// Reads `count` bytes without consuming them.
int32_t Peek(RStream& stream, uint8_t* bytes, int32_t count) {
    const int32_t got = stream.Read(bytes, count);
    if (got > 0) stream.Seek(-got, RSeekOrigin::Current);
    return got;
}

/// Skips forward; at the end of the stream skipping ends quietly.
void SkipContainer(RStream& stream, int64_t count) {
    if (count < 0) ThrowContainerError();
    const int64_t left = stream.GetBytesLeft();
    if (count > 0) stream.Seek(std::min(count, left), RSeekOrigin::Current);
}

/// The data chunk of a RIFF file, whatever its form type and format.
std::unique_ptr<RStream> FindRiffData(RStream& stream) {
    SkipContainer(stream, 12);
    for (;;) {
        uint8_t chunk[8];
        if (stream.Read(chunk, 8) < 8) ThrowContainerError();
        const auto size = static_cast<int32_t>(ReadU32LE(chunk + 4));
        if (size < 0) ThrowContainerError();
        if (IsTag(chunk, "data")) return std::make_unique<RRangeStream>(stream, size);
        SkipContainer(stream, size);
    }
}

/// Moves to the first two bytes that look like a frame sync, within the first `kSyncScan` bytes.
void ScanForSync(RStream& stream) {
    uint8_t bytes[2];
    if (Peek(stream, bytes, 2) == 2 && ReadU16BE(bytes) >= 0xFFF0) return;
    for (int32_t i = 0; i < kSyncScan; ++i) {
        if (Peek(stream, bytes, 2) < 2) return;
        const uint16_t value = ReadU16BE(bytes);
        if (value >= 0xFFF0 && value <= 0xFFFE) return;
        stream.Seek(1, RSeekOrigin::Current);
    }
}

/// A frame header that names a version, a layer, a bit rate and a sampling frequency.
bool IsFrameHeader(const uint8_t* bytes, int32_t count) {
    if (count < 4) return false;
    const uint32_t h = ReadU32BE(bytes);
    return (h >> 21) == 0x7FF && (h >> 19 & 3) != 1 && (h >> 17 & 3) != 0 && (h >> 12 & 15) != 15 && (h >> 10 & 3) != 3;
}

struct Mpg123Deleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

/// A feeding decoder that gives 16-bit samples at the stream's own rate and channels.
Mpg123Handle OpenDecoder() {
    [[maybe_unused]] static const int initialised = mpg123_init();
    Mpg123Handle handle(mpg123_new(nullptr, nullptr));
    if (!handle) RThrowInvalidFileContents("Error decompressing MPEG stream.");
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(handle.get()) != MPG123_OK) RThrowInvalidFileContents("Error decompressing MPEG stream.");
    return handle;
}

/// The decoded samples, each channel begun with its leading guard, and their format.
struct DecodedAudio {
    std::array<RAudioFile::ChannelBlock, RAudioFile::kMaxChannels> Channels;
    long Rate = 0;
    int ChannelCount = 0;
    /// The bytes of the whole input, from which the first frame's bit rate estimates the length.
    int64_t InputSize = 0;
};

constexpr int32_t kMaxFrames = INT32_MAX - 2;
/// Room made at once for the estimated length; a longer stream grows its buffers as it decodes.
constexpr int64_t kReservedFrames = 1 << 22;

/// Makes room for the frames that the bit rate of the first frame promises, with a margin.
void Reserve(mpg123_handle* handle, DecodedAudio& audio) {
    mpg123_frameinfo info{};
    int64_t frames = kReservedFrames;
    if (mpg123_info(handle, &info) == MPG123_OK && info.bitrate > 0) {
        // Capped: a stream that cannot tell its size gives no end to estimate from.
        const double seconds = static_cast<double>(audio.InputSize) * 8 / (info.bitrate * 1000.0);
        frames = static_cast<int64_t>(std::min(seconds * 1.05 * audio.Rate + audio.Rate, double{kReservedFrames}));
    }
    for (int c = 0; c < audio.ChannelCount; ++c) {
        audio.Channels[c].reserve(static_cast<size_t>(frames) + 2);
        audio.Channels[c].push_back(0);
    }
}

void Append(DecodedAudio& audio, const int16_t* samples, size_t frames) {
    if (audio.Channels[0].size() - 1 + frames > static_cast<size_t>(kMaxFrames)) {
        RThrowInvalidFileContents("The MPEG stream is too long.");
    }
    const size_t step = static_cast<size_t>(audio.ChannelCount);
    for (size_t c = 0; c < step; ++c) {
        RAudioFile::ChannelBlock& channel = audio.Channels[c];
        const size_t start = channel.size();
        channel.resize(start + frames);
        for (size_t f = 0; f < frames; ++f)
            channel[start + f] = static_cast<float>(samples[f * step + c]) * RAudioFile::kScale16;
    }
}

/// Takes what the decoder has ready; false when it needs more input or the stream is done.
bool Drain(mpg123_handle* handle, DecodedAudio& audio, std::vector<int16_t>& output) {
    size_t done = 0;
    const int result = mpg123_read(handle, output.data(), output.size() * 2, &done);
    if (done > 0 && audio.ChannelCount > 0) Append(audio, output.data(), done / 2 / audio.ChannelCount);
    if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(handle, &rate, &channels, &encoding);
        if (audio.ChannelCount != 0 && (channels != audio.ChannelCount || rate != audio.Rate)) {
            RThrowInvalidFileContents("Error decompressing MPEG stream.");
        }
        if (audio.ChannelCount == 0) {
            audio.Rate = rate;
            audio.ChannelCount = channels;
            Reserve(handle, audio);
        }
        return true;
    }
    // Needing more, the end, or a damaged frame that ends what can be decoded: what came before is kept.
    return result == MPG123_OK;
}

DecodedAudio Decode(RStream& source, int64_t inputSize) {
    std::vector<uint8_t> input(kFeedBlock);
    int32_t got = source.Read(input.data(), kFeedBlock);
    if (!IsFrameHeader(input.data(), got)) RThrowInvalidFileContents("Error initializing MPEG decoder.");
    const Mpg123Handle handle = OpenDecoder();
    DecodedAudio audio;
    audio.InputSize = inputSize;
    std::vector<int16_t> output(kFeedBlock);
    try {
        while (got > 0) {
            if (mpg123_feed(handle.get(), input.data(), static_cast<size_t>(got)) != MPG123_OK) break;
            while (Drain(handle.get(), audio, output)) {
            }
            got = source.Read(input.data(), kFeedBlock);
        }
    } catch (const std::bad_alloc&) {
        RThrowInvalidFileContents("The MPEG stream is too long.");
    }
    if (audio.ChannelCount < 1 || audio.ChannelCount > 2) RThrowInvalidFileContents("Error initializing MPEG decoder.");
    return audio;
}

}  // namespace

void RAudioFile::LoadMPEG(RStream& stream) {
    uint8_t start[10];
    const int32_t got = Peek(stream, start, 4);
    std::unique_ptr<RStream> view;
    if (got == 4 && ReadU32BE(start) == 0x000001BA) {
        auto splitter = std::make_unique<RProgramStreamSplitter>(stream, RProgramStreamSplitter::kFirstAudioStream);
        if (!splitter->Open()) RThrowInvalidFileContents("MPEG stream header error.");
        view = std::move(splitter);
    } else if (got == 4 && IsTag(start, "RIFF")) {
        view = FindRiffData(stream);
    } else if (got == 4 && IsTag(start, "INFO")) {
        if (stream.Read(start, 8) < 8) ThrowContainerError();
        SkipContainer(stream, static_cast<int32_t>(ReadU32BE(start + 4)));
    } else if (got >= 3 && std::equal(start, start + 3, "ID3")) {
        if (stream.Read(start, 10) < 10) ThrowContainerError();
        SkipContainer(stream, (int64_t{start[6]} << 21) + (start[7] << 14) + (start[8] << 7) + start[9]);
    } else {
        ScanForSync(stream);
    }
    DecodedAudio audio = Decode(view ? *view : stream, stream.GetBytesLeft());
    Bits = 16;
    SampleRate = static_cast<double>(audio.Rate);
    Adopt(audio.ChannelCount, audio.Channels);
}
