// FLAC through libFLAC's stream decoder. The decoder pulls its input from the stream and pushes each decoded block
// here; the samples are collected as 32-bit integers, lifted to the full 32-bit range, and scaled to floats at the end.

#include <FLAC/stream_decoder.h>

#include <memory>
#include <new>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "dsp/files/audio_file.h"

namespace {

constexpr int32_t kMinRate = 11000;
constexpr int32_t kMaxRate = 9999999;
/// Room made at once for the declared length; a longer file grows its buffers as it decodes.
constexpr uint64_t kReservedFrames = 1 << 22;

/// The client data of every decoder callback.
struct FlacDecodeContext {
    RStream* Input = nullptr;
    /// The samples as floats, each channel begun with its leading guard.
    std::array<RAudioFile::ChannelBlock, RAudioFile::kMaxChannels> Channels;
    uint64_t TotalFrames = 0;
    int32_t SampleRate = 0;
    int32_t ChannelCount = 0;
    int32_t BitsPerSample = 0;
    /// 2^(32 − bits): lifts a decoded sample to the 32-bit range.
    int64_t Multiplier = 1;
    /// The frames collected so far, at most `TotalFrames`.
    uint64_t Collected = 0;

    bool HasValidInfo() const {
        return BitsPerSample >= 8 && BitsPerSample <= 32 && TotalFrames >= 1 && TotalFrames <= INT32_MAX - 2 &&
               SampleRate >= kMinRate && SampleRate <= kMaxRate && ChannelCount >= 1 &&
               ChannelCount <= RAudioFile::kMaxChannels;
    }
};

FlacDecodeContext& GetContext(void* data) {
    return *static_cast<FlacDecodeContext*>(data);
}

FLAC__StreamDecoderReadStatus FlacRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    try {
        const auto asked = static_cast<int32_t>(std::min<size_t>(*bytes, INT32_MAX));
        *bytes = static_cast<size_t>(GetContext(data).Input->Read(buffer, asked));
    } catch (const RException&) {
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus FlacSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
    try {
        GetContext(data).Input->Seek(static_cast<int64_t>(offset), RSeekOrigin::Start);
    } catch (const RException&) {
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
    try {
        *offset = static_cast<FLAC__uint64>(GetContext(data).Input->GetPosition());
    } catch (const RException&) {
        return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
    }
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data) {
    try {
        *length = static_cast<FLAC__uint64>(GetContext(data).Input->GetSize());
    } catch (const RException&) {
        return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
    }
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacEof(const FLAC__StreamDecoder*, void* data) {
    try {
        return GetContext(data).Input->IsEnd();
    } catch (const RException&) {
        return true;
    }
}

/// Aborts on a frame whose channels or depth differ from the stream information's, and stops collecting at its total.
FLAC__StreamDecoderWriteStatus FlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* data) {
    FlacDecodeContext& context = GetContext(data);
    if (!context.HasValidInfo() || static_cast<int32_t>(frame->header.channels) != context.ChannelCount ||
        static_cast<int32_t>(frame->header.bits_per_sample) != context.BitsPerSample) {
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    const auto count =
        static_cast<size_t>(std::min<uint64_t>(frame->header.blocksize, context.TotalFrames - context.Collected));
    const auto scale = static_cast<float>(RAudioFile::kScale32);
    try {
        for (int32_t c = 0; c < context.ChannelCount; ++c) {
            RAudioFile::ChannelBlock& samples = context.Channels[c];
            if (samples.empty()) {
                samples.reserve(std::min<uint64_t>(context.TotalFrames, kReservedFrames) + 2);
                samples.push_back(0);
            }
            const size_t start = samples.size();
            samples.resize(start + count);
            const int64_t multiplier = context.Multiplier;
            for (size_t i = 0; i < count; ++i) {
                samples[start + i] = static_cast<float>(static_cast<int32_t>(buffer[c][i] * multiplier)) * scale;
            }
        }
    } catch (const std::bad_alloc&) {
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    context.Collected += count;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    FlacDecodeContext& context = GetContext(data);
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    context.TotalFrames = info.total_samples;
    context.SampleRate = static_cast<int32_t>(info.sample_rate);
    context.ChannelCount = static_cast<int32_t>(info.channels);
    context.BitsPerSample = static_cast<int32_t>(info.bits_per_sample);
    context.Multiplier =
        context.BitsPerSample >= 1 && context.BitsPerSample <= 32 ? int64_t{1} << (32 - context.BitsPerSample) : 1;
}

/// Frame errors are skipped: the decoder resynchronises, and what it could decode is kept.
void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

struct FlacDecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

}  // namespace

void RAudioFile::LoadFLAC(RStream& stream) {
    const std::unique_ptr<FLAC__StreamDecoder, FlacDecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) throw RException(u"Error allocating flac decoder.");
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    FlacDecodeContext context;
    context.Input = &stream;
    if (FLAC__stream_decoder_init_stream(decoder.get(), FlacRead, FlacSeek, FlacTell, FlacLength, FlacEof, FlacWrite,
                                         FlacMetadata, FlacError, &context) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        throw RException(u"Error initializing flac decoder.");
    }
    const bool ok = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    if (!ok || !context.HasValidInfo()) throw RException(u"Could not load flac file.");

    Bits = context.BitsPerSample;
    SampleRate = context.SampleRate;
    Adopt(context.ChannelCount, context.Channels);
}
