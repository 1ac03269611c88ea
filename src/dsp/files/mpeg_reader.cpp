// MPEG-1 and MPEG-2 audio, layers I to III, through libmpg123. The container is recognised here and only the audio
// bytes reach the decoder, which is fed from the stream in blocks.

#include <mpg123.h>

#include <algorithm>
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
    const int64_t left = GetBytesLeft(stream);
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
        if (std::equal(chunk, chunk + 4, "data")) return std::make_unique<RRangeStream>(stream, size);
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

/// The decoded interleaved samples, and their format.
struct DecodedAudio {
    std::vector<int16_t> Samples;
    long Rate = 0;
    int Channels = 0;
};

/// Takes what the decoder has ready; false when it needs more input or the stream is done.
bool Drain(mpg123_handle* handle, DecodedAudio& audio, std::vector<uint8_t>& output) {
    size_t done = 0;
    const int result = mpg123_read(handle, output.data(), output.size(), &done);
    if (done > 0) {
        const size_t count = done / 2;
        if (audio.Samples.size() + count > INT32_MAX / 2) RThrowInvalidFileContents("The MPEG stream is too long.");
        const size_t start = audio.Samples.size();
        audio.Samples.resize(start + count);
        std::memcpy(audio.Samples.data() + start, output.data(), count * 2);
    }
    if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(handle, &rate, &channels, &encoding);
        if (audio.Channels != 0 && (channels != audio.Channels || rate != audio.Rate)) {
            RThrowInvalidFileContents("Error decompressing MPEG stream.");
        }
        audio.Rate = rate;
        audio.Channels = channels;
        return true;
    }
    if (result == MPG123_OK) return true;
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) return false;
    // A damaged frame ends what can be decoded; what came before it is kept.
    return false;
}

DecodedAudio Decode(RStream& source) {
    std::vector<uint8_t> input(kFeedBlock);
    int32_t got = source.Read(input.data(), kFeedBlock);
    if (!IsFrameHeader(input.data(), got)) RThrowInvalidFileContents("Error initializing MPEG decoder.");
    const Mpg123Handle handle = OpenDecoder();
    DecodedAudio audio;
    std::vector<uint8_t> output(kFeedBlock * 4);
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
    if (audio.Channels == 0) RThrowInvalidFileContents("Error initializing MPEG decoder.");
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
    } else if (got == 4 && std::equal(start, start + 4, "RIFF")) {
        view = FindRiffData(stream);
    } else if (got == 4 && std::equal(start, start + 4, "INFO")) {
        if (stream.Read(start, 8) < 8) ThrowContainerError();
        SkipContainer(stream, static_cast<int32_t>(ReadU32BE(start + 4)));
    } else if (got >= 3 && std::equal(start, start + 3, "ID3")) {
        if (stream.Read(start, 10) < 10) ThrowContainerError();
        SkipContainer(stream, (int64_t{start[6]} << 21) + (start[7] << 14) + (start[8] << 7) + start[9]);
    } else {
        ScanForSync(stream);
    }
    DecodedAudio audio = Decode(view ? *view : stream);
    Bits = 16;
    SampleRate = static_cast<double>(audio.Rate);
    const auto bytes = static_cast<int32_t>(audio.Samples.size() * 2);
    ConvertSamples(reinterpret_cast<const uint8_t*>(audio.Samples.data()), bytes, 16, audio.Channels, true);
}
